/*
 * Draws the pet's layers, and the overlays around it, into small images and checks them in two
 * ways: against stored contact sheets, and by counting or comparing pixels. The fixture puts the
 * pet into a plain known look, a test changes the few fields it is about, and the view draws the
 * result into a 160 × 160 cell. Many checks draw twice with one thing changed, so they rely on
 * everything else staying the same between the two drawings. The dice and procedural overlay tests
 * at the end need no world and call the drawing functions directly.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "Core/Skins/RenderDefaults.h"
#include "Core/World/Services/SystemMonitor.h"
#include "UI/PetView/PetView.h"
#include "UI/PetView/ProcOverlays.h"
#include "support/FakeClock.h"
#include "support/GoldenImage.h"
#include "support/WorldFakes.h"

namespace {

struct PetViewLayersTest : ::testing::Test {
    // The order of these members matters: w refers into h, and view is built on both, so h must
    // come first.
    WorldHarness h;
    World& w = h.world();
    PetView view{w, h.clock};

    PetViewLayersTest() { reset(); }
    // Brings the pet back to a plain idle look and empties what the layers could add to it. The
    // constructor calls it, and so does each cell of the contact sheet. It leaves the era, the DNA
    // and the window-peek fields alone, so a test that depends on those sets them itself.
    void reset() {
        Pet& pet = w.pet;
        pet.bubble.reset();
        pet.bubbleQueue.clear();
        pet.x = 400;
        pet.y = 100;
        pet.orientation = Orientation::floor;
        pet.setState(PetState::idle(IdleAction::lookAround));
        pet.zParticles.clear();
        pet.carrots.clear();
        pet.sweatDrops.clear();
        pet.diceThrows.clear();
        pet.coinThrow.reset();
        pet.thoughtNumber.reset();
        pet.stats.xp = 0;
        pet.stats.filesEaten = 0;
        // Far from the pet, so that the pointer cannot bring up the pin badge.
        w.geometry.mouseLocation = {2000, 2000};
        h.home.defaults().setBool(QStringLiteral("space.pinned"), false);
        auto& mon = *w.services().sysMon;
        // Without a battery level no battery badge is drawn, whatever this machine's own battery
        // says.
        mon.batteryPercent.reset();
        mon.isCharging = mon.isPlugged = false;
    }
    // The pet's layers in a 160 × 160 cell with the pet's feet at (80, 30).
    void drawCell(QPainter& p) {
        p.save();
        // World points move by (−320, −70) into the cell: the feet at (400, 100) land on (80, 30),
        // and a die at (440, 130) on (120, 60).
        p.translate(80 - w.pet.x, 30 - w.pet.y);
        view.drawPetLayers(p);
        p.restore();
    }
    // Flips y so that the cell is drawn with y up, as the layers expect. Image rows still count
    // from the top, so the feet are at row 130. Nothing here advances the clock, which is why two
    // images of the same state can be compared whole.
    QImage cellImage() {
        QImage img(160, 160, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.translate(0, 160);
        p.scale(1, -1);
        drawCell(p);
        return img;
    }
};

// Counts the nearly opaque pixels whose channels each differ from the colour by less than the
// tolerance. With 12, a red of 107 matches 96 to 118, which leaves room for shading but keeps the
// two door browns apart.
int pixelsNear(const QImage& img, QColor colour, int tolerance = 12) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            n += c.alpha() > 200 && std::abs(c.red() - colour.red()) < tolerance &&
                 std::abs(c.green() - colour.green()) < tolerance && std::abs(c.blue() - colour.blue()) < tolerance;
        }
    return n;
}

// The result is a number of pixels, not of rows: each pixel with any alpha at all, from firstRow
// down to the image's bottom edge. Zero therefore means that not even a faint trace was painted
// there.
int opaqueRowsFrom(const QImage& img, int firstRow) {
    int n = 0;
    for (int y = firstRow; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0) ++n;
    return n;
}

}  // namespace

TEST_F(PetViewLayersTest, EveryOverlayAndBadgeMatchesItsContactSheet) {
    GoldenImage::ContactSheet sheet(4, 160, 160);
    const auto cell = [&](const QString& label, std::function<void()> setup) {
        // setup is captured by value because the parameter is gone once cell returns, while the
        // sheet may still need the function. The setups themselves capture by reference, which
        // works because pet and the fixture outlive the render call below.
        sheet.add(label, [this, setup](QPainter& p) {
            // Starting each cell from the plain look keeps cells independent: the pin set for one
            // badge does not show up in the next cell.
            reset();
            setup();
            drawCell(p);
        });
    };
    Pet& pet = w.pet;
    cell(QStringLiteral("sleep Zs"), [&] {
        pet.setState(PetState::sleep);
        pet.zParticles = {{410, 140, 0, 22, 1.0, 1.0}, {395, 175, 0, 22, 0.5, 1.3}, {405, 200, 0, 22, -0.1, 1}};
    });
    cell(QStringLiteral("carrots"), [&] { pet.carrots = {{440, 100, 0, h.clock.now()}, {350, 100, 1.5, h.clock.now()}}; });
    cell(QStringLiteral("sweat"), [&] { pet.sweatDrops = {{385, 140, 10, 1}, {418, 128, 10, 0.5}}; });
    cell(QStringLiteral("pin badge"), [&] {
        h.home.defaults().setBool(QStringLiteral("space.pinned"), true);
        // About 28 points from the pet's feet, near enough for the pin badge to show.
        w.geometry.mouseLocation = {420, 120};
    });
    cell(QStringLiteral("battery charging"), [&] {
        auto& mon = *w.services().sysMon;
        mon.batteryPercent = 60;
        mon.isCharging = mon.isPlugged = true;
    });
    cell(QStringLiteral("battery low"), [&] { w.services().sysMon->batteryPercent = 15; });
    cell(QStringLiteral("d6 showing 4"), [&] { pet.diceThrows = {{440, 130, 0, 0, 0.3, 0, 0, 4, 0, 0, false, 0, 6, 4, 10}}; });
    cell(QStringLiteral("d20 showing 17"), [&] {
        pet.diceThrows = {{440, 130, 0, 0, 0, 0, 0, 17, 0, 0, false, 0, 20, 17, 12}};
    });
    cell(QStringLiteral("coin heads, tails"), [&] {
        pet.coinThrow = CoinThrow{440, 150, 0, 0, 0, 0, 0, 0, false, 0, 10, true};
        pet.diceThrows.clear();
    });
    cell(QStringLiteral("coin spin 2"), [&] { pet.coinThrow = CoinThrow{440, 150, 0, 0, 2, 0, 0, 0, false, 0, 10, true}; });
    cell(QStringLiteral("thought number"), [&] { pet.thoughtNumber = ThoughtNumber{0, 1, 100, 42}; });
    cell(QStringLiteral("bubble"), [&] {
        pet.bubble = SpeechBubble{QStringLiteral("ciao!"), h.clock.now() - 1, 5, true};
    });
    cell(QStringLiteral("window peek reveal"), [&] {
        pet.setState(PetState::hiding);
        pet.hidingIsWindowPeek = pet.windowPeekRevealing = true;
        // The edge lies 15 above the feet, and the clip reaches 100 to either side of the pet, so
        // only its height cuts the drawing.
        pet.windowPeekClipY = 115;
        pet.windowPeekClipMinX = 300;
        pet.windowPeekClipMaxX = 500;
    });
    cell(QStringLiteral("emperor regalia"), [&] { pet.stats.xp = 250; });
    cell(QStringLiteral("angel regalia, asleep"), [&] {
        pet.stats.filesEaten = 500;
        pet.setState(PetState::sleep);
    });
    EXPECT_TRUE(GoldenImage::matches(sheet.render(), QStringLiteral("pet-overlays")));
}

TEST_F(PetViewLayersTest, WindowPeekRevealShowsOnlyThePartAboveTheEdgeAndKeepsTheHidingState) {
    w.pet.setState(PetState::hiding);
    w.pet.hidingIsWindowPeek = true;
    w.pet.windowPeekRevealing = true;
    w.pet.windowPeekClipY = 115;  // 15 pt above the feet: cell row 160 − 45 = 115
    w.pet.windowPeekClipMinX = 0;
    w.pet.windowPeekClipMaxX = 2000;
    const QImage img = cellImage();
    // Row 115 is the first one below the edge. Counting from 116 leaves that single row for a
    // softened clip edge.
    EXPECT_EQ(opaqueRowsFrom(img, 116), 0) << "nothing below the window's top edge";
    EXPECT_GT(opaqueRowsFrom(img, 0), 100) << "the pet's head shows above it";
    // The pet's body is drawn here although it is hiding, and drawing must not leave the state
    // changed behind it.
    EXPECT_EQ(w.pet.state, PetState::hiding);

    w.pet.windowPeekRevealing = false;
    w.pet.setState(PetState::idle(IdleAction::lookAround));
    // The counterpart to the zero above: the lower rows do get painted when nothing clips them, so
    // the cell is not merely empty there.
    EXPECT_GT(opaqueRowsFrom(cellImage(), 116), 0) << "standing, the whole pet is drawn";
}

TEST_F(PetViewLayersTest, AHidingPetIsDrawnAsItsSceneAndAVisitorStandingInHidesThePet) {
    // A young pet without a skin hides behind the bio door: 2 s in, the door stands open.
    const QImage standing = cellImage();
    w.pet.setState(PetState::hiding);
    w.pet.hidingIsWindowPeek = false;
    w.pet.stateTimer = 2.0;
    const QImage door = cellImage();
    int leaf = 0;
    for (int y = 0; y < door.height(); ++y)
        for (int x = 0; x < door.width(); ++x) {
            const QColor c = door.pixelColor(x, y);
            leaf += std::abs(c.red() - 107) < 12 && std::abs(c.green() - 66) < 12 && std::abs(c.blue() - 31) < 12;
        }
    // The limit is well above what a few brown pixels elsewhere could reach, so only a door
    // standing open passes.
    EXPECT_GT(leaf, 400) << "the open door's leaf";
    // In the hidden stretch only the peeking eye is left, or nothing.
    w.pet.stateTimer = 5.2;
    // At this moment the eye is not peeking out either, so the whole cell must be empty.
    EXPECT_EQ(opaqueRowsFrom(cellImage(), 0), 0);

    // A visitor in "replace" mode stands in for the pet: the pet is not drawn beside it.
    w.pet.setState(PetState::idle(IdleAction::lookAround));
    // This image was taken before the hide. It proves that the idle pet does paint in this cell,
    // so the zero below can only come from the visitor.
    ASSERT_GT(opaqueRowsFrom(standing, 0), 100);
    CameoFlight replace;
    replace.mode = CameoPlayMode::replace;
    replace.duration = 3;
    w.cameo.flight = replace;
    EXPECT_EQ(opaqueRowsFrom(cellImage(), 0), 0);
    // Only the mode changes; the flight stays under way, so the pet's return is due to the mode
    // alone.
    w.cameo.flight->mode = CameoPlayMode::cross;
    EXPECT_GT(opaqueRowsFrom(cellImage(), 0), 100) << "a crossing visitor leaves the pet where it is";
    w.cameo.flight.reset();
}

// A pet led by one of the newer realms hides in its engine's own pose only where the engine draws
// its body; while it keeps the classic form it hides behind a door like any other, never vanishing.
TEST_F(PetViewLayersTest, AClassicFormPetLedByANewerRealmHidesBehindADoor) {
    // The leaf colours as fractions of 255: 0.42 gives 107 for the bio door, 0.55 gives 140 for
    // the default one.
    const QColor bioLeaf(107, 66, 31), defaultLeaf(140, 82, 46);
    struct Case {
        const char* what;
        int era;
        bool alwaysClassic;
        std::optional<int> forced;
        std::optional<QColor> leaf;  // nothing: the engine's hiding pose, no door
    };
    // Read together, the cases give the order of precedence. DNA alone brings the engine's pose at
    // era 2 but not at 0 or 1, forcing the realm brings it already at era 1, and the
    // always-classic switch wins over both.
    const Case cases[] = {
        {"era 1 led by realm 14", 1, false, std::nullopt, bioLeaf},
        {"era 0 led by realm 14", 0, false, std::nullopt, bioLeaf},
        {"always the classic form, era 3", 3, true, std::nullopt, defaultLeaf},
        {"always the classic form, forced 14", 3, true, 14, defaultLeaf},
        {"era 2 led by realm 14", 2, false, std::nullopt, std::nullopt},
        {"era 1 forced to realm 14", 1, false, 14, std::nullopt},
    };
    Pet& pet = w.pet;
    auto& defaults = h.home.defaults();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pet.stats.currentEra = c.era;
        pet.stats.dna.assign(17, 0.05);
        // Ten times the share of each other entry, so realm 14 leads clearly.
        pet.stats.dna[14] = 0.5;
        defaults.setBool(QStringLiteral("pet.alwaysLegacy"), c.alwaysClassic);
        if (c.forced) defaults.setInt(QStringLiteral("pet.forcedRealm"), *c.forced);
        else defaults.remove(QStringLiteral("pet.forcedRealm"));
        RenderDefaults::invalidate();
        pet.setState(PetState::hiding);
        pet.hidingIsWindowPeek = false;
        pet.stateTimer = 2.0;  // the door stands open
        const QImage img = cellImage();
        if (c.leaf) {
            EXPECT_GT(pixelsNear(img, *c.leaf), 400) << "the open door's leaf";
            // The realm query has to agree with the picture: it names a scene exactly when a door
            // is drawn.
            EXPECT_TRUE(PetView::hidingSceneRealm(w));
            // Redrawn as a scene on its spot, not as the whole view nor as a body.
            const auto r = PetView::currentRenderRect(w);
            ASSERT_TRUE(r);
            EXPECT_LT(r->width(), 200);
        } else {
            // A small allowance instead of zero, since the body itself may have a few pixels close
            // to either brown.
            EXPECT_LT(pixelsNear(img, bioLeaf) + pixelsNear(img, defaultLeaf), 40) << "no door beside the engine's pose";
            EXPECT_GT(opaqueRowsFrom(img, 0), 100) << "the engine draws the pet in its hiding pose";
            EXPECT_FALSE(PetView::hidingSceneRealm(w));
        }
    }
    // The render defaults are reached without an object, so they are shared. Removing the keys and
    // invalidating once more keeps this test's choices from later ones.
    defaults.remove(QStringLiteral("pet.alwaysLegacy"));
    defaults.remove(QStringLiteral("pet.forcedRealm"));
    RenderDefaults::invalidate();
}

TEST_F(PetViewLayersTest, FirstEraEmblemsFadeInWithTheEvolutionsOwnClock) {
    // One calendar day into a three-day first era: on the calendar the emblems still hide (a
    // third of the era), but with the evolution's clock running four times faster the pet is
    // past the era's middle and they show.
    Pet& pet = w.pet;
    pet.stats.currentEra = 1;
    pet.stats.dna.assign(17, 0.1);
    pet.stats.dna[0] = 0.9;
    pet.stats.dna[1] = 0.6;  // a cyber emblem
    w.evolutionConfig.eraDay2Threshold = 3;
    // 86400 seconds are one day. Of a three-day era that is 1/3 at a boost of 1 and 4/3 at a boost
    // of 4.
    pet.stats.bornAt = w.clock().wallNow().addSecs(-86400);
    h.home.defaults().setDouble(QStringLiteral("v3.dev.agingBoost"), 1.0);
    const QImage calendar = cellImage();
    h.home.defaults().setDouble(QStringLiteral("v3.dev.agingBoost"), 4.0);
    EXPECT_NE(cellImage(), calendar);
    h.home.defaults().setDouble(QStringLiteral("v3.dev.agingBoost"), 1.0);
    // Back at the first boost the first picture must return, which shows that the difference came
    // from the boost and not from something an earlier drawing left behind.
    EXPECT_EQ(cellImage(), calendar);
}

TEST_F(PetViewLayersTest, BadgesShowOnlyWhenTheyHaveSomethingToSay) {
    // At 50 the badge has its full strength of 0.85, at 115 exactly half of it, and at 131 it is
    // gone.
    EXPECT_DOUBLE_EQ(PetView::pinBadgeAlpha(115), 0.425);
    EXPECT_DOUBLE_EQ(PetView::pinBadgeAlpha(50), 0.85);
    EXPECT_DOUBLE_EQ(PetView::pinBadgeAlpha(131), 0);

    // The picture without any badge. The battery checks compare whole images with it, so a single
    // differing pixel counts as a badge.
    const QImage plain = cellImage();
    auto& mon = *w.services().sysMon;
    mon.batteryPercent = 15;
    mon.isPlugged = true;  // plugged in but not charging: no badge
    EXPECT_EQ(cellImage(), plain);
    mon.isPlugged = false;
    EXPECT_NE(cellImage(), plain);
    w.pet.setState(PetState::thinking);
    // Taken with the battery still low and unplugged. If removing the battery then changes
    // nothing, no badge was in the picture.
    const QImage thinking = cellImage();
    mon.batteryPercent.reset();
    EXPECT_EQ(cellImage(), thinking) << "no badge while thinking";

    h.home.defaults().setBool(QStringLiteral("space.pinned"), true);
    // Only 20 points from the feet, where the pointer alone would not hide the badge, so its
    // absence is due to the pet being carried.
    w.geometry.mouseLocation = {w.pet.x + 20, w.pet.y};
    w.pet.setState(PetState::carried);
    const QImage carried = cellImage();
    h.home.defaults().setBool(QStringLiteral("space.pinned"), false);
    EXPECT_EQ(cellImage(), carried) << "no pin while carried";
}

TEST(DiceDrawing, OutlinesAndNumeralSizes) {
    const QRectF six = PetView::dicePath(6, 10).boundingRect();
    EXPECT_EQ(six, QRectF(-10, -10, 20, 20));
    // A closed outline ends by repeating its first point, so it has one element more than corners:
    // a triangle has four.
    const auto corners = [](int sides) { return PetView::dicePath(sides, 10).elementCount() - 1; };
    EXPECT_EQ(corners(4), 3);
    EXPECT_EQ(corners(8), 4);
    EXPECT_EQ(corners(10), 5);
    EXPECT_EQ(corners(20), 6);
    EXPECT_EQ(corners(100), 8);
    // The path is drawn with y up, so a negative y lies below the centre.
    EXPECT_DOUBLE_EQ(PetView::dicePath(4, 10).elementAt(0).y, -10) << "first corner straight below the centre";
    // The numeral shrinks with its digits: 0.95 of the die's size for one digit, 0.72 for two and
    // 0.5 for three. For 12 that makes 11.4, 8.64 and 6.
    EXPECT_DOUBLE_EQ(PetView::diceFontSize(17, 12), 8.64);
    EXPECT_DOUBLE_EQ(PetView::diceFontSize(9, 12), 11.4);
    EXPECT_DOUBLE_EQ(PetView::diceFontSize(100, 12), 6);
}

TEST(ProcOverlays, AlertZenFireAndHaloMatchTheirContactSheet) {
    FakeClock clock;
    GoldenImage::ContactSheet sheet(4, 160, 170);
    const char* names[4] = {"alert", "aura-zen", "fire-aura", "halo"};
    for (const bool ceiling : {false, true}) {
        for (int i = 0; i < 4; ++i) {
            sheet.add(QStringLiteral("%1%2").arg(QString::fromLatin1(names[i]), ceiling ? QStringLiteral(" ceiling") : QString()),
                      [&clock, i, ceiling](QPainter& p) {
                          Pet pet(clock);
                          pet.x = 80;
                          pet.y = ceiling ? 150 : 20;
                          pet.orientation = ceiling ? Orientation::ceiling : Orientation::floor;
                          const double c = 60, t = 0.8;
                          // Light overlays (the zen aura's additive glow, the fire's warm halo)
                          // vanish into the sheet's pale grey: they sit on a night sky instead.
                          if (i == 1 || i == 2) p.fillRect(QRectF(0, 0, 160, 170), QColor(24, 28, 48));
                          p.setPen(QColor(120, 120, 160));
                          // The box starts at the surface the pet clings to: on the floor it spans
                          // y 20 to 80, on the ceiling it hangs from 150 down to 90.
                          p.drawRect(QRectF(60, ceiling ? 150 - c : 20, 40, c));  // the character's box
                          switch (i) {
                          case 0: ProcOverlays::drawAlert(p, pet, c, t); break;
                          case 1: ProcOverlays::drawAuraZen(p, pet, c, {}, t); break;
                          case 2: ProcOverlays::drawFireAura(p, pet, c, t); break;
                          default: ProcOverlays::drawHalo(p, pet, c, t); break;
                          }
                      });
        }
    }
    EXPECT_TRUE(GoldenImage::matches(sheet.render(), QStringLiteral("proc-overlays")));
}

// Complements the contact sheet with a check that needs no stored image: each glow must brighten a
// good part of an opaque dark sky.
TEST(ProcOverlays, TheZenAndFireGlowsLightUpADarkSky) {
    FakeClock clock;
    Pet pet(clock);
    pet.x = 80;
    pet.y = 20;
    for (int i = 0; i < 2; ++i) {
        QImage img(160, 170, QImage::Format_ARGB32_Premultiplied);
        const QColor sky(24, 28, 48);
        img.fill(sky);
        QPainter p(&img);
        p.translate(0, 170);
        p.scale(1, -1);
        if (i == 0) ProcOverlays::drawAuraZen(p, pet, 60, {}, 0.8);
        else ProcOverlays::drawFireAura(p, pet, 60, 0.8);
        p.end();
        int lit = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                // The sky's channels add up to 100, so a pixel counts as lit above 160: (60, 60,
                // 50) does, (50, 50, 50) does not.
                lit += c.red() + c.green() + c.blue() > sky.red() + sky.green() + sky.blue() + 60;
            }
        EXPECT_GT(lit, 400) << (i == 0 ? "zen" : "fire");
    }
}
