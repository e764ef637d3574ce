#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "Core/Pet/Pet.h"
#include "Core/Skins/RenderDefaults.h"
#include "UI/Bodies/ProceduralBody.h"
#include "UI/Regni/TarbikPro/Gadgets.h"
#include "support/FakeClock.h"
#include "support/GoldenImage.h"
#include "support/WorldFakes.h"

namespace {

const char* const kAccessories[] = {"wings", "halo", "aura", "face_extra", "tail", "hat"};

// A painter in world coordinates (y up) over a transparent 160 × 160 image.
struct Canvas {
    QImage img{160, 160, QImage::Format_ARGB32_Premultiplied};
    QPainter p;
    Canvas() {
        img.fill(Qt::transparent);
        p.begin(&img);
        p.translate(0, 160);
        p.scale(1, -1);
    }
    QImage done() {
        p.end();
        return img;
    }
};

int paintedPixels(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += qAlpha(img.pixel(x, y)) > 30;
    return n;
}

}  // namespace

// One sheet per accessory: every realm style on the floor, a few on a ceiling.
TEST(Gadgets, EveryAccessoryInEveryRealmStyleMatchesItsContactSheet) {
    FakeClock clock;
    for (const char* id : kAccessories) {
        GoldenImage::ContactSheet sheet(6, 130, 150);
        for (int style = 0; style < 17; ++style) {
            for (const bool ceiling : {false, true}) {
                if (ceiling && (style % 3 != 0 || style > 11)) continue;
                sheet.add(QStringLiteral("%1%2").arg(style).arg(ceiling ? QStringLiteral(" soffitto") : QString()),
                          [&clock, id, style, ceiling](QPainter& p) {
                              Pet pet(clock);
                              pet.x = 65;
                              pet.y = ceiling ? 120 : 30;
                              pet.orientation = ceiling ? Orientation::ceiling : Orientation::floor;
                              pet.stateTimer = 1.3;
                              // A faint body disc shows where the accessory sits on the pet.
                              p.setPen(Qt::NoPen);
                              p.setBrush(QColor(200, 200, 200));
                              p.drawEllipse(QPointF(pet.x, pet.y + (ceiling ? -20 : 20)), 20, 20);
                              Gadgets::drawAdaptive(p, QString::fromLatin1(id), pet, 20, style);
                          });
            }
        }
        EXPECT_TRUE(GoldenImage::matches(sheet.render(), QStringLiteral("accessory-%1").arg(QLatin1String(id))))
            << id;
    }
}

TEST(Gadgets, EveryStyleDrawsSomethingAndLeavesThePainterAsItFoundIt) {
    FakeClock clock;
    Pet pet(clock);
    pet.x = 80;
    pet.y = 40;
    for (const char* id : kAccessories) {
        for (const double t : {0.0, 0.77, 2.9}) {
            pet.stateTimer = t;
            for (int style = -1; style <= 17; ++style) {
                Canvas c;
                const QTransform before = c.p.transform();
                c.p.setOpacity(0.9);
                Gadgets::drawAdaptive(c.p, QString::fromLatin1(id), pet, 20, style);
                EXPECT_EQ(c.p.transform(), before) << id << " " << style;
                EXPECT_DOUBLE_EQ(c.p.opacity(), 0.9) << id << " " << style;
                const int painted = paintedPixels(c.done());
                // The cyber aura flickers: at some instants none of its strokes shows.
                const bool mayBeEmpty = QLatin1String(id) == QLatin1String("aura") && (style == 1 || style == 9);
                if (style >= 0 && style <= 16 && !mayBeEmpty)
                    EXPECT_GT(painted, 10) << id << " style " << style << " t " << t;
                else if (style < 0 || style > 16)
                    EXPECT_EQ(painted, 0) << id << " style " << style;
            }
        }
    }
}

TEST(Gadgets, UnknownIdsAreSkippedAndTheWornOrderDecidesWhatLiesOnTop) {
    FakeClock clock;
    Pet pet(clock);
    pet.x = 80;
    pet.y = 40;
    pet.stateTimer = 0.5;
    EXPECT_FALSE(Gadgets::isKnown(QStringLiteral("cape")));
    EXPECT_TRUE(Gadgets::isKnown(QStringLiteral("face_extra")));
    const auto render = [&](const QStringList& worn) {
        Canvas c;
        Gadgets::drawWornInFront(c.p, worn, pet, 20, 0);
        return c.done();
    };
    // Repeated shapes are copied from images from their second drawing on, a fraction of a pixel
    // apart from the first: compare warmed drawings only.
    render({QStringLiteral("hat"), QStringLiteral("halo")});
    render({QStringLiteral("halo"), QStringLiteral("hat")});
    const QImage hatThenHalo = render({QStringLiteral("hat"), QStringLiteral("cape"), QStringLiteral("halo")});
    const QImage haloThenHat = render({QStringLiteral("halo"), QStringLiteral("hat")});
    EXPECT_EQ(hatThenHalo, render({QStringLiteral("hat"), QStringLiteral("halo")}));
    EXPECT_NE(hatThenHalo, haloThenHat);
    // The bio hat is a red cap: drawn last it covers the wreath where they overlap.
    int redOnTop = 0, redBelow = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x) {
            const QColor a = haloThenHat.pixelColor(x, y), b = hatThenHalo.pixelColor(x, y);
            if (a != b) {
                redOnTop += a.red() > 200 && a.green() < 120;
                redBelow += b.red() > 200 && b.green() < 120;
            }
        }
    EXPECT_GT(redOnTop, redBelow);
    // The wings are drawn only behind the body, never among the accessories in front.
    EXPECT_EQ(paintedPixels(render({QStringLiteral("wings")})), 0);
    // An accessory listed twice is worn once: the translucent aura does not thicken.
    const QStringList aura{QStringLiteral("aura")};
    EXPECT_EQ(render({QStringLiteral("aura"), QStringLiteral("aura")}), render(aura));
    EXPECT_EQ(render({QStringLiteral("hat"), QStringLiteral("halo"), QStringLiteral("hat")}), hatThenHalo);
}

TEST(Gadgets, OnACeilingTheHaloHangsBelowTheContactLine) {
    FakeClock clock;
    Pet pet(clock);
    pet.x = 80;
    pet.y = 120;
    pet.stateTimer = 0;
    pet.orientation = Orientation::ceiling;
    Canvas c;
    Gadgets::drawAdaptive(c.p, QStringLiteral("halo"), pet, 20, 3);
    const QImage img = c.done();
    int above = 0, below = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x)
            if (qAlpha(img.pixel(x, y)) > 30) (159 - y > 120 ? above : below)++;
    EXPECT_EQ(above, 0);
    EXPECT_GT(below, 20);
}

TEST(Gadgets, ThePetViewDrawsWornAccessoriesInTheDominantRealmsStyleButNotWhileHiding) {
    WorldHarness h;
    World& w = h.world();
    w.pet.x = 80;
    w.pet.y = 30;
    w.pet.stats.dna.assign(17, 0.0);
    w.pet.stats.dna[3] = 1;
    w.pet.stats.currentEra = 1;
    RenderDefaults::invalidate();
    const auto render = [&w] {
        Canvas c;
        ProceduralBody::drawBody(c.p, w, w.pet.stats.dna);
        return c.done();
    };
    w.pet.setState(PetState::idle(IdleAction::lookAround));
    const QImage bare = render();
    w.pet.stats.equippedAccessories = {QStringLiteral("halo")};
    const QImage crowned = render();
    EXPECT_NE(bare, crowned);
    // The crystal halo is a white ring about two radii above the contact line, over the legacy body.
    int whiteAbove = 0;
    for (int y = 0; y < 160 - 30 - 35; ++y)
        for (int x = 0; x < 160; ++x) {
            const QColor c = crowned.pixelColor(x, y);
            whiteAbove += c.alpha() > 100 && c.red() > 200 && c.green() > 200 && c.blue() > 200;
        }
    EXPECT_GT(whiteAbove, 10);
    w.pet.setState(PetState::hiding);
    w.pet.stats.equippedAccessories = {};
    const QImage hiddenBare = render();
    w.pet.stats.equippedAccessories = {QStringLiteral("wings"), QStringLiteral("halo")};
    EXPECT_EQ(render(), hiddenBare);
}
