#include <gtest/gtest.h>

#include <set>

#include "support/WorldFakes.h"

namespace {

struct Hardware : ::testing::Test {
    WorldHarness h;
    World* w = nullptr;
    void SetUp() override {
        h.recordStages = false;
        w = &h.world();
        w->pet.bubble.reset();
        w->pet.bubbleQueue.clear();
        h.placeOnGround();
        w->geometry.mouseLocation = Point(5000, 5000);
        w->pet.setState(PetState::walk, 0);
    }
    // Runs the hardware updater alone, with the machine at `cpu`, for `seconds`.
    void feel(double cpu, double seconds, double dt = 0.05) {
        h.sysMon->cpuPercent = cpu;
        for (double t = 0; t < seconds - 1e-9; t += dt) {
            h.clock.advance(dt);
            w->updateHardwareReactions(dt);
        }
    }
};

}  // namespace

TEST_F(Hardware, ACpuAtItsLimitForTwelveSecondsCollapsesThePetUntilItCools) {
    feel(96, 11.95);
    EXPECT_EQ(w->pet.state, PetState::walk);
    feel(96, 0.1);
    EXPECT_EQ(w->pet.state, PetState::collapsed);
    feel(80, 10);
    EXPECT_EQ(w->pet.state, PetState::collapsed);
    feel(69, 0.1);
    EXPECT_NE(w->pet.state, PetState::collapsed);
}

TEST_F(Hardware, ALongCollapseEndsOnceAndThePetStaysUpUntilTheMachineIsHotAgain) {
    // Two minutes at the limit, then the load drops for a minute and a half.
    feel(100, 120);
    ASSERT_EQ(w->pet.state, PetState::collapsed);
    int collapses = 0, standUps = 0;
    const auto watch = [&](double cpu, double seconds) {
        h.sysMon->cpuPercent = cpu;
        for (double t = 0; t < seconds - 1e-9; t += 0.05) {
            const bool wasDown = w->pet.state == PetState::collapsed;
            h.clock.advance(0.05);
            w->updateHardwareReactions(0.05);
            // Up after the long hot spell, the pet drinks; its own stepper ends the drink in a walk.
            if (w->pet.state == PetState::drinking) w->pet.setState(PetState::walk, 0);
            const bool down = w->pet.state == PetState::collapsed;
            collapses += !wasDown && down;
            standUps += wasDown && !down;
        }
    };
    watch(30, 96);
    EXPECT_EQ(standUps, 1);
    EXPECT_EQ(collapses, 0);
    EXPECT_EQ(h.log->texts("hardware"), (QStringList{"collapsed: CPU al limite", "in piedi: la CPU è scesa"}));

    // Hot again: the usual twelve seconds at the limit, and not one less.
    watch(96, 11.9);
    EXPECT_EQ(collapses, 0);
    watch(96, 0.3);
    EXPECT_EQ(collapses, 1);
}

TEST_F(Hardware, AlternatingLoadNeverCollapses) {
    for (int i = 0; i < 30; ++i) {
        feel(96, 2);
        feel(90, 2);
    }
    EXPECT_NE(w->pet.state, PetState::collapsed);
}

TEST_F(Hardware, SwitchingReactionsOffGetsACollapsedPetUp) {
    feel(99, 13);
    ASSERT_EQ(w->pet.state, PetState::collapsed);
    h.home.defaults().setBool(QStringLiteral("HardwareReactions.enabled"), false);
    feel(99, 0.1);
    EXPECT_NE(w->pet.state, PetState::collapsed);
}

TEST_F(Hardware, AHotSpellEndsInADrinkAndTheNextNeedsTwoMinutes) {
    feel(90, 29.9);
    EXPECT_EQ(w->pet.state, PetState::walk);
    feel(90, 1.2);
    EXPECT_EQ(w->pet.state, PetState::drinking);
    EXPECT_DOUBLE_EQ(w->pet.stateDuration, 6);
    w->pet.setState(PetState::walk, 0);
    feel(90, 60);
    EXPECT_EQ(w->pet.state, PetState::walk);
    feel(90, 62);
    EXPECT_EQ(w->pet.state, PetState::drinking);
}

TEST_F(Hardware, AModerateLoadBringsExerciseRunningAndYoga) {
    std::set<PetState::Kind> seen;
    for (int round = 0; round < 40; ++round) {
        w->pet.setState(PetState::walk, 0);
        for (int i = 0; i < 60 * 60 && w->pet.state == PetState::walk; ++i) {
            h.sysMon->cpuPercent = 70;
            h.clock.advance(1.0 / 60);
            w->updateHardwareReactions(1.0 / 60);
        }
        seen.insert(w->pet.state.kind());
    }
    EXPECT_TRUE(seen.count(PetState::Kind::exercise));
    EXPECT_TRUE(seen.count(PetState::Kind::running));
    EXPECT_TRUE(seen.count(PetState::Kind::yoga));
    EXPECT_FALSE(seen.count(PetState::Kind::walk));
}

TEST_F(Hardware, FullMemoryMakesThePetPantWithinTwoSeconds) {
    h.sysMon->ramPercent = 91;
    feel(10, 2);
    EXPECT_NEAR(w->pet.pantIntensity, 1, 1e-9);
    h.sysMon->ramPercent = 89;
    feel(10, 1);
    EXPECT_NEAR(w->pet.pantIntensity, 0.5, 1e-9);
}

TEST_F(Hardware, ALowBatteryIsRemarkedRarelyAndChargingOnceAfterIt) {
    h.voice->on = false;
    h.sysMon->batteryPercent = 15;
    h.sysMon->isPlugged = false;
    QStringList lines;
    for (int i = 0; i < 20 * 60 * 10; ++i) {  // 20 minutes
        h.clock.advance(0.1);
        w->maybeSpeakHardwareLine(0.1);
        if (w->pet.bubble) {
            lines << w->pet.bubble->text;
            w->pet.bubble.reset();
        }
    }
    EXPECT_GE(lines.size(), 2);
    EXPECT_LE(lines.size(), 4);  // at most one per 300 s
    EXPECT_TRUE(w->hardware.batteryChargingSeenLow);

    // Plugged in: one charging line, then none.
    h.sysMon->isPlugged = true;
    h.sysMon->isCharging = true;
    h.sysMon->batteryPercent = 40;
    lines.clear();
    for (int i = 0; i < 30 * 60 * 10; ++i) {
        h.clock.advance(0.1);
        w->maybeSpeakHardwareLine(0.1);
        if (w->pet.bubble) {
            lines << w->pet.bubble->text;
            w->pet.bubble.reset();
        }
    }
    EXPECT_EQ(lines.size(), 1);
}

TEST_F(Hardware, SweatFollowsTheLoadAndVanishesWhenSwitchedOff) {
    h.sysMon->cpuPercent = 99;
    int born = 0;
    size_t before = 0;
    for (int i = 0; i < 60 * 60; ++i) {
        h.clock.advance(1.0 / 60);
        w->updateSweat(1.0 / 60);
        if (w->pet.sweatDrops.size() > before) ++born;
        before = w->pet.sweatDrops.size();
    }
    EXPECT_NEAR(born, 5.5 * 60, 60);
    h.sysMon->cpuPercent = 44;
    for (int i = 0; i < 120; ++i) w->updateSweat(1.0 / 60);
    EXPECT_TRUE(w->pet.sweatDrops.empty());  // none born, the last ones lived out
    h.sysMon->cpuPercent = 99;
    for (int i = 0; i < 30; ++i) w->updateSweat(1.0 / 60);
    h.home.defaults().setBool(QStringLiteral("HardwareReactions.enabled"), false);
    w->updateSweat(1.0 / 60);
    EXPECT_TRUE(w->pet.sweatDrops.empty());
}

TEST_F(Hardware, SleepAndBusyMachineMeetInAFullWorld) {
    // With the whole step running: a busy machine wakes a sleeping pet and makes it sweat.
    w->pet.setState(PetState::sleep, 20);
    h.sysMon->cpuPercent = 97;
    for (int i = 0; i < 60; ++i) {
        h.clock.advance(1.0 / 60);
        w->step(1.0 / 60);
    }
    EXPECT_NE(w->pet.state, PetState::sleep);
}
