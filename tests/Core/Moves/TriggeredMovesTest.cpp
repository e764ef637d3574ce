#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "Core/Skins/RenderDefaults.h"
#include "Core/Skins/SkinPackage.h"
#include "support/FakeDesktopSource.h"
#include "support/SkinFixture.h"
#include "support/WorldFakes.h"

namespace {

const QString pinnedLine = QStringLiteral("sono inchiodato qui, ricordi? prima liberami.");

struct Moves : ::testing::Test {
    WorldHarness h{Rect(0, 0, 1440, 900)};
    World* w = nullptr;
    std::shared_ptr<FakeDesktopSource> desktop = std::make_shared<FakeDesktopSource>();
    void SetUp() override {
        h.desktop = desktop;
        h.recordStages = false;
        w = &h.world();
        w->pet.bubble.reset();
        w->pet.bubbleQueue.clear();
        h.placeOnGround();
        w->pet.setState(PetState::walk, 0);
        w->geometry.mouseLocation = Point(5000, 5000);
    }
    void frame(double dt = 1.0 / 60) {
        h.clock.advance(dt);
        w->step(dt);
    }
    QString bubbleText() const { return w->pet.bubble ? w->pet.bubble->text : QString(); }
    void pin() { h.home.defaults().setBool(QStringLiteral("space.pinned"), true); }
    // A focused window of another application; its rectangle is given y-down as the desktop
    // reports it.
    void focusWindow(Rect topLeftBounds) {
        DesktopSource::WindowEntry e;
        e.layer = 0;
        e.ownerPID = 4242;
        e.alpha = 1;
        e.bounds = topLeftBounds;
        desktop->windows = std::vector<DesktopSource::WindowEntry>{e};
        desktop->frontmost = DesktopSource::Application{4242, QStringLiteral("Terminale"), std::nullopt};
        desktop->apps[4242] = *desktop->frontmost;
    }
};

}  // namespace

TEST_F(Moves, APinnedPetRefusesJumpSwingAndHideButStillDrinks) {
    pin();
    focusWindow(Rect(200, 300, 600, 400));
    EXPECT_FALSE(w->triggerWindowJump(true));
    EXPECT_EQ(bubbleText(), pinnedLine);
    w->pet.bubble.reset();
    EXPECT_FALSE(w->triggerSwing(true));
    EXPECT_EQ(bubbleText(), pinnedLine);
    w->pet.bubble.reset();
    EXPECT_FALSE(w->triggerHide(true));
    EXPECT_EQ(bubbleText(), pinnedLine);
    EXPECT_EQ(w->pet.state, PetState::walk);

    w->triggerDrink(true);
    EXPECT_EQ(w->pet.state, PetState::drinking);
    EXPECT_DOUBLE_EQ(w->pet.stateDuration, 6);
    // Automatic calls refuse without a word.
    w->pet.bubble.reset();
    w->pet.setState(PetState::eat, 10);
    EXPECT_FALSE(w->triggerSwing(false));
    EXPECT_FALSE(w->pet.bubble);
    EXPECT_FALSE(w->triggerSwing(true) || bubbleText() != QStringLiteral("sono inchiodato qui, ricordi? prima liberami."));
}

TEST_F(Moves, AWindowJumpLandsOnTheFocusedWindowAfterNineTenthsOfASecond) {
    // y-down 700…900 on a 900 pt screen: the window's top edge is at y = 200.
    focusWindow(Rect(700, 700, 600, 200));
    w->refreshWindows(Rect(0, 0, 1440, 900));
    w->pet.x = 200;
    ASSERT_TRUE(w->triggerWindowJump(false));
    EXPECT_EQ(w->pet.state, PetState::jump);
    ASSERT_EQ(h.log->texts(QStringLiteral("window-jump")).size(), 1);
    EXPECT_TRUE(h.log->texts(QStringLiteral("window-jump")).front().startsWith(QStringLiteral("app: Terminale, comment: ")));
    // Free flight under gravity 1400 reaches the target at 0.9 s.
    const double vx = w->pet.vx, vy = w->pet.vy, x0 = w->pet.x, y0 = w->pet.y;
    EXPECT_NEAR(x0 + vx * 0.9, 1000, 1e-6);
    EXPECT_NEAR(y0 + vy * 0.9 - 0.5 * 1400 * 0.81, 200, 1e-6);
    int frames = 0;
    for (; frames < 150 && w->pet.state == PetState::jump; ++frames) frame();
    EXPECT_NEAR(frames / 60.0, 0.9, 0.05);
    EXPECT_NEAR(w->pet.y, 200, 2);
    EXPECT_NEAR(w->pet.x, 1000, 20);
}

TEST_F(Moves, AWindowHighAboveIsReachedByAHigherArcNotOvershot) {
    // The top edge at y = 600: the 0.9 s arc would peak there and a stepped flight falls short of it.
    focusWindow(Rect(700, 300, 600, 400));
    for (const double dt : {1.0 / 60, 1.0 / 20}) {
        h.placeOnGround();
        w->refreshWindows(Rect(0, 0, 1440, 900));
        w->pet.setState(PetState::walk, 0);
        w->pet.x = 200;
        w->windowJump.lastWindowJumpAt = 0;
        ASSERT_TRUE(w->triggerWindowJump(false));
        for (int i = 0; i < 300 && w->pet.state == PetState::jump; ++i) frame(dt);
        // On the window's top edge (x 700…1300), near the target at the usual pace.
        EXPECT_NEAR(w->pet.y, 600, 2) << dt;
        EXPECT_NEAR(w->pet.x, 1000, dt < 0.02 ? 60 : 250) << dt;
    }
}

// A panel takes 30 pt off the play area, at the bottom or at the top, while the floors stay in the
// whole screen's coordinates: the jump lands on the focused window's top edge all the same, and a pet
// already standing there says so instead of jumping again.
TEST(WindowJumpBesidePanel, LandsOnTheFocusedWindowAndKnowsWhenItIsThere) {
    const Rect screen(0, 0, 1440, 900);
    for (const Rect workArea : {Rect(0, 30, 1440, 870), Rect(0, 0, 1440, 870)}) {
        SCOPED_TRACE(workArea.minY() > 0 ? "panel at the bottom" : "panel at the top");
        WorldHarness h{workArea};
        auto desktop = std::make_shared<FakeDesktopSource>();
        h.desktop = desktop;
        h.recordStages = false;
        // y-down 280…680: the window's top edge is 620 pt above the screen's bottom.
        desktop->windows = std::vector<DesktopSource::WindowEntry>{FakeDesktopSource::window(4242, Rect(400, 280, 600, 400))};
        desktop->frontmost = DesktopSource::Application{4242, QStringLiteral("PCManFM"), std::nullopt};
        desktop->apps[4242] = *desktop->frontmost;
        World& w = h.world();
        w.refreshWindows(screen);
        h.placeOnGround();
        w.pet.setState(PetState::walk, 0);
        w.pet.x = 200;
        w.geometry.mouseLocation = Point(5000, 5000);

        ASSERT_TRUE(w.triggerWindowJump(true));
        for (int i = 0; i < 600 && (w.pet.state == PetState::jump || !w.pet.surface); ++i) {
            h.clock.advance(1.0 / 60);
            w.step(1.0 / 60);
        }
        ASSERT_TRUE(w.pet.surface);
        EXPECT_DOUBLE_EQ(w.pet.surface->y, 620);
        EXPECT_NEAR(w.pet.y, 620, 1);

        w.pet.setState(PetState::walk, 0);
        w.pet.x = 700;
        w.pet.bubble.reset();
        EXPECT_FALSE(w.triggerWindowJump(true));
        EXPECT_EQ(w.pet.bubble ? w.pet.bubble->text : QString(), QStringLiteral("sono già qui!"));
    }
}

TEST_F(Moves, WindowJumpRefusals) {
    EXPECT_FALSE(w->triggerWindowJump(true));
    EXPECT_EQ(bubbleText(), QStringLiteral("non trovo nessuna finestra in focus"));
    EXPECT_EQ(h.voice->spoken, QStringList{QStringLiteral("non trovo finestre in focus")});

    // The window's top centre within 30 pt of the pet.
    w->pet.bubble.reset();
    focusWindow(Rect(w->pet.x - 300, 900 - w->pet.y - 10, 600, 200));
    EXPECT_FALSE(w->triggerWindowJump(false));
    EXPECT_FALSE(w->pet.bubble);
    EXPECT_FALSE(w->triggerWindowJump(true));
    EXPECT_EQ(bubbleText(), QStringLiteral("sono già qui!"));
}

TEST_F(Moves, ARopeSwingHangsBelowItsAnchorAndClimbsOntoTheWindow) {
    focusWindow(Rect(520, 500, 400, 300));  // top edge at y = 400, midX 720
    w->refreshWindows(Rect(0, 0, 1440, 900));
    w->pet.x = 720;
    ASSERT_TRUE(w->triggerSwing(true));
    EXPECT_EQ(w->pet.state, PetState::swinging);
    EXPECT_EQ(h.log->texts(QStringLiteral("swing")), QStringList{QStringLiteral("force=true")});
    EXPECT_DOUBLE_EQ(w->pet.swingAnchor.y, 400);
    EXPECT_DOUBLE_EQ(w->pet.swingLength, std::max(400 - w->pet.y - 6, 80.0));
    EXPECT_EQ(bubbleText(), QStringLiteral("🪢 dondolo!"));

    for (int i = 0; i < 60 * 15 && w->pet.state == PetState::swinging; ++i) frame();
    EXPECT_EQ(w->pet.state, PetState::walk);
    EXPECT_DOUBLE_EQ(w->pet.y, 400);
    EXPECT_TRUE(w->pet.surface);
}

TEST_F(Moves, ARopeStartedCloseUnderItsAnchorGetsTheMinimumLength) {
    w->pet.y = 300;
    w->beginSwing(Point(720, 350));
    EXPECT_DOUBLE_EQ(w->pet.swingLength, 80);
    w->pet.y = 250;
    w->beginSwing(Point(720, 350));
    EXPECT_DOUBLE_EQ(w->pet.swingLength, 94);
}

TEST_F(Moves, TooHighToSwingWithoutAWindowAbove) {
    w->pet.y = 900 - 30 - 79;
    w->pet.surface.reset();
    EXPECT_FALSE(w->triggerSwing(true));
    EXPECT_EQ(bubbleText(), QStringLiteral("sono troppo in alto per dondolarmi"));
}

TEST_F(Moves, APendulumPastTheSideJumpsOffAndAnUnsafeAnchorFalls) {
    w->beginSwing(Point(30, 600));
    w->pet.swingAngle = -1.2;
    w->pet.swingAngularVel = -3;
    w->placeOnSwingCircle();
    frame();
    EXPECT_EQ(w->pet.state, PetState::jump);
    EXPECT_LT(w->pet.vx, 0);

    h.placeOnGround();
    w->pet.setState(PetState::walk, 0);
    w->beginSwing(Point(720, 600));
    w->pet.swingAnchor = Point(720, 2000);
    frame();
    EXPECT_EQ(w->pet.state, PetState::fall);
    EXPECT_DOUBLE_EQ(w->pet.vy, -50);
    EXPECT_DOUBLE_EQ(w->pet.swingLength, 0);
}

TEST_F(Moves, HidingEndsWhenThePointerFindsTheDoorOrAfterFiveMinutes) {
    ASSERT_TRUE(w->triggerHide(false));
    EXPECT_EQ(w->pet.state, PetState::hiding);
    ASSERT_EQ(h.log->texts(QStringLiteral("hide")).size(), 1);
    EXPECT_TRUE(h.log->texts(QStringLiteral("hide")).front().endsWith(QStringLiteral("force=false")));
    // The pointer at the door during the first 4 s does not count.
    w->geometry.mouseLocation = Point(w->pet.hidingDoorX, w->pet.hidingDoorY + 18);
    for (int i = 0; i < 60 * 3; ++i) frame();
    EXPECT_EQ(w->pet.state, PetState::hiding);
    for (int i = 0; i < 60 * 2; ++i) frame();
    EXPECT_EQ(w->pet.state, PetState::walk);
    EXPECT_EQ(bubbleText(), QStringLiteral("mi hai trovato!"));

    w->geometry.mouseLocation = Point(5000, 5000);
    w->pet.bubble.reset();
    ASSERT_TRUE(w->triggerHide(true));
    double t = 0;
    while (w->pet.state == PetState::hiding && t < 400) {
        frame(0.05);
        t += 0.05;
    }
    EXPECT_NEAR(t, 300.65, 0.1);
}

// A line typed to a hiding pet ends the hide; what it had to answer before, kept behind the door,
// still shows, each for its whole time, and only its own lines are gone.
TEST_F(Moves, ChattingToAHidingPetKeepsTheAnswersThatWaited) {
    ASSERT_TRUE(w->triggerHide(true));
    for (int i = 0; i < 60 * 5; ++i) frame();
    w->pet.showBubble(QStringLiteral("🔎 a Milano ci sono 12°"), 4, false);
    w->pet.showBubble(QStringLiteral("che noia qui dietro"), 3, true);
    for (int i = 0; i < 60 * 20; ++i) frame();
    ASSERT_EQ(w->pet.state, PetState::hiding);
    ASSERT_FALSE(w->pet.bubble);

    w->dropActionForUserChat(QStringLiteral("ciao"));
    EXPECT_EQ(w->pet.state, PetState::walk);
    frame();
    EXPECT_EQ(bubbleText(), QStringLiteral("🔎 a Milano ci sono 12°"));
    for (int i = 0; i < 60 * 3; ++i) frame();
    EXPECT_EQ(bubbleText(), QStringLiteral("🔎 a Milano ci sono 12°")) << "the answer lost its time while it waited";
    EXPECT_TRUE(w->pet.bubbleQueue.empty());
}

// The user's hide (pie menu, game key, chat) gets a sleeping pet up to play; the playful moves'
// own hide leaves it asleep, and so does a pin.
TEST_F(Moves, ASleepingPetAskedToHideGetsUpAndHides) {
    struct Case {
        bool force, pinned, hides;
        const char* line;
    };
    for (const Case c : {Case{true, false, true, "vediamo se mi trovi…"}, Case{false, false, false, ""},
                         Case{true, true, false, "sono inchiodato qui, ricordi? prima liberami."}}) {
        SCOPED_TRACE(std::string(c.force ? "forced" : "playful") + (c.pinned ? ", pinned" : ""));
        h.home.defaults().setBool(QStringLiteral("space.pinned"), c.pinned);
        w->pet.bubble.reset();
        w->pet.setState(PetState::sleep, 20);
        w->pet.zParticles.push_back(ZParticle{});
        EXPECT_EQ(w->triggerHide(c.force), c.hides);
        EXPECT_EQ(w->pet.state, c.hides ? PetState::hiding : PetState::sleep);
        EXPECT_EQ(w->pet.zParticles.empty(), c.hides);
        EXPECT_EQ(bubbleText(), QString::fromUtf8(c.line));
    }
}

// A relaxing pet asked to hide (pie menu, game key) ends its break and hides, as a sleeping one
// gets up; the request is answered at once, not behind the break's opener or the dream on show.
TEST_F(Moves, ARestingPetAskedToHideAnswersAtOnce) {
    h.voice->on = false;
    struct Case {
        const char* name;
        bool sleeping, force, pinned, hides;
        const char* line;  // empty: the rest's own line is still showing
    };
    for (const Case c : {Case{"relaxing", false, true, false, true, "vediamo se mi trovi…"},
                         Case{"relaxing, playful", false, false, false, false, ""},
                         Case{"relaxing, pinned", false, true, true, false, "sono inchiodato qui, ricordi? prima liberami."},
                         Case{"dreaming", true, true, false, true, "vediamo se mi trovi…"},
                         Case{"dreaming, pinned", true, true, true, false, "sono inchiodato qui, ricordi? prima liberami."}}) {
        SCOPED_TRACE(c.name);
        h.home.defaults().setBool(QStringLiteral("space.pinned"), false);
        w->pet.setState(PetState::walk, 0);
        w->pet.bubble.reset();
        w->pet.bubbleQueue.clear();
        if (c.sleeping) {
            w->pet.setState(PetState::sleep, 20);
            w->pet.showBubble(QStringLiteral("💤 vorrei imparare a fischiare"), 7, true);
        } else {
            ASSERT_TRUE(w->triggerRelaxing(true));
            for (int i = 0; i < 60; ++i) frame();
        }
        const QString restLine = bubbleText();
        ASSERT_FALSE(restLine.isEmpty());
        const PetState before = w->pet.state;
        h.home.defaults().setBool(QStringLiteral("space.pinned"), c.pinned);

        EXPECT_EQ(w->triggerHide(c.force), c.hides);
        EXPECT_EQ(w->pet.state, c.hides ? PetState::hiding : before);
        if (c.hides) EXPECT_TRUE(w->pet.juiceBubbles.empty());
        EXPECT_EQ(bubbleText(), *c.line ? QString::fromUtf8(c.line) : restLine);
        frame();
        EXPECT_EQ(bubbleText(), *c.line ? QString::fromUtf8(c.line) : restLine) << "the answer did not stay";
    }
}

TEST_F(Moves, NoDoorNorBreakOnACeiling) {
    w->pet.orientation = Orientation::ceiling;
    EXPECT_FALSE(w->triggerHide(true));
    EXPECT_EQ(bubbleText(), QStringLiteral("non posso piantare una porta qui"));
    w->pet.bubble.reset();
    EXPECT_FALSE(w->triggerRelaxing(true));
    EXPECT_EQ(bubbleText(), QStringLiteral("qui non riesco a sdraiarmi"));
}

TEST_F(Moves, ARelaxingBreakSipsSighsAtMostThriceAndEndsWalking) {
    h.voice->on = false;
    ASSERT_TRUE(w->triggerRelaxing(true));
    const QString logged = h.log->texts(QStringLiteral("relax")).value(0);
    ASSERT_TRUE(logged.startsWith(QStringLiteral("force=true, dur=")));
    const int dur = logged.mid(16).chopped(1).toInt();
    EXPECT_GE(dur, 30);
    EXPECT_LE(dur, 60);
    EXPECT_EQ(int(w->pet.stateDuration), dur);

    int sighs = 0;
    size_t mostBubbles = 0;
    QString lastBubble;
    while (w->pet.state == PetState::relaxing) {
        frame();
        mostBubbles = std::max(mostBubbles, w->pet.juiceBubbles.size());
        if (w->pet.bubble && w->pet.bubble->text != lastBubble) lastBubble = w->pet.bubble->text;
        sighs = w->pet.relaxLineFiredCount;
    }
    EXPECT_LE(sighs, 3);
    EXPECT_GE(sighs, 1);
    EXPECT_LE(mostBubbles, 5u);
    EXPECT_GE(mostBubbles, 1u);
    EXPECT_EQ(w->pet.state, PetState::walk);
    EXPECT_TRUE(w->pet.juiceBubbles.empty());
}

TEST_F(Moves, AnIdleUserAndACalmMachineBringAnAutomaticBreak) {
    desktop->idleSeconds = 599;
    w->updateRelaxAutoTrigger(10);
    EXPECT_EQ(w->pet.state, PetState::walk);
    desktop->idleSeconds = 600;
    h.sysMon->cpuPercent = 25;
    w->updateRelaxAutoTrigger(10);
    EXPECT_EQ(w->pet.state, PetState::walk);
    h.sysMon->cpuPercent = 10;
    w->updateRelaxAutoTrigger(10);
    EXPECT_EQ(w->pet.state, PetState::relaxing);
    EXPECT_EQ(h.log->texts(QStringLiteral("relax")).value(0).left(12), QStringLiteral("force=false,"));
}

TEST_F(Moves, TheDebugTimeScaleOnlyEverHastensThePetsOwnDecisions) {
    // A quarter of a second of frames, as the window-jump and playful-move cadences count it.
    const struct { const char* label; std::optional<double> scale; double seen; } cases[] = {
        {"absent", std::nullopt, 0.25}, {"ten times", 10, 2.5}, {"never slower", 0.2, 0.25}, {"capped", 1000, 15},
    };
    for (const auto& c : cases) {
        if (c.scale) h.home.defaults().setDouble(QStringLiteral("debug.idleLifeTimeScale"), *c.scale);
        w->windowJump.winJumpAccum = 0;
        w->playful.playfulMovesAccum = 0;
        w->updateWindowJump(0.25);
        w->updatePlayfulMoves(0.25);
        EXPECT_DOUBLE_EQ(w->windowJump.winJumpAccum, c.seen) << c.label;
        EXPECT_DOUBLE_EQ(w->playful.playfulMovesAccum, c.seen) << c.label;
    }
    h.home.defaults().setString(QStringLiteral("debug.idleLifeTimeScale"), QStringLiteral("10"));
    w->playful.playfulMovesAccum = 0;
    w->updatePlayfulMoves(0.25);
    EXPECT_DOUBLE_EQ(w->playful.playfulMovesAccum, 0.25) << "a value of another type reads as absent";
}

TEST_F(Moves, ExerciseRunningAndYogaReturnToWalking) {
    for (const PetState s : {PetState::exercise, PetState::running, PetState::yoga}) {
        w->pet.setState(s, 1.0);
        for (int i = 0; i < 59; ++i) frame();
        EXPECT_EQ(w->pet.state, s);
        frame();
        frame();
        EXPECT_EQ(w->pet.state, PetState::walk);
    }
}

TEST_F(Moves, AVeryHungryPetSlipsAtMostOncePerFiveMinutes) {
    w->pet.stats.hunger = 100;
    int slips = 0;
    // At hunger 100 the chance is 0.012 per second: in 20 minutes of climbing expect a few.
    for (int i = 0; i < 20 * 60 * 10; ++i) {
        h.clock.advance(0.1);
        if (w->tryHungerSlip(0.1)) ++slips;
    }
    EXPECT_GE(slips, 1);
    EXPECT_LE(slips, 4);
    EXPECT_EQ(int(h.log->texts(QStringLiteral("p4-hunger-slip")).size()), slips);
    EXPECT_TRUE(h.log->texts(QStringLiteral("p4-hunger-slip")).front().startsWith(QStringLiteral("hunger=100.0, prob/sec=0.0120")));
    w->pet.stats.hunger = 70;
    for (int i = 0; i < 100000; ++i) ASSERT_FALSE(w->tryHungerSlip(1));
}

TEST(PerSixtieth, AChanceMeantPerSixtiethKeepsItsRateAtAnyPace) {
    // Over one second the chance of at least one hit is the same at 60, 20 and 5 frames a second.
    const double p = 0.06;
    const double perSecond = 1 - std::pow(1 - p, 60);
    for (const double dt : {1.0 / 60, 0.05, 0.2}) {
        const double q = World::perSixtieth(p, dt);
        EXPECT_NEAR(1 - std::pow(1 - q, 1 / dt), perSecond, 1e-9) << dt;
    }
    EXPECT_NEAR(World::perSixtieth(p, 1.0 / 60), p, 1e-12);
    EXPECT_DOUBLE_EQ(World::perSixtieth(0, 0.1), 0);
}

namespace {

struct SkinMoves : SkinTestBase {
    // The harness first: its home is the one the skin folder and the defaults belong to.
    WorldHarness h{Rect(0, 0, 2000, 1000)};
    SkinFixture skins;
    World* w = nullptr;
    void SetUp() override {
        SkinTestBase::SetUp();
        h.recordStages = false;
        w = &h.world();
        w->pet.bubble.reset();
        h.placeOnGround();
        w->pet.setState(PetState::walk, 0);
        w->geometry.mouseLocation = Point(5000, 5000);
    }
    void useSkin(const QString& name, const QByteArray& manifest) {
        skins.manifest(name, manifest);
        skins.frames(name, QStringLiteral("walk"), 2);
        SkinPackage::invalidateCache(name);
        h.home.defaults().setString(QStringLiteral("skin.active"), name);
        RenderDefaults::invalidate();
    }
    void frame(double dt = 1.0 / 60) {
        h.clock.advance(dt);
        w->step(dt);
    }
};

}  // namespace

TEST_F(SkinMoves, ASignatureOfOneActionPlaysItEveryTimeAndNeverTwiceAtOnce) {
    useSkin(QStringLiteral("firma"), R"({"signature": {"action": ["spin"], "label": "giravolta!"},
                                         "actions": {"spin": {"fps": 4, "loop": false}}})");
    skins.frames(QStringLiteral("firma"), QStringLiteral("spin"), 6);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(w->triggerSignatureMove());
        EXPECT_EQ(w->pet.signatureMove, QStringLiteral("spin"));
        EXPECT_DOUBLE_EQ(w->pet.signatureMoveDuration, 1.5);
        EXPECT_EQ(w->pet.bubble->text, QStringLiteral("giravolta!"));
        EXPECT_FALSE(w->triggerSignatureMove());
        w->pet.bubble.reset();
        for (int i = 0; i < 100; ++i) frame();
        EXPECT_FALSE(w->pet.signatureMove);
    }
}

TEST_F(SkinMoves, ASpontaneousSignatureMoveHoldsItsPoseUntilItEnds) {
    useSkin(QStringLiteral("firma"), R"({"signature": {"action": ["spin"], "label": "giravolta!"},
                                         "actions": {"spin": {"fps": 4, "loop": false}}})");
    skins.frames(QStringLiteral("firma"), QStringLiteral("spin"), 6);
    // Sped up, so the free time and the odds come within seconds.
    h.home.defaults().setDouble(QStringLiteral("debug.idleLifeTimeScale"), 60);
    h.home.defaults().setBool(QStringLiteral("PlayfulMoves.enabled"), false);
    h.home.defaults().setBool(QStringLiteral("WindowJumps.enabled"), false);
    int frames = 0;
    while (!w->pet.signatureMove && frames < 60 * 60) {
        frame();
        ++frames;
    }
    ASSERT_TRUE(w->pet.signatureMove) << "no spontaneous move in a minute";
    // From the frame it starts to the frame it ends, the pet stands in the move's pose.
    const double x = w->pet.x;
    while (w->pet.signatureMove) {
        EXPECT_EQ(w->pet.state, PetState::idle(IdleAction::lookAround));
        EXPECT_EQ(w->pet.x, x);
        frame();
    }
    EXPECT_EQ(w->pet.state, PetState::walk);
}

TEST_F(SkinMoves, ASpiderCrossesThePlayAreaOnWebArcs) {
    useSkin(QStringLiteral("ragno"), R"({"locomotionStyle": "spider"})");
    w->pet.x = 300;
    w->beginSwing(Point(0, 0));
    EXPECT_TRUE(w->pet.spiderTraversing);
    EXPECT_EQ(h.log->texts(QStringLiteral("swing")), QStringList{QStringLiteral("spider-traverse dir=1")});
    // A 1000 pt tall play area: anchors 220 pt ahead and 400 pt above.
    EXPECT_DOUBLE_EQ(w->pet.swingAnchor.x, 300 + 220);
    EXPECT_DOUBLE_EQ(w->pet.swingAnchor.y, std::min(w->pet.y + 400, 1000 - 24.0));
    for (int i = 0; i < 60 * 40 && w->pet.state == PetState::swinging; ++i) frame();
    EXPECT_NE(w->pet.state, PetState::swinging);
    EXPECT_FALSE(w->pet.spiderTraversing);
    EXPECT_GT(w->pet.x, 300);
}

TEST_F(SkinMoves, ASpiderPerchesOnTheNearestWindowCornerOnAForcedBreak) {
    useSkin(QStringLiteral("ragno"), R"({"locomotionStyle": "spider"})");
    // The left corner sits 19.8 pt in from the window's edge.
    w->geometry.windowRects = {Rect(w->pet.x - 19.8 + 23, w->pet.y + 23 - 100, 300, 100)};
    w->rebuildSurfaces();
    // The corner 23 pt away on both axes: the pet settles at once.
    ASSERT_TRUE(w->triggerRelaxing(true));
    EXPECT_TRUE(w->pet.perching);
    EXPECT_EQ(w->pet.state, PetState::relaxing);
    EXPECT_EQ(h.log->texts(QStringLiteral("relax")), QStringList{QStringLiteral("spider-perch: seduto sull'angolo")});

    // 24 pt away: a jump first.
    h.placeOnGround();
    w->pet.setState(PetState::walk, 0);
    w->geometry.windowRects = {Rect(w->pet.x - 19.8 + 24, w->pet.y + 24 - 100, 300, 100)};
    w->rebuildSurfaces();
    ASSERT_TRUE(w->triggerRelaxing(true));
    EXPECT_EQ(w->pet.state, PetState::jump);
    EXPECT_TRUE(w->pet.pendingPerch);
}

TEST_F(Moves, TheGapBeforeTheNextPlayfulMoveCountsFromTheEndOfAHide) {
    ASSERT_TRUE(w->triggerHide(true));
    w->playful.lastPlayfulMoveAt = h.clock.now();
    // Hidden for four minutes, then found.
    for (int i = 0; i < 240; ++i) {
        h.clock.advance(1);
        w->updatePlayfulMoves(0.01);
    }
    w->pet.setState(PetState::walk, 0);
    // Four and a half minutes after coming out the pet has not played again, however often it rolls.
    int started = 0;
    for (int i = 0; i < 270; ++i) {
        h.clock.advance(1);
        w->playful.playfulMovesAccum = 45;
        w->updatePlayfulMoves(0.01);
        if (!w->pet.state.is(PetState::Kind::walk)) ++started;
        w->pet.setState(PetState::walk, 0);
    }
    EXPECT_EQ(started, 0);
    // Five minutes after the end it may.
    for (int i = 0; i < 200 && !started; ++i) {
        h.clock.advance(1);
        w->playful.playfulMovesAccum = 45;
        w->updatePlayfulMoves(0.01);
        if (!w->pet.state.is(PetState::Kind::walk)) ++started;
    }
    EXPECT_EQ(started, 1);
}
