#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include <QImage>
#include <QPainter>

#include "UI/PetView/PetView.h"
#include "UI/Regni/TarbikPro/HidingScenes.h"
#include "UI/Windows/BubbleLayout.h"
#include "support/WorldFakes.h"

namespace {

struct PetViewFixture : ::testing::Test {
    WorldHarness h;
    World& w = h.world();
    PetViewFixture() {
        w.pet.bubble.reset();
        w.pet.bubbleQueue.clear();
        w.pet.x = 400;
        w.pet.y = 0;
    }
};

}  // namespace

TEST_F(PetViewFixture, CalmMeansQuietAndResting) {
    struct Case {
        PetState state;
        double musicBob;
        bool bubble;
        bool laser;
        bool calm;
    };
    const Case cases[] = {
        {PetState::idle(IdleAction::sit), 0, false, false, true},
        {PetState::sleep, 0.05, false, false, true},
        {PetState::sleep, 0.06, false, false, false},
        {PetState::collapsed, 0, false, false, true},
        {PetState::idle(IdleAction::yawn), 0, true, false, false},
        {PetState::idle(IdleAction::yawn), 0, false, true, false},
        {PetState::walk, 0, false, false, false},
        {PetState::relaxing, 0, false, false, false},
    };
    for (const auto& c : cases) {
        w.pet.state = c.state;
        w.pet.musicBobIntensity = c.musicBob;
        if (c.bubble) w.pet.bubble = SpeechBubble{QStringLiteral("ciao"), 0, 5};
        else w.pet.bubble.reset();
        w.pursuit.laserToyOn = c.laser;
        EXPECT_EQ(PetView::petIsCalm(w), c.calm) << c.state.debugName().toStdString();
    }
    // A visitor in flight is drawn at the full rate, however quiet the pet.
    w.pet.state = PetState::sleep;
    w.pet.musicBobIntensity = 0;
    w.pet.bubble.reset();
    w.pursuit.laserToyOn = false;
    ASSERT_TRUE(PetView::petIsCalm(w));
    w.cameo.flight = CameoFlight{};
    EXPECT_FALSE(PetView::petIsCalm(w));
    w.cameo.flight.reset();
}

TEST_F(PetViewFixture, WholeViewOnlyForFarReachingStates) {
    for (PetState s : {PetState::swinging, PetState::phoenixAscension, PetState::sageAscension}) {
        w.pet.state = s;
        EXPECT_FALSE(PetView::currentRenderRect(w)) << s.debugName().toStdString();
    }
    // A pet hiding behind a window rises from wherever the window is; one hiding on the floor
    // stands still in its scene, and the view redraws the box the scene says it paints in.
    w.pet.state = PetState::hiding;
    w.pet.hidingIsWindowPeek = true;
    EXPECT_FALSE(PetView::currentRenderRect(w));
    w.pet.hidingIsWindowPeek = false;
    const auto scene = PetView::currentRenderRect(w);
    ASSERT_TRUE(scene);
    EXPECT_EQ(*scene, HidingScenes::sceneBounds(0, HidingScenes::inputFor(w.pet, w.petBodyRadius(), false)));
    w.pet.state = PetState::relaxing;
    const auto r = PetView::currentRenderRect(w);
    ASSERT_TRUE(r);
    // The body square: m = max(4R + 40, 2.5 × 2.6R) around the feet.
    const double R = w.petBodyRadius();
    const double m = std::max(4 * R + 40, 6.5 * R);
    EXPECT_EQ(*r, (Rect{400 - m, -m, 2 * m, 2 * m}));
    w.pet.state = PetState::walk;
    w.game.gameModeActive = true;
    EXPECT_FALSE(PetView::currentRenderRect(w));
}

TEST_F(PetViewFixture, CalmPetRedrawsEveryThirdTickAndMovingPetEveryTick) {
    PetView view(w, h.clock);
    view.resize(1440, 900);
    w.pet.setState(PetState::sleep, 1000);
    for (int i = 0; i < 9; ++i) {
        h.clock.advance(1.0 / 60);
        view.tick();
    }
    EXPECT_EQ(view.redrawRequests(), 3);
    w.pet.bubble = SpeechBubble{QStringLiteral("eccomi"), h.clock.now(), 100};
    for (int i = 0; i < 3; ++i) {
        h.clock.advance(1.0 / 60);
        view.tick();
    }
    EXPECT_EQ(view.redrawRequests(), 6);
}

TEST_F(PetViewFixture, DirtyRectangleFollowsThePetInWidgetCoordinates) {
    PetView view(w, h.clock);
    view.resize(1440, 900);
    w.pet.setState(PetState::walk);
    w.pet.y = 300;
    view.tick();
    const QRect first = view.lastRenderRect();
    const double R = w.petBodyRadius();
    const double m = std::max(4 * R + 40, 6.5 * R);
    // y up from y − m to y + m becomes widget rows from 900 − y − m down.
    EXPECT_NEAR(first.top(), 900 - w.pet.y - m, 1);
    EXPECT_NEAR(first.left(), w.pet.x - m, 1);
    EXPECT_NEAR(first.height(), 2 * m, 1);
}

TEST_F(PetViewFixture, BalloonUnderTheLineFadesInAndIsCreamWhenSpontaneous) {
    PetView view(w, h.clock);
    w.pet.setState(PetState::idle(IdleAction::sit), 100);
    w.pet.y = 100;
    const auto balloonPixel = [&](double age, bool spontaneous) {
        w.pet.bubble = SpeechBubble{QStringLiteral("ciao a te"), h.clock.now() - age, 5, spontaneous};
        const auto b = BubbleLayout::compute(w.pet.bubble->text, w.pet);
        QImage img(1000, 1000, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.translate(0, 1000);
        p.scale(1, -1);
        view.drawBubble(p);
        p.end();
        // Inside the box, left of the words' place, and where the tail points at the pet.
        const QColor inside = img.pixelColor(int(b.x + 4), 1000 - int(b.y + b.height / 2));
        const QColor tail = img.pixelColor(int(std::clamp(w.pet.x, b.x + 14, b.x + b.width - 14)), 1000 - int(b.y - 3));
        return std::pair{inside, tail};
    };
    auto [shown, tail] = balloonPixel(1.0, false);
    EXPECT_EQ(shown.red(), 255);
    EXPECT_EQ(shown.blue(), 255);
    EXPECT_GT(shown.alpha(), 240);
    EXPECT_GT(tail.alpha(), 200);
    EXPECT_EQ(balloonPixel(0.0, false).first.alpha(), 0);  // not faded in yet
    EXPECT_EQ(balloonPixel(4.95, false).first.alpha() < 100, true);  // fading out
    const QColor cream = balloonPixel(1.0, true).first;
    EXPECT_NEAR(cream.blueF(), 0.86, 0.02);
    EXPECT_EQ(cream.red(), 255);
    // Held open under the pointer: drawn whole past its time.
    w.pet.bubbleFrozen = true;
    EXPECT_GT(balloonPixel(9.0, false).first.alpha(), 240);
}

// A calm pet is drawn again only when something its drawing depends on changed: its body steps a
// few times a second, a whole pixel of movement or a turn shows at once, a fraction of a pixel does
// not, and an animation source registered by a layer keeps every tick drawn while it runs.
TEST_F(PetViewFixture, CalmPetRedrawnOnlyWhenItsDrawingWouldChange) {
    PetView view(w, h.clock);
    view.resize(1440, 900);
    w.pet.setState(PetState::idle(IdleAction::lookAround), 1000);
    w.pet.stateTimer = 10;  // past the pose's easing in
    w.pet.idleBlink = 0.5;
    view.setCalmPaced(true);
    // Two seconds at the calm pace (42 ticks): the classic body, still but for its blinks, is
    // looked at again once a second; one wearing an accessory that moves with the clock about
    // kCalmBodyHz times a second.
    const auto drawnOverTwoSeconds = [&] {
        const qint64 before = view.redrawRequests() - view.skippedRepaints();
        for (int i = 0; i < 42; ++i) {
            h.clock.advance(0.048);
            view.tick();
        }
        EXPECT_TRUE(PetView::petIsCalm(w));
        return view.redrawRequests() - view.skippedRepaints() - before;
    };
    const qint64 still = drawnOverTwoSeconds();
    EXPECT_GE(still, 2);
    EXPECT_LE(still, 2 * PetView::kStillBodyHz + 3);
    w.pet.stats.equippedAccessories = QStringList{QStringLiteral("hat")};
    const qint64 worn = drawnOverTwoSeconds();
    EXPECT_GE(worn, 2 * PetView::kCalmBodyHz - 1);
    EXPECT_LE(worn, 2 * PetView::kCalmBodyHz + 3);
    w.pet.stats.equippedAccessories.clear();

    // The clock held: only the pet's own changes count.
    const auto drawsAfter = [&](const std::function<void()>& change) {
        const qint64 skipped = view.skippedRepaints();
        change();
        view.tick();
        return view.skippedRepaints() == skipped;
    };
    // The area drawn is rounded outward to whole pixels: start mid-pixel so a small move keeps it.
    const double left = PetView::currentRenderRect(w)->minX();
    w.pet.x += 0.5 - (left - std::floor(left));
    w.pet.idleBlink = 1;  // eyes open
    view.tick();
    EXPECT_FALSE(drawsAfter([] {}));
    EXPECT_FALSE(drawsAfter([&] { w.pet.x += 0.05; }));
    EXPECT_TRUE(drawsAfter([&] { w.pet.x += 1; }));
    EXPECT_TRUE(drawsAfter([&] { w.pet.facingRight = !w.pet.facingRight; }));
    EXPECT_TRUE(drawsAfter([&] { w.pet.idleBlink = 4.55; }));  // a blink is shorter than a step
    EXPECT_TRUE(drawsAfter([&] { w.pet.zParticles.push_back(ZParticle{w.pet.x, w.pet.y + 60}); }));
    EXPECT_FALSE(drawsAfter([&] { w.pet.zParticles.back().y += 1; })) << "a Z drifts on at its own pace";
    EXPECT_FALSE(drawsAfter([] {}));

    bool animating = true;
    view.addAnimationSource([&] { return animating; });
    EXPECT_TRUE(drawsAfter([] {}));
    EXPECT_TRUE(drawsAfter([] {}));
    animating = false;
    EXPECT_TRUE(drawsAfter([] {}));  // the end of the animation is drawn too
    EXPECT_FALSE(drawsAfter([] {}));

    // A pet that is neither calm nor moving in place is drawn on every tick.
    view.setCalmPaced(false);
    w.pet.setState(PetState::alert, 100);
    EXPECT_TRUE(drawsAfter([] {}));
    EXPECT_TRUE(drawsAfter([] {}));
}

// A pet moving in place (a pinned pet walking, running, exercising) is drawn at its pose pace, not
// at every tick; one that moves is drawn at every whole pixel; a balloon is drawn at every tick
// while it fades in, sleep Zs at their own slow pace; music makes every tick count again.
TEST_F(PetViewFixture, APetMovingInPlaceIsDrawnAtItsPosePace) {
    PetView view(w, h.clock);
    view.resize(1440, 900);
    h.home.defaults().setBool(QStringLiteral("space.pinned"), true);
    w.pet.surface = Surface{0, 0, 1440};
    const auto drawnOverOneSecond = [&](PetState state, const std::function<void()>& each = {}) {
        w.pet.setState(state, 100);
        const qint64 before = view.redrawRequests() - view.skippedRepaints();
        for (int i = 0; i < 60; ++i) {
            h.clock.advance(1.0 / 60);
            if (each) each();
            view.tick();
            EXPECT_EQ(w.pet.state, state) << "the world left the state under test";
        }
        return view.redrawRequests() - view.skippedRepaints() - before;
    };
    struct Case {
        PetState state;
        double hz;
    };
    for (const Case& c : {Case{PetState::walk, PetView::kWalkPoseHz}, Case{PetState::running, PetView::kRunPoseHz},
                          Case{PetState::exercise, PetView::kWalkPoseHz}, Case{PetState::yoga, PetView::kYogaPoseHz}}) {
        const qint64 n = drawnOverOneSecond(c.state);
        EXPECT_GE(n, c.hz - 1) << c.state.debugName().toStdString();
        EXPECT_LE(n, c.hz + 2) << c.state.debugName().toStdString();
    }
    // Carried along a whole pixel a tick: every tick shows it.
    EXPECT_EQ(drawnOverOneSecond(PetState::walk, [&] { w.pet.x += 1; }), 60);
    w.pet.x = 400;

    // A balloon appears: its fade-in (0.18 s, 11 ticks) is drawn tick by tick, then it holds still.
    drawnOverOneSecond(PetState::walk);
    w.pet.bubble = SpeechBubble{QStringLiteral("ciao"), h.clock.now(), 100};
    const qint64 withBalloon = drawnOverOneSecond(PetState::walk);
    EXPECT_GE(withBalloon, PetView::kWalkPoseHz + 6);
    EXPECT_LE(withBalloon, PetView::kWalkPoseHz + 12);
    w.pet.bubble.reset();
    w.pet.bubbleQueue.clear();

    w.pet.currentTrack = NowPlayingTrack{};
    w.pet.musicBobIntensity = 0.5;
    EXPECT_EQ(drawnOverOneSecond(PetState::walk), 60) << "the body bobs to the music at every tick";
    w.pet.currentTrack.reset();
    w.pet.musicBobIntensity = 0;

    // Asleep: the classic body is still, the Zs drift on at their own pace.
    w.pet.zParticles = {ZParticle{400, 60}, ZParticle{410, 80}};
    for (ZParticle& z : w.pet.zParticles) {
        z.vy = 20;
        z.life = 100;  // alive through the second
    }
    w.pet.lastZSpawn = 1e9;  // no new ones
    view.setCalmPaced(true);
    const qint64 asleep = drawnOverOneSecond(PetState::sleep);
    EXPECT_GE(asleep, PetView::kZParticleHz - 1);
    EXPECT_LE(asleep, PetView::kZParticleHz + 3);
}

// A slow pace loses no simulated time: each tick steps the world in pieces no longer than the step
// cap; a stall is not made up for.
TEST_F(PetViewFixture, ASlowPaceStepsTheWorldThroughItsWholeInterval) {
    PetView view(w, h.clock);
    view.resize(1440, 900);
    w.pet.setState(PetState::idle(IdleAction::sit), 1000);
    struct Case {
        double interval;    // the frame timer's, 0 in the slow mode
        double tick;        // the time between ticks
        double simulated;   // per tick
    };
    for (const Case& c : {Case{1.0 / 60, 1.0 / 60, 1.0 / 60}, Case{0.1, 0.1, 0.1}, Case{1.0 / 15, 1.0 / 15, 1.0 / 15},
                          Case{0.1, 5.0, 0.2}, Case{0, 1.0, 0.05}, Case{1.0 / 60, 1.0, 0.05}}) {
        view.setTickInterval(c.interval);
        view.tick();
        const double before = w.pet.stats.age;
        for (int i = 0; i < 10; ++i) {
            h.clock.advance(c.tick);
            view.tick();
        }
        EXPECT_NEAR(w.pet.stats.age - before, 10 * c.simulated, 1e-6) << c.interval << " " << c.tick;
    }
}

// While the pet cannot be seen nothing is drawn; the first tick it can be seen again draws it.
TEST_F(PetViewFixture, AnUnseenPetIsNotDrawn) {
    PetView view(w, h.clock);
    view.resize(1440, 900);
    w.pet.setState(PetState::walk, 100);
    view.setUnseen(true);
    const double age = w.pet.stats.age;
    for (int i = 0; i < 3; ++i) {
        h.clock.advance(1.0);
        view.tick();
    }
    EXPECT_EQ(view.redrawRequests(), 0);
    EXPECT_NEAR(w.pet.stats.age - age, 0.15, 1e-9) << "the world goes on";
    view.setUnseen(false);
    h.clock.advance(1.0 / 60);
    view.tick();
    EXPECT_EQ(view.redrawRequests() - view.skippedRepaints(), 1);
}

// Walking where it stands, the pet lets the frame timer slow down; carried along, it does not.
TEST_F(PetViewFixture, APinnedWalkerMovesInPlace) {
    PetView view(w, h.clock);
    view.resize(1440, 900);
    h.home.defaults().setBool(QStringLiteral("space.pinned"), true);
    w.pet.surface = Surface{0, 0, 1440};
    w.pet.setState(PetState::walk, 100);
    h.clock.advance(1.0 / 60);
    view.tick();
    h.clock.advance(1.0 / 60);
    view.tick();
    EXPECT_TRUE(view.movingInPlace());
    w.pet.x += 1;
    h.clock.advance(1.0 / 60);
    view.tick();
    EXPECT_FALSE(view.movingInPlace());
    w.pet.setState(PetState::running, 100);
    h.clock.advance(1.0 / 60);
    view.tick();
    EXPECT_FALSE(view.movingInPlace()) << "a run's poses come faster than the slow pace";
    w.pet.setState(PetState::alert, 100);
    h.clock.advance(1.0 / 60);
    view.tick();
    EXPECT_FALSE(view.movingInPlace());
}

TEST_F(PetViewFixture, ASwingingPetHangsFromABrownRopeWithAKnot) {
    PetView view(w, h.clock);
    const auto draw = [&] {
        QImage img(1000, 1000, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.translate(0, 1000);
        p.scale(1, -1);
        view.drawSwingRope(p);
        p.end();
        return img;
    };
    w.pet.x = 400;
    w.pet.y = 300;
    w.pet.swingAnchor = Point(400, 700);
    w.pet.setState(PetState::walk, 0);
    EXPECT_EQ(draw().pixelColor(400, 1000 - 500).alpha(), 0);

    w.pet.setState(PetState::swinging, 10);
    const QImage img = draw();
    // Halfway up the rope, and the knot at the anchor.
    const QColor rope = img.pixelColor(400, 1000 - 500);
    EXPECT_GT(rope.alpha(), 200);
    EXPECT_NEAR(rope.redF(), 0.55, 0.02);
    EXPECT_NEAR(rope.greenF(), 0.40, 0.02);
    const QColor knot = img.pixelColor(402, 1000 - 700);
    EXPECT_NEAR(knot.redF(), 0.40, 0.02);
    EXPECT_NEAR(knot.blueF(), 0.10, 0.02);
    // Nothing beside the rope, nor below the hands (1.7 radii above the pet).
    EXPECT_EQ(img.pixelColor(430, 1000 - 500).alpha(), 0);
    EXPECT_EQ(img.pixelColor(400, 1000 - 290).alpha(), 0);
}

// A hiding pet is its scene: drawn at the scene's pace while the door opens and closes, and not
// again between two peeks of its eye.
TEST_F(PetViewFixture, AHidingSceneIsDrawnAtItsOwnPaceAndNotWhileNothingMoves) {
    PetView view(w, h.clock);
    view.resize(1440, 900);
    w.geometry.mouseLocation = {1400, 880};
    w.pet.surface = Surface{0, 0, 1440};
    w.pet.hidingDoorX = w.pet.x;
    w.pet.hidingDoorY = w.pet.y;
    w.pet.hidingIsWindowPeek = false;
    w.pet.setState(PetState::hiding, 600);
    const auto drawnBetween = [&](double from, double to) {
        w.pet.stateTimer = from;
        const qint64 before = view.redrawRequests() - view.skippedRepaints();
        while (w.pet.stateTimer < to - 1e-9) {
            h.clock.advance(1.0 / 60);
            view.tick();
        }
        EXPECT_EQ(w.pet.state, PetState::hiding);
        return view.redrawRequests() - view.skippedRepaints() - before;
    };
    const qint64 opening = drawnBetween(0.5, 1.5);
    EXPECT_TRUE(view.hidingInScene()) << "the frame timer may slow down to the scene's pace";
    EXPECT_GE(opening, PetView::kHidingSceneHz - 2);
    EXPECT_LE(opening, PetView::kHidingSceneHz + 2);
    // 4.0 to 4.4 s: the door is gone and the eye has not come out yet.
    drawnBetween(3.9, 4.0);
    EXPECT_LE(drawnBetween(4.0, 4.4), 1);
    // 4.4 to 5.0 s: the eye slides out.
    EXPECT_GE(drawnBetween(4.4, 5.0), 10);
    // An answer the user is owed waits behind the door, undrawn: the scene keeps its slow pace.
    w.pet.bubbleQueue.push_back(SpeechBubble{QStringLiteral("Sono le cinque."), h.clock.now(), 4.0, false});
    drawnBetween(5.5, 6.5);
    EXPECT_TRUE(view.hidingInScene()) << "a waiting answer put the hiding pet back on the full frame rate";
    EXPECT_EQ(w.pet.bubbleQueue.size(), 1u);
    w.pet.bubbleQueue.clear();
    w.pet.setState(PetState::walk, 100);
    h.clock.advance(1.0 / 60);
    view.tick();
    EXPECT_FALSE(view.hidingInScene());
}

// The phoenix's flight is seen on the screen: drawn as the view draws the screen, at moments of its
// flight the bird of a pet on the bottom floor is up in the screen (its arc rises toward the
// middle), and the bird of a pet hanging from the screen's top comes down into it.
TEST_F(PetViewFixture, ThePhoenixFliesWhereItIsSeen) {
    w.refreshWindows(Rect(0, 0, 1440, 900));
    PetView view(w, h.clock);
    const Rect screen = w.geometry.screenFrame;
    ASSERT_GT(screen.height(), 0);
    const int W = int(screen.width()), H = int(screen.height());
    // The screen's pixels as the view paints them (y down), its world y up.
    const auto shot = [&] {
        QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.translate(0, H);
        p.scale(1, -1);
        p.translate(-screen.minX(), -screen.minY());
        view.drawPetLayers(p);
        return img;
    };
    // The bird's fire: opaque orange and yellow (no sparks are up).
    struct Fire {
        int pixels = 0;
        double meanWorldY = 0;
    };
    const auto fire = [&](const QImage& img) {
        Fire f;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                if (qAlpha(c) > 200 && qRed(c) > 230 && qBlue(c) < 120 && qGreen(c) > 100) {
                    ++f.pixels;
                    f.meanWorldY += screen.minY() + (H - 1 - y);
                }
            }
        if (f.pixels) f.meanWorldY /= f.pixels;
        return f;
    };
    const double R = w.petBodyRadius();
    struct Case {
        Orientation orientation;
        double anchorY;
    };
    for (const Case c : {Case{Orientation::floor, screen.minY()}, Case{Orientation::ceiling, screen.maxY()}}) {
        w.pet.orientation = c.orientation;
        w.pet.x = w.pet.phoenixAnchorX = 400;
        w.pet.y = w.pet.phoenixAnchorY = c.anchorY;
        w.pet.setState(PetState::phoenixAscension, 5);
        w.pet.phoenixSparks.clear();
        const double start = c.anchorY + (c.orientation == Orientation::floor ? R : -R);
        for (const double u : {0.25, 0.5, 0.75}) {
            w.pet.stateTimer = 2.5 + 1.5 * u;
            const Fire f = fire(shot());
            const std::string at = (c.orientation == Orientation::floor ? "floor u=" : "ceiling u=") + std::to_string(u);
            EXPECT_GT(f.pixels, 500) << at;
            const double arc = 0.55 * screen.height() * std::sin(std::numbers::pi * u);
            const double expected = c.orientation == Orientation::floor ? start + arc : start - arc;
            EXPECT_NEAR(f.meanWorldY, expected, 3 * R) << at;
        }
    }
}
