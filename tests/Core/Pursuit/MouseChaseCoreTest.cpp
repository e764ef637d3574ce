#include <gtest/gtest.h>

#include "Core/Pursuit/MouseChaseFSM.h"
#include "Core/Pursuit/MouseMotionTracker.h"
#include "Platform/Random.h"

namespace {
constexpr double kFrame = 1.0 / 60;
const Rect kScreen(0, 0, 1440, 900);
}  // namespace

TEST(MouseChaseFSM, ACatchSetsTheDeadlineFromItselfButNeverPastTheHardCap) {
    SeededRandom rng(3);
    struct Row {
        double catchAfter;  // seconds of chasing a pointer that flees, then it stops
        double wantDeadline;
    };
    for (const Row row : {Row{2, -1}, Row{40, 45}}) {
        MouseChaseFSM m(MouseChaseConfig::standard);
        m.start(30, ChasePoseSet::none(), true);
        Point pet(100, 100);
        for (double t = 0; t < row.catchAfter; t += kFrame) pet = m.step(kFrame, pet, {pet.x + 500, 100}, Rect(), 75, &rng).position;
        m.deadline = 1e9;  // keep the episode alive until the catch
        for (int i = 0; i < 600 && !m.caught; ++i) pet = m.step(kFrame, pet, {pet.x + 10, 100}, Rect(), 75, &rng).position;
        ASSERT_TRUE(m.caught) << row.catchAfter;
        const double want = row.wantDeadline < 0 ? m.episodeTime + 11 : row.wantDeadline;
        EXPECT_NEAR(m.deadline, want, 1e-9) << row.catchAfter;
    }
}

TEST(MouseChaseFSM, AStoppedMachineStandsStillAndReportsFinished) {
    MouseChaseFSM m(MouseChaseConfig::standard);
    const auto s = m.step(1, {5, 6}, {900, 900}, kScreen, 75);
    EXPECT_TRUE(s.finished);
    EXPECT_EQ(s.folder, "idle");
    EXPECT_EQ(s.position, Point(5, 6));
    EXPECT_EQ(m.episodeTime, 0);
    EXPECT_FALSE(s.bubble);
}

TEST(MouseChaseFSM, AnEmptyZoneLetsThePetCatchThePointerAnywhere) {
    SeededRandom rng(4);
    MouseChaseFSM m(MouseChaseConfig::standard);
    m.start(30, ChasePoseSet::none(), true);
    Point pet(0, 0);
    for (int i = 0; i < 60 * 20 && !m.caught; ++i) pet = m.step(kFrame, pet, {3000, -200}, Rect(), 300, &rng).position;
    EXPECT_TRUE(m.caught);
    EXPECT_EQ(m.phase, MouseChasePhase::groom);
}

TEST(MouseChasePhase, RawValuesRoundTripAndNothingElseParses) {
    for (auto p : {MouseChasePhase::off, MouseChasePhase::alert, MouseChasePhase::chase, MouseChasePhase::watch,
                   MouseChasePhase::groom, MouseChasePhase::nap})
        EXPECT_EQ(MouseChasePhases::fromRaw(MouseChasePhases::rawValue(p)), p);
    EXPECT_FALSE(MouseChasePhases::fromRaw("Alert"));
    EXPECT_FALSE(MouseChasePhases::fromRaw(""));
}

TEST(MouseMotionTracker, CompactionKeepsTheTravelOfTheWindow) {
    MouseMotionTracker t;
    // Ten seconds of steady movement: hundreds of samples go stale and are dropped in blocks.
    for (int i = 0; i < 600; ++i) t.sample({double(i) * 3, 0}, kFrame, 2, 2);
    EXPECT_LE(t.head, 257);
    EXPECT_NEAR(t.travel, 3 * 120, 3 + 1e-6) << "two seconds of 3 pt per frame";
    t.clear();
    EXPECT_EQ(t.travel, 0);
    EXPECT_FALSE(t.last);
    EXPECT_GT(t.clock, 9.9) << "clearing keeps the clock running";
}
