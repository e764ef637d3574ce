#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "Core/Pet/Pet.h"
#include "UI/Regni/TarbikPro/HidingScenes.h"
#include "support/FakeClock.h"
#include "support/GoldenImage.h"

using namespace HidingScenes;

namespace {

// The scene of `realm` at `t` seconds of hiding, on the spot (90, 30) of a transparent image.
QImage renderScene(int realm, double t, bool skin = false, double r = 20) {
    QImage img(180, 150, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.translate(0, 150);
    p.scale(1, -1);
    Input in;
    in.x = 90;
    in.y = 30;
    in.t = t;
    in.r = r;
    in.skin = skin;
    drawScene(p, realm, in);
    p.end();
    return img;
}

int painted(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += qAlpha(img.pixel(x, y)) > 20;
    return n;
}

}  // namespace

TEST(HidingScenes, ThePhaseClockOpensShowsShrinksClosesAndHides) {
    const struct {
        double t, door, alpha, guest;
        bool hidden;
    } cases[] = {
        {0.0, 0, 0, 1, false},   {0.2, 0, 0.5, 1, false}, {0.8, 0.5, 1, 1, false}, {2.0, 1, 1, 1, false},
        {3.0, 1, 1, 0.5, false}, {3.7, 0.5, 1, 0, false}, {4.0, 0, 0, 0, true},    {5.9, 0, 0, 0, true},
        {6.2, 0, 0.5, 1, false}, {12.8, 0.5, 1, 1, false},
    };
    for (const auto& c : cases) {
        const HidingPhaseStatePro s = hidingPhaseClockPro(c.t);
        EXPECT_NEAR(s.doorOpen, c.door, 1e-9) << c.t;
        EXPECT_NEAR(s.sceneAlpha, c.alpha, 1e-9) << c.t;
        EXPECT_NEAR(s.guestScale, c.guest, 1e-9) << c.t;
        EXPECT_EQ(s.hiddenPhase, c.hidden) << c.t;
        EXPECT_DOUBLE_EQ(s.cycleLength, 6.0);
    }
}

TEST(HidingScenes, TheRealmIsTheForcedOneElseTheFirstStrongestFromTheSecondEra) {
    std::vector<double> cyber(17, 0.1);
    cyber[1] = 0.9;
    std::vector<double> tie(17, 0.1);
    tie[3] = tie[7] = 0.5;
    std::vector<double> drago(17, 0.1);
    drago[12] = 0.9;
    const struct {
        std::optional<int> forced;
        int era;
        std::vector<double> dna;
        int realm;
        const char* label;
    } cases[] = {
        {9, 0, cyber, 9, "forced academic in era 0"},
        {14, 2, cyber, 1, "a forced newer realm is ignored"},
        {std::nullopt, 1, cyber, 0, "first era: the bio door"},
        {std::nullopt, 2, {}, 0, "no DNA: the bio door"},
        {std::nullopt, 2, tie, 3, "first of equal weights"},
        {std::nullopt, 3, drago, 12, "a newer realm: the default door"},
    };
    for (const auto& c : cases) EXPECT_EQ(sceneRealm(c.forced, c.era, c.dna), c.realm) << c.label;
    EXPECT_EQ(doorKeyFor(0), QStringLiteral("bio"));
    EXPECT_EQ(doorKeyFor(3), QStringLiteral("crystal"));
    EXPECT_EQ(doorKeyFor(5), QStringLiteral("ancient"));
    EXPECT_EQ(doorKeyFor(7), QStringLiteral("steam"));
    EXPECT_EQ(doorKeyFor(12), QStringLiteral("default"));
}

TEST(HidingScenes, TheEyePeeksOnTheTimersRhythmOrOncePerCycle) {
    ASSERT_TRUE(timerPeek(4.5));
    EXPECT_NEAR(*timerPeek(4.5), 1.0 / 6, 1e-9);
    EXPECT_FALSE(timerPeek(5.2));
    EXPECT_TRUE(timerPeek(11.95));
    EXPECT_FALSE(cyclePeek(11.95));
    EXPECT_TRUE(cyclePeek(10.7));
    EXPECT_FALSE(cyclePeek(5.5));
    // The door box is 30 × 54 with a sprite skin and for every stage radius.
    for (const double r : {16.0, 20.0, 24.0, 60.0}) {
        Input in;
        in.r = r;
        in.skin = true;
        EXPECT_DOUBLE_EQ(doorWidth(in), 30);
        EXPECT_DOUBLE_EQ(doorHeight(in), 54);
        in.skin = false;
        EXPECT_DOUBLE_EQ(doorWidth(in), std::max(0.72 * r, 30.0));
        EXPECT_DOUBLE_EQ(doorHeight(in), std::max(1.28 * r, 54.0));
    }
}

// One sheet: every realm's scene (and the generic door of a sprite skin) at the phase clock's key
// moments: fading in, opening, open, shrinking away, closing, and hidden with the eye out.
TEST(HidingScenes, EverySceneAtTheKeyMomentsMatchesItsContactSheet) {
    const double moments[] = {0.2, 0.8, 2.0, 3.0, 3.7, 4.7};
    const char* names[] = {"bio",     "cyber",     "fluid", "crystal", "stellar", "ancient", "pop",
                           "steam",   "shadow",    "academic", "fuoco",  "patchwork", "nuovo"};
    GoldenImage::ContactSheet sheet(6, 110, 120);
    for (int realm = 0; realm <= 13; ++realm) {
        for (const double t : moments) {
            const bool skin = realm == 13;
            const int drawn = skin ? 12 : realm;
            sheet.add(QStringLiteral("%1 %2").arg(QLatin1String(skin ? "skin" : names[realm])).arg(t),
                      [drawn, t, skin](QPainter& p) {
                          Input in;
                          in.x = 55;
                          in.y = 22;
                          in.t = t;
                          in.r = skin ? 33 : 20;
                          in.skin = skin;
                          drawScene(p, drawn, in);
                      });
        }
    }
    // The drawing is exact: a few levels for rounding, and not one pixel beyond them. A scene's small
    // parts (the rack's slats, an eye) are too few pixels for any looser share to notice them moved.
    EXPECT_TRUE(GoldenImage::matches(sheet.render(), QStringLiteral("hiding-scenes"), 8, 0.0));
}

TEST(HidingScenes, TheSameStateDrawsTheSameImageAndTheHiddenStretchShowsOnlyTheEye) {
    // 0.1 s in, the cyber rack's glitch stripe is on.
    for (int realm = 0; realm <= 12; ++realm) {
        for (const double t : {0.1, 1.5, 3.1, 4.7, 5.5}) {
            // Shapes drawn again are copied from a cache from their second drawing on: compare warm.
            renderScene(realm, t);
            EXPECT_EQ(renderScene(realm, t), renderScene(realm, t)) << realm << " at " << t;
        }
        // The first frame of hiding shows only what does not fade in: the door scenes nothing.
        const bool doorType = realm == 0 || realm == 1 || realm == 3 || realm == 5 || realm == 7 || realm == 9 || realm == 12;
        if (doorType) {
            EXPECT_EQ(painted(renderScene(realm, 0)), 0) << realm;
            // In the hidden stretch only the eye: an 8 pt disc, when it shows, nothing otherwise.
            EXPECT_EQ(painted(renderScene(realm, 5.2)), 0) << realm;
            const int eye = painted(renderScene(realm, 4.7));
            EXPECT_GT(eye, 20) << realm;
            EXPECT_LT(eye, 120) << realm;
        }
        EXPECT_GT(painted(renderScene(realm, 2.0)), 300) << realm;
    }
}

// Between two peeks of the eye a scene stands still until the next peek or the next cycle: the
// view may sleep that long. Every scene draws the same image through the whole stretch it claims.
TEST(HidingScenes, ASceneStandsStillOnlyWhileItsDrawingCannotChange) {
    struct Case {
        double t, still;
    };
    // The eye of the timer's rhythm peeks past 1.9 s of every 2.5, the cycle's from 4.4 s to 5.0 s.
    const Case cases[] = {{3.0, 0},   {3.99, 0},   {4.0, 0.4}, {4.5, 0},  {5.2, 0.8},
                          {10.2, 0.2}, {11.95, 0}, {16.0, 0.4}, {17.6, 0.4}};
    for (const Case& c : cases) EXPECT_NEAR(stillFor(0, c.t), c.still, 1e-9) << c.t;
    // The candle's smoke drifts on through the hidden stretch.
    EXPECT_EQ(stillFor(10, 5.2), 0);
    for (int realm = 0; realm <= 12; ++realm) {
        for (double t = 4.01; t < 30; t += 0.37) {
            const double still = stillFor(realm, t);
            if (still <= 0) continue;
            renderScene(realm, t);  // warm the cache of repeated shapes
            const QImage now = renderScene(realm, t);
            EXPECT_EQ(renderScene(realm, t + still / 2), now) << realm << " at " << t;
            EXPECT_EQ(renderScene(realm, t + still - 1e-3), now) << realm << " at " << t;
        }
    }
}

TEST(HidingScenes, OnlyAHidingPetGetsAScene) {
    FakeClock clock;
    Pet pet(clock);
    pet.x = 90;
    pet.y = 30;
    QImage img(180, 150, QImage::Format_ARGB32_Premultiplied);
    for (const PetState s : {PetState::walk, PetState::sleep, PetState::hiding}) {
        pet.setState(s);
        pet.stateTimer = 2.0;
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.translate(0, 150);
        p.scale(1, -1);
        drawForPet(p, pet, 20, false, 9);
        p.end();
        EXPECT_EQ(painted(img) > 0, s == PetState::hiding) << s.debugName().toStdString();
    }
}
