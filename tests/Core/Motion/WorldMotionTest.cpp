/*
 * Drives a fake-backed world in 1/60 s frames and checks where the pet's own motion takes it. Each
 * test lays out windows with desktop(), which rebuilds the surfaces, then puts the pet down with
 * place(). A walking or idle pet must then be given a floor by hand, because place() leaves it
 * without one. The frames run through runWhile() or h.run(), and the resulting state, position and
 * surface are checked.
 */
#include <gtest/gtest.h>

#include "support/WorldFakes.h"

namespace {

struct WorldMotionTest : ::testing::Test {
    // Must stay above w, which is initialised from it.
    WorldHarness h;
    World& w = h.world();
    WorldMotionTest() { w.pet.bubble.reset(); }

    // Replaces the whole desktop: a call without a plan also clears an earlier one. Floors and
    // walls are read only after the rebuild, so call this before taking floors[0].
    void desktop(std::vector<Rect> windows, std::optional<GroundPlan> plan = std::nullopt) {
        w.geometry.windowRects = std::move(windows);
        w.geometry.groundPlan = plan;
        w.rebuildSurfaces();
    }
    // Orientation, facing and bounce count keep their old values; velocity is zeroed, so set any
    // speed afterwards.
    void place(double x, double y, PetState s) {
        w.pet.x = x;
        w.pet.y = y;
        w.pet.vx = 0;
        w.pet.vy = 0;
        w.pet.surface.reset();
        w.pet.setState(s, 0);
    }
    // Steps until the pet leaves `state` (or `limit` seconds pass); true when it left.
    bool runWhile(PetState state, double limit = 10) {
        for (double t = 0; t < limit; t += 1.0 / 60) {
            if (w.pet.state != state) return true;
            h.run(1.0 / 60);
        }
        // Catches a change made by the very last step, which the loop has no turn left to see.
        return w.pet.state != state;
    }
};

}  // namespace

TEST_F(WorldMotionTest, FallingPetLandsOnTheWindowTopBelowIt) {
    desktop({Rect(300, 100, 500, 400)});
    place(550, 800, PetState::fall);
    ASSERT_TRUE(runWhile(PetState::fall));
    EXPECT_EQ(w.pet.state, PetState::walk);
    // The window spans y 100 to 500, and the pet must rest on its top exactly, not within a
    // frame's travel of it.
    EXPECT_EQ(w.pet.y, 500);
    ASSERT_TRUE(w.pet.surface);
    EXPECT_EQ(w.pet.surface->y, 500);
    EXPECT_EQ(w.pet.bounceCount, 0);
}

TEST_F(WorldMotionTest, FallingPetBesideTheWindowsLandsOnTheGround) {
    desktop({Rect(300, 100, 500, 400)});
    place(1000, 800, PetState::fall);
    int bounces = 0;
    for (int i = 0; i < 600 && w.pet.state == PetState::fall; ++i) {
        // Rises are counted frame by frame, so the result doesn't depend on what the counter holds
        // once the pet walks.
        const int before = w.pet.bounceCount;
        h.run(1.0 / 60);
        if (w.pet.bounceCount > before) ++bounces;
    }
    EXPECT_EQ(w.pet.state, PetState::walk);
    EXPECT_EQ(w.pet.y, 0);
    EXPECT_GE(bounces, 1) << "an 800 pt drop hits hard";
    // Tells the ground from the window, whose right edge is at 800.
    EXPECT_EQ(w.pet.surface->xMax, 1440);
}

TEST_F(WorldMotionTest, WalkingTurnsAtTheEdgesOfThePlayArea) {
    desktop({});
    const double r = w.petBodyRadius();
    place(1440 - r - 1, 0, PetState::walk);
    w.pet.surface = w.geometry.floors[0];
    w.pet.facingRight = true;
    h.run(0.1);
    EXPECT_FALSE(w.pet.facingRight);
    EXPECT_LE(w.pet.x, 1440 - r);
    place(r + 1, 0, PetState::walk);
    w.pet.surface = w.geometry.floors[0];
    w.pet.facingRight = false;
    h.run(0.1);
    EXPECT_TRUE(w.pet.facingRight);
    EXPECT_GE(w.pet.x, r);
}

TEST_F(WorldMotionTest, WalkingIntoAWindowClimbsItAndStepsOntoItsTop) {
    desktop({Rect(600, 0, 300, 200)});
    // 20 pt short of the window's left edge. The window stands on the ground, so the walker meets
    // its side.
    place(580, 0, PetState::walk);
    w.pet.surface = w.geometry.floors[0];
    w.pet.facingRight = true;
    ASSERT_TRUE(runWhile(PetState::walk, 1));
    ASSERT_EQ(w.pet.state, PetState::climb(true));
    EXPECT_EQ(w.pet.x, 600);
    EXPECT_EQ(w.pet.wall->side, WallSide::left);
    ASSERT_TRUE(runWhile(PetState::climb(true), 5));
    EXPECT_EQ(w.pet.state, PetState::walk);
    EXPECT_EQ(w.pet.y, 200);
    EXPECT_NEAR(w.pet.x, 600 + 0.4 * w.petBodyRadius(), 1e-9);
}

TEST_F(WorldMotionTest, JumpUnderAWindowHangsFromItsBottom) {
    desktop({Rect(400, 300, 400, 300)});
    place(600, 0, PetState::jump);
    w.pet.vy = 900;
    ASSERT_TRUE(runWhile(PetState::jump, 2));
    EXPECT_EQ(w.pet.state, PetState::walk);
    EXPECT_EQ(w.pet.orientation, Orientation::ceiling);
    EXPECT_EQ(w.pet.y, 300);
    // Walking upside down off the end of the window drops it.
    w.pet.facingRight = true;
    // 1 pt inside the right end, 400 + 400 = 800, so a tenth of a second carries it past.
    w.pet.x = 799;
    h.run(0.1);
    EXPECT_EQ(w.pet.orientation, Orientation::floor);
}

TEST_F(WorldMotionTest, HopsOntoTheDockAndLandsOnItsTop) {
    const DockPlatform dock{400, 1000, 60, 0, 0, 1440};
    desktop({}, GroundPlan::dock(dock));
    place(300, 0, PetState::walk);
    w.pet.surface = w.geometry.floors[0];
    w.pet.facingRight = true;
    ASSERT_TRUE(runWhile(PetState::walk, 3));
    EXPECT_EQ(w.pet.state, PetState::jump);
    ASSERT_TRUE(runWhile(PetState::jump, 3));
    EXPECT_EQ(w.pet.state, PetState::walk);
    EXPECT_EQ(w.pet.y, 60);
    EXPECT_GE(w.pet.x, 400);
}

TEST_F(WorldMotionTest, PinnedWalkerStaysPut) {
    desktop({});
    h.home.defaults().setBool(QStringLiteral("space.pinned"), true);
    place(700, 0, PetState::walk);
    w.pet.surface = w.geometry.floors[0];
    h.run(2);
    EXPECT_EQ(w.pet.x, 700);
}

TEST_F(WorldMotionTest, IdlePetWalksWhenThePointerComesClose) {
    desktop({});
    place(700, 0, PetState::idle(IdleAction::sit));
    w.pet.surface = w.geometry.floors[0];
    // Long enough that the change after one frame can't come from the sit running out.
    w.pet.stateDuration = 5;
    w.geometry.mouseLocation = Point(760, 0);
    h.run(1.0 / 60);
    EXPECT_EQ(w.pet.state, PetState::walk);
}
