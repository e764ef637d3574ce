#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "support/WorldFakes.h"

namespace {

struct Toys : ::testing::Test {
    WorldHarness h;
    World* w = nullptr;
    void SetUp() override {
        h.recordStages = false;
        w = &h.world();
    }
    void tick(double dt) { h.clock.advance(dt); }
};

}  // namespace

TEST_F(Toys, ADieDroppedFromAHundredPointsBouncesAndSettlesOnItsFace) {
    DiceThrow d;
    d.size = 10;
    d.floorY = 0;
    d.y = 110;
    d.sides = 6;
    d.finalFace = 4;
    d.spinSpeed = 8;
    w->pet.diceThrows = {d};
    const double dt = 1.0 / 600;
    double t = 0;
    while (w->pet.diceThrows.front().bounces == 0) {
        tick(dt);
        w->updateDiceThrows(dt);
        t += dt;
    }
    // Free fall of 100 pt: about 0.38 s, hitting at about 529 pt/s, rebounding at 0.42 of it.
    EXPECT_NEAR(t, 0.378, 0.005);
    EXPECT_NEAR(w->pet.diceThrows.front().vy, 0.42 * 529, 4);
    while (!w->pet.diceThrows.front().settled) {
        tick(dt);
        w->updateDiceThrows(dt);
    }
    const DiceThrow& rest = w->pet.diceThrows.front();
    EXPECT_LE(rest.bounces, 3);
    EXPECT_EQ(rest.faceShown, 4);
    EXPECT_DOUBLE_EQ(rest.spin, 0);
    EXPECT_DOUBLE_EQ(rest.y, 10);
    // At rest it no longer flickers, and it goes 2.2 s after settling.
    for (int i = 0; i < 2100; ++i) {
        tick(0.001);
        w->updateDiceThrows(0.001);
        ASSERT_EQ(w->pet.diceThrows.size(), 1u);
        ASSERT_EQ(w->pet.diceThrows.front().faceShown, 4);
    }
    for (int i = 0; i < 200; ++i) {
        tick(0.001);
        w->updateDiceThrows(0.001);
    }
    EXPECT_TRUE(w->pet.diceThrows.empty());
}

TEST_F(Toys, ASlowImpactRestsAtOnceAndACoinShowsItsSide) {
    for (const bool heads : {true, false}) {
        CoinThrow c;
        c.size = 8;
        c.y = 8.5;
        c.vy = -100;  // 0.42 × ~101 < 50
        c.spinSpeed = 20;
        c.isHeads = heads;
        w->pet.coinThrow = c;
        for (int i = 0; i < 10 && !w->pet.coinThrow->settled; ++i) {
            tick(0.001);
            w->updateCoinThrow(0.001);
        }
        ASSERT_TRUE(w->pet.coinThrow);
        EXPECT_TRUE(w->pet.coinThrow->settled);
        EXPECT_EQ(w->pet.coinThrow->bounces, 1);
        EXPECT_DOUBLE_EQ(w->pet.coinThrow->spin, heads ? 0 : std::numbers::pi);
        tick(2.21);
        w->updateCoinThrow(0.001);
        EXPECT_FALSE(w->pet.coinThrow);
    }
}

TEST_F(Toys, AThoughtNumberFlickersThenShowsItsValueForAWhile) {
    ThoughtNumber n;
    n.startTime = h.clock.now();
    n.low = 1;
    n.high = 10;
    n.current = 1;
    n.finalValue = 7;
    w->pet.thoughtNumber = n;
    int changes = 0;
    std::set<int> seen;
    for (int i = 0; i < 160; ++i) {  // 1.6 s
        const double before = w->pet.thoughtNumber->tickAccum;
        w->updateThoughtNumber(0.01);
        tick(0.01);
        if (w->pet.thoughtNumber->tickAccum < before || (before > 0 && w->pet.thoughtNumber->tickAccum == 0)) ++changes;
        seen.insert(w->pet.thoughtNumber->current);
        ASSERT_GE(w->pet.thoughtNumber->current, 1);
        ASSERT_LE(w->pet.thoughtNumber->current, 10);
    }
    EXPECT_GE(changes, 17);
    EXPECT_LE(changes, 21);
    EXPECT_GE(seen.size(), 4u);
    tick(0.001);
    w->updateThoughtNumber(0.01);
    ASSERT_TRUE(w->pet.thoughtNumber->settled);
    EXPECT_EQ(w->pet.thoughtNumber->current, 7);
    tick(2.19);
    w->updateThoughtNumber(0.01);
    EXPECT_TRUE(w->pet.thoughtNumber);
    tick(0.02);
    w->updateThoughtNumber(0.01);
    EXPECT_FALSE(w->pet.thoughtNumber);
}
