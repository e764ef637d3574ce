#include <gtest/gtest.h>

#include "support/WorldFakes.h"

namespace {

const std::vector<std::string> updaters{
    "updateZParticles", "updateBubble", "updateHardwareReactions", "updateSweat", "updateLogSnack",
    "updateWindowJump", "updateWindowPeek", "updateIdleness", "updateClipboardPeek", "updateAmbientWatch",
    "updateCarrots", "updateCalendarAlerts", "updateRealWorldAwareness", "updateKaomojiBubbles",
    "updatePlayfulMoves", "updateToySpontaneous", "updateDiceThrows", "updateCoinThrow",
    "updateThoughtNumber", "updateRelaxAutoTrigger", "updatePinAnchor"};

std::vector<std::string> frame(const std::vector<std::string>& middle, bool gameMode = false) {
    std::vector<std::string> out{"updateLookTarget", "updateStats", "tickSpontaneous", "updateMood",
                                 "maybeTriggerSpontaneousSignature", "updateMouseChase", "updateLaserToy",
                                 "updateCameo"};
    out.insert(out.end(), middle.begin(), middle.end());
    out.insert(out.end(), updaters.begin(), updaters.end());
    if (gameMode) out.push_back("tickGameMode");
    out.push_back("drainQueuedChat");
    return out;
}

struct StepFixture : ::testing::Test {
    WorldHarness h;
    World& w = h.world();
    StepFixture() {
        w.pet.bubble.reset();  // the first-start greeting
        h.placeOnGround();
    }
    void stepOnce(double dt = 1.0 / 60) {
        h.trace.stages.clear();
        h.clock.advance(dt);
        w.step(dt);
    }
};

}  // namespace

TEST_F(StepFixture, RunsItsStagesInTheirFixedOrder) {
    const std::vector<std::pair<PetState, std::string>> steppers{
        {PetState::walk, "stepWalk"},
        {PetState::fall, "stepFall"},
        {PetState::climb(true), "stepClimb"},
        {PetState::idle(IdleAction::sit), "stepIdle"},
        {PetState::sleep, "stepSleep"},
        {PetState::carried, "stepCarried"},
        {PetState::relaxing, "stepRelaxing"},
        {PetState::sageAscension, "stepSageAscension"},
    };
    for (const auto& [state, stepper] : steppers) {
        w.pet.setState(state, 0);
        stepOnce();
        EXPECT_EQ(h.trace.stages, frame({stepper})) << stepper;
    }
    w.pet.setState(PetState::hiding, 0);
    w.pet.hidingIsWindowPeek = true;
    stepOnce();
    EXPECT_EQ(h.trace.stages, frame({"stepWindowPeekHiding"}));

    // Game mode ticks after the updaters; a ducking pet in game mode is moved by no stepper.
    w.game.gameModeActive = true;
    w.pet.setState(PetState::walk, 0);
    stepOnce();
    EXPECT_EQ(h.trace.stages, frame({"stepWalk"}, true));
    w.pet.ducking = true;
    stepOnce();
    EXPECT_EQ(h.trace.stages, frame({}, true));
}

TEST_F(StepFixture, PetClocksAdvanceEveryFrame) {
    w.pet.setState(PetState::walk, 0);
    stepOnce(0.05);
    EXPECT_DOUBLE_EQ(w.pet.walkPhase, 0.45);
    EXPECT_DOUBLE_EQ(w.pet.idleBlink, 0.05);
    EXPECT_DOUBLE_EQ(w.pet.stateTimer, 0.05);
}

TEST_F(StepFixture, SignatureMoveOwnsTheFrameUntilItEnds) {
    w.pet.setState(PetState::idle(IdleAction::lookAround), 0);
    w.pet.bubble = SpeechBubble{"vecchio", h.clock.now() - 100, 1, false};
    w.pet.signatureMove = QStringLiteral("kamehameha");
    w.pet.signatureMoveStart = h.clock.now();
    w.pet.signatureMoveDuration = 0.5;
    w.pet.vx = 30;
    stepOnce(0.1);
    const std::vector<std::string> playing{"updateLookTarget", "updateStats", "tickSpontaneous", "updateMood",
                                           "stepSignatureMotion"};
    EXPECT_EQ(h.trace.stages, playing);
    EXPECT_EQ(w.pet.vx, 0);
    EXPECT_TRUE(w.pet.bubble);  // no updater ran, so the stale bubble is still there

    h.clock.advance(0.5);
    stepOnce(0.1);  // the frame the move ends on still runs no updater
    EXPECT_EQ(h.trace.stages, playing);
    EXPECT_FALSE(w.pet.signatureMove);
    EXPECT_EQ(w.pet.state, PetState::walk);
    EXPECT_TRUE(w.pet.bubble);

    stepOnce();
    EXPECT_FALSE(w.pet.bubble);
}

TEST_F(StepFixture, SignatureMoveWithFallAfterDropsThePet) {
    w.pet.setState(PetState::idle(IdleAction::sit), 0);
    w.pet.surface = Surface{0, 0, 100, Orientation::floor};
    w.pet.signatureMove = QStringLiteral("salto");
    w.pet.signatureMoveStart = h.clock.now() - 1;
    w.pet.signatureMoveDuration = 0.5;
    w.pet.signatureFallAfter = true;
    stepOnce();
    EXPECT_EQ(w.pet.state, PetState::fall);
    EXPECT_FALSE(w.pet.surface);
    EXPECT_FALSE(w.pet.signatureFallAfter);
}

TEST_F(StepFixture, SignatureMoveGivesWayToCarryingAndArrowKeys) {
    // Carried: the move is dropped and the pet is stepped as carried in the same frame.
    w.pet.setState(PetState::carried, 0);
    w.pet.signatureMove = QStringLiteral("danza");
    w.pet.signatureMoveStart = h.clock.now();
    w.pet.signatureMoveDuration = 5;
    stepOnce();
    EXPECT_FALSE(w.pet.signatureMove);
    EXPECT_EQ(h.trace.stages, frame({"stepCarried"}));

    // An arrow key in game mode: the pet walks at once, without its bubble.
    w.game.gameModeActive = true;
    w.game.gameKeysDown = {124};
    w.pet.setState(PetState::idle(IdleAction::sit), 0);
    w.pet.showBubble("guarda!", 5, false);
    w.pet.signatureMove = QStringLiteral("danza");
    w.pet.signatureMoveStart = h.clock.now();
    w.pet.signatureMoveDuration = 5;
    stepOnce();
    EXPECT_FALSE(w.pet.signatureMove);
    EXPECT_FALSE(w.pet.bubble);
    EXPECT_EQ(h.trace.stages, frame({"stepWalk"}, true));

    // Any other key leaves the move playing.
    w.game.gameKeysDown = {49};
    w.pet.signatureMove = QStringLiteral("danza");
    stepOnce();
    EXPECT_TRUE(w.pet.signatureMove);
}

TEST_F(StepFixture, DrinkingEndsOnTimeAndCollapseOnlyAfterACarrotChase) {
    w.pet.setState(PetState::drinking, 2.0);
    w.pet.perching = true;
    w.pet.stateTimer = 1.95;
    stepOnce(0.04);
    EXPECT_EQ(w.pet.state, PetState::drinking);
    stepOnce(0.02);
    EXPECT_EQ(w.pet.state, PetState::walk);
    EXPECT_EQ(w.pet.stateTimer, 0);
    EXPECT_FALSE(w.pet.perching);

    // Not from a carrot chase: the hardware reactions own it, and keep it down while the CPU is hot.
    h.sysMon->cpuPercent = 99;
    w.pet.setState(PetState::collapsed, 1.0);
    h.run(3);
    EXPECT_EQ(w.pet.state, PetState::collapsed);
    w.pet.exhaustedFromCarrot = true;
    stepOnce();
    EXPECT_FALSE(w.pet.exhaustedFromCarrot);
}

TEST_F(StepFixture, NeedsMoveByStateGroup) {
    struct Case {
        PetState state;
        double hungerPerSec, energyPerSec;
    };
    const Case cases[] = {
        {PetState::walk, 0.07, -0.1},
        {PetState::climb(false), 0.07, -0.1},
        {PetState::idle(IdleAction::yawn), 0.04, 0},
        {PetState::eat, 0.04, 0},
        {PetState::sleep, 0.04, 1.2},
    };
    for (const auto& c : cases) {
        w.pet.stats.hunger = 20;
        w.pet.stats.energy = 50;
        w.pet.stats.happiness = 50;
        w.pet.setState(c.state, 1e9);
        for (int i = 0; i < 100; ++i) w.updateStats(0.1);
        const auto name = c.state.debugName().toStdString();
        EXPECT_NEAR(w.pet.stats.hunger, 20 + 10 * c.hungerPerSec, 1e-9) << name;
        EXPECT_NEAR(w.pet.stats.energy, 50 + 10 * c.energyPerSec, 1e-9) << name;
        EXPECT_NEAR(w.pet.stats.happiness, 49.8, 1e-9) << name;
    }
    // Bounds hold.
    w.pet.stats.hunger = 99.99;
    w.pet.stats.happiness = 0.001;
    w.pet.setState(PetState::walk, 0);
    w.pet.stats.energy = 0.001;
    w.updateStats(1);
    EXPECT_EQ(w.pet.stats.hunger, 100);
    EXPECT_EQ(w.pet.stats.energy, 0);
    EXPECT_EQ(w.pet.stats.happiness, 0);
}

TEST_F(StepFixture, HungryPetNotifiesAboutOnceAMinute) {
    w.pet.setState(PetState::idle(IdleAction::sit), 1e9);
    w.pet.stats.hunger = 85.0;  // at the threshold: no streak yet
    w.updateStats(0.1);
    EXPECT_EQ(w.hungerHighStreak, 0);

    w.pet.stats.hunger = 85.1;
    for (int i = 0; i < 610; ++i) w.updateStats(0.1);
    EXPECT_EQ(h.notifier->hunger, QStringList{"Tarbik"});
    EXPECT_LE(w.hungerHighStreak, 1.0 + 1e-9);  // restarted
}

TEST_F(StepFixture, LookTargetFollowsStateAndPointer) {
    w.pet.x = 500;
    w.pet.y = 100;
    w.geometry.mouseLocation = Point(510, 120);

    w.pet.setState(PetState::sleep, 0);
    w.updateLookTarget();
    EXPECT_FALSE(w.pet.lookTarget);

    w.pet.setState(PetState::thinking, 0);
    w.updateLookTarget();
    EXPECT_EQ(w.pet.lookTarget, Point(500, 320));

    w.pet.setState(PetState::carried, 0);
    w.geometry.mouseLocation = Point(1400, 800);
    w.updateLookTarget();
    EXPECT_EQ(w.pet.lookTarget, Point(1400, 800));

    w.pet.setState(PetState::alert, 0);
    w.pet.alertTarget = Point(3, 4);
    w.updateLookTarget();
    EXPECT_EQ(w.pet.lookTarget, Point(3, 4));

    // Free states look at a pointer within 260 pt of the head, which is r above the feet.
    w.pet.setState(PetState::walk, 0);
    const double r = w.pet.stats.stageRadius();
    w.geometry.mouseLocation = Point(500, 100 + r + 259);
    w.updateLookTarget();
    EXPECT_EQ(w.pet.lookTarget, w.geometry.mouseLocation);
    w.geometry.mouseLocation = Point(500, 100 + r + 261);
    w.updateLookTarget();
    EXPECT_FALSE(w.pet.lookTarget);
    // Upside down under a ceiling the head is below the feet.
    w.pet.orientation = Orientation::ceiling;
    w.geometry.mouseLocation = Point(500, 100 - r - 259);
    w.updateLookTarget();
    EXPECT_TRUE(w.pet.lookTarget);
}

TEST_F(StepFixture, MoodChangeIsLoggedOnceAndTheZeroBrainKeptCurrent) {
    w.pet.stats.carrots = 4;
    w.pet.stats.affinity = 45;  // 4.5 rounds away from zero
    w.pet.stats.happiness = 50;  // fed, rested and neither glad nor sad: serene
    // The zero brain starts "sereno": a serene first frame has nothing to log.
    stepOnce();
    EXPECT_TRUE(h.log->texts("mood-change").isEmpty());
    w.services().router->updateZero([](ModelRouter::ZeroBrainView& z) { z.moodWord = QStringLiteral("triste"); });
    stepOnce();
    stepOnce();
    EXPECT_EQ(h.log->texts("mood-change"), QStringList{"triste → sereno"});
    const auto zero = w.services().router->zero();
    EXPECT_EQ(zero.moodWord, "sereno");
    EXPECT_EQ(zero.carrotCount, 4);
    EXPECT_EQ(zero.affinityScale, 5);
}

TEST_F(StepFixture, WindowJumpCommentIsSaidOnLanding) {
    w.pet.windowJumpComment = QStringLiteral("hop!");
    w.pet.setState(PetState::jump, 0);
    w.pet.vy = 500;  // still in the air after one frame
    w.pet.bubble.reset();
    stepOnce();
    EXPECT_TRUE(w.pet.windowJumpComment);
    w.pet.setState(PetState::walk, 0);
    stepOnce();
    EXPECT_FALSE(w.pet.windowJumpComment);
    ASSERT_TRUE(w.pet.bubble);
    EXPECT_EQ(w.pet.bubble->text, "hop!");
    EXPECT_TRUE(w.pet.bubble->isSpontaneous);
    EXPECT_EQ(h.voice->spoken, QStringList{"hop!"});
}

TEST_F(StepFixture, CooldownsRunDown) {
    w.motion.bonkCooldown = 0.01;
    w.carrotChase.carrotExhaustCooldown = 1;
    stepOnce(0.05);
    EXPECT_LT(w.motion.bonkCooldown, 0);
    EXPECT_DOUBLE_EQ(w.carrotChase.carrotExhaustCooldown, 0.95);
    stepOnce(0.05);
    EXPECT_NEAR(w.motion.bonkCooldown, -0.04, 1e-12);  // not lowered further once below 0
}

TEST(WorldRun, MinutesOfSimulationSaveOnlyWhenSomethingChanged) {
    WorldHarness h;
    World& w = h.world();
    h.run(5 * 60);
    EXPECT_TRUE(w.statsDirty);
    EXPECT_NEAR(w.pet.stats.age, 300, 1e-6);
    EXPECT_GT(w.pet.stats.hunger, 30);

    EXPECT_TRUE(w.saveStatsIfDirty());
    EXPECT_EQ(h.stats->saves, 1);
    EXPECT_FALSE(w.statsDirty);
    EXPECT_FALSE(w.saveStatsIfDirty());
    EXPECT_EQ(h.stats->saves, 1);

    // Quitting always writes, stamping the time of the run.
    h.clock.advance(30);
    w.flushStatsNow();
    EXPECT_EQ(h.stats->saves, 2);
    EXPECT_EQ(h.stats->saved->lastRunAt, h.clock.wallNow());
    EXPECT_EQ(*h.stats->saved, w.pet.stats);
}

TEST(WorldRun, VoiceIsVetoedWhileThinkingAndGetsTheSpeechKey) {
    WorldHarness h;
    LLMSettings settings;
    settings.googleTTSApiKey = QString();  // empty: the cloud model's key serves
    settings.geminiApiKey = QStringLiteral("g-key");
    h.router = std::make_shared<LLMRouter>(settings, LLMRouterBackends{}, &h.home.defaults(), &h.clock);
    World& w = h.world();
    ASSERT_TRUE(h.voice->keys);
    EXPECT_EQ(h.voice->keys(), QString("g-key"));
    ASSERT_TRUE(h.voice->suppress);
    w.pet.setState(PetState::thinking, 0);
    EXPECT_TRUE(h.voice->suppress());
    w.pet.setState(PetState::walk, 0);
    EXPECT_FALSE(h.voice->suppress());
    auto suppress = h.voice->suppress;
    h.reset();
    EXPECT_FALSE(suppress());  // the world is gone
    EXPECT_FALSE(h.voice->keys());
}
