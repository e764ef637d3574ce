#include <cmath>

#include <gtest/gtest.h>

#include "Core/Motion/MotionPhysics.h"
#include "Core/Space/DockHopPhysics.h"
#include "support/ScriptedRandom.h"

using namespace MotionPhysics;

TEST(MotionPhysicsTest, WalkSpeedFollowsHungerEnergySkinAndCarrots) {
    struct Case {
        double hunger, energy, feel, moveScale;
        bool carrot;
        double speed;
    };
    const Case cases[] = {
        {50, 50, 1, 1, false, 75},         // not yet hungry
        {100, 50, 1, 1, false, 37.5},      // half speed when starving
        {80, 10, 1, 1, false, 31.5},       // hungry and tired
        {80, 10, 1, 1, true, 53.55},       // a carrot hurries it
        {80, 20, 1, 1, false, 52.5},       // 20 energy is not tired
        {0, 100, 1.2, 1.5, false, 135},    // the skin's feel and tuning
    };
    for (const auto& c : cases)
        EXPECT_NEAR(walkSpeed(c.hunger, c.energy, c.feel, c.moveScale, c.carrot), c.speed, 1e-9)
            << c.hunger << " " << c.energy;
    EXPECT_NEAR(walkSpeed(200, 50, 1, 1, false), 75 * 0.45, 1e-9) << "never below 45 %";
}

TEST(MotionPhysicsTest, FallingReachesTerminalSpeedAndNeverSkipsAFloor) {
    double y = 2000, vy = 0, t = 0;
    while (vy > -terminalFallSpeed) {
        const auto f = integrate(0, y, 0, vy, gravity, 0.01);
        y = f.y;
        vy = f.vy;
        t += 0.01;
    }
    EXPECT_NEAR(t, 950.0 / 1400, 0.011);
    EXPECT_EQ(integrate(0, y, 0, vy, gravity, 0.05).vy, -950) << "capped";

    // At terminal speed with the longest frame every floor between the two heights is found.
    const auto f = integrate(0, 150, 0, -950, gravity, 0.05);
    EXPECT_EQ(f.y, 102.5);
    for (double floorY = 102; floorY <= 150.5; floorY += 0.25) {
        const auto hit = highestFloorCrossed({{floorY, -10, 10}}, 150, f.y, f.x);
        ASSERT_TRUE(hit) << floorY;
    }
}

TEST(MotionPhysicsTest, HighestFloorCrossedWins) {
    const std::vector<Surface> floors{{100, 0, 500}, {120, 0, 500}, {120, 0, 500}, {130, 600, 700}, {90, 0, 500}};
    const auto hit = highestFloorCrossed(floors, 125, 95, 250);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->y, 120);
    EXPECT_FALSE(highestFloorCrossed(floors, 89, 50, 250)) << "all floors above the old foot";
    EXPECT_TRUE(highestFloorCrossed(floors, 99.6, 99, 250)) << "0.5 pt slack above";
}

TEST(MotionPhysicsTest, LandingBouncesOnlyHardImpactsAFewTimes) {
    const auto soft = landingImpact(100, -300, 0, false);
    EXPECT_FALSE(soft.bounces) << "exactly -300 lands";
    const auto hard = landingImpact(100, -301, 0, false);
    ASSERT_TRUE(hard.bounces);
    EXPECT_NEAR(hard.vy, 150.5, 1e-9);
    EXPECT_NEAR(hard.vx, 75, 1e-9);
    EXPECT_TRUE(landingImpact(0, -800, 2, false).bounces) << "third bounce";
    EXPECT_FALSE(landingImpact(0, -800, 3, false).bounces) << "the fourth hard impact lands";
    EXPECT_FALSE(landingImpact(0, -800, 0, true).bounces) << "spider and hero skins";
}

TEST(MotionPhysicsTest, TimeToGround) {
    EXPECT_EQ(timeToGround(0, 100, gravity), 0);
    EXPECT_EQ(timeToGround(-5, 0, gravity), 0);
    EXPECT_EQ(timeToGround(100, 0, 0), 0);
    EXPECT_NEAR(timeToGround(100, 0, gravity), std::sqrt(200.0 / 1400), 1e-12);
    EXPECT_LT(timeToGround(100, -300, gravity), timeToGround(100, 0, gravity));
    EXPECT_GT(timeToGround(100, 300, gravity), timeToGround(100, 0, gravity));
}

TEST(MotionPhysicsTest, SpiderLeapPlans) {
    // A low carrot far to the left: a short hop, chained quickly.
    const auto far = spiderLeap(500, 0, 200, 10);
    EXPECT_NEAR(far.vx, -260 / 0.62, 1e-9);
    EXPECT_EQ(far.vy, 470);
    EXPECT_EQ(far.cooldown, 0.04);
    // A near carrot: one high arc, then a rest.
    const auto near = spiderLeap(0, 0, 200, 0);
    EXPECT_NEAR(near.vx, 160, 1e-9);
    EXPECT_GE(near.vy, 820);
    EXPECT_EQ(near.cooldown, 1.6);
    // Aiming high enough raises the launch above its minimum: y(T) reaches the carrot.
    const auto high = spiderLeap(0, 0, 100, 500);
    const double t = 1.25;
    EXPECT_NEAR(high.vy * t - 700 * t * t, 500, 1e-9);
}

TEST(MotionPhysicsTest, ChargeJumpGoesSidewaysAtLeast230) {
    EXPECT_EQ(chargeJumpVx(0, true), 230);
    EXPECT_EQ(chargeJumpVx(0.5, false), -230);
    EXPECT_EQ(chargeJumpVx(-50, true), -230);
    EXPECT_EQ(chargeJumpVx(300, false), 300);
}

TEST(MotionPhysicsTest, FloorEndChoicesAndDockStepOff) {
    int walkOff = 0, jump = 0, climb = 0;
    for (int d = 0; d <= 9; ++d) {
        switch (floorEndChoice(d)) {
        case FloorEnd::walkOff: ++walkOff; break;
        case FloorEnd::jump: ++jump; break;
        case FloorEnd::climbDown: ++climb; break;
        }
    }
    EXPECT_EQ(walkOff, 3);
    EXPECT_EQ(jump, 2);
    EXPECT_EQ(climb, 5);

    // Off a Dock 60 pt high: 0.4 s in the air, 180 pt/s for a small pet, the clearance term for a sprite.
    EXPECT_NEAR(DockHopPhysics::stepOff(60, 20, gravity).vx, 180, 1e-9);
    EXPECT_NEAR(DockHopPhysics::stepOff(60, 33, gravity).vx, 1.05 * 33 / (260.0 / 1400), 1e-9);
    // The hop onto a Dock lands on its top: rises above it before reaching its side.
    const auto hop = DockHopPhysics::hop(60, 33, gravity);
    const double tRise = (hop.vy - std::sqrt(hop.vy * hop.vy - 2 * gravity * 60)) / gravity;
    EXPECT_LE(hop.vx * tRise, 33 + 1e-9);
}

TEST(MotionPhysicsTest, IdlePicksOnABusyMachineNeverSitOrYawn) {
    ScriptedRandom r({0.0, 0.5, 0.99, 0.7, 0.5});
    const auto a = pickIdle(r, true);
    EXPECT_EQ(a.action, IdleAction::lookAround);
    EXPECT_NEAR(a.duration, 2.25, 1e-9);
    EXPECT_EQ(pickIdle(r, true).action, IdleAction::stretch);
    const auto sit = pickIdle(r, false);
    EXPECT_EQ(sit.action, IdleAction::sit);
    EXPECT_NEAR(sit.duration, 4.0, 1e-9);
}
