#include <gtest/gtest.h>

#include "Core/Pursuit/CarrotChaseProbe.h"

using namespace CarrotChaseProbe;

namespace {
Params carrot(double carrotX, double startX, double seconds) {
    Params p;
    p.carrotX = carrotX;
    p.startX = startX;
    p.maxSeconds = seconds;
    return p;
}
}  // namespace

TEST(CarrotChaseProbe, ACarrotBeyondTheEdgeExhaustsThePetEverySixteenSeconds) {
    const Result r = simulate(carrot(1700, 1480, 90));
    ASSERT_EQ(r.exhaustionTimestamps.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(r.exhaustionTimestamps[i], 2.33 + 16.0 * double(i), 0.005) << i;
    EXPECT_FALSE(r.pickedUp);
}

TEST(CarrotChaseProbe, EdgeCasesOfTheModel) {
    Params reachable = carrot(1640, 840, 60);
    reachable.radius = 16;
    const Result a = simulate(reachable);
    EXPECT_TRUE(a.pickedUp);
    EXPECT_NEAR(*a.pickedUpAtSec, 6.08, 0.005);

    Params noBudget = carrot(100, 50, 0.001);
    const Result b = simulate(noBudget);
    EXPECT_EQ(b.ticks, 0);
    EXPECT_EQ(b.minDistToCarrot, std::numeric_limits<double>::max());

    Params failFast = carrot(1781, 1780, 20);
    failFast.carrotIsHigh = failFast.proactiveFailFast = true;
    failFast.hasReachPlanForHighCarrot = false;
    const Result c = simulate(failFast);
    EXPECT_EQ(c.ticks, 0);
    EXPECT_EQ(c.blacklistActivatedAtSec, 0.8);

    Params blacklisting = carrot(226, 227, 45);
    blacklisting.unreachableInY = blacklisting.blacklistEnabled = true;
    blacklisting.blacklistMinutes = 0.1;
    const Result d = simulate(blacklisting);
    ASSERT_EQ(d.exhaustionTimestamps.size(), 3u);
    EXPECT_NEAR(d.exhaustionTimestamps[2], 39.02, 0.005);
    EXPECT_NEAR(*d.blacklistExpiredAtSec, 23.03, 0.005);
    EXPECT_GT(d.flipsAfterBlacklistExpired, 0);
}

TEST(CarrotChaseProbe, JumpPlanNeverExceedsItsCap) {
    const auto plan = jumpPlanAfterFix(240, 200, 240, 350, 820, 20);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->vy, 820);
    EXPECT_NEAR(plan->tApex, 0.586, 0.0005);
    EXPECT_FALSE(jumpPlanAfterFix(0, 0, 240, 350, 820, 20));
    EXPECT_FALSE(jumpPlanAfterFix(100, 400, 240, 350, 820, 20));
}

TEST(CarrotChaseProbe, TheReportIsTheSameOnEveryRun) {
    const QString first = report();
    EXPECT_EQ(first, report());
    EXPECT_TRUE(first.startsWith("=== CarrotChaseProbe"));
    EXPECT_TRUE(first.endsWith("=== fine probe ===\n"));
    EXPECT_TRUE(first.contains("overflow=+11px oltre gameBounds.maxX → MAI raggiunta (irraggiungibile)"));
    EXPECT_TRUE(first.contains("overflow=+10px oltre gameBounds.maxX → RAGGIUNTA"));
    EXPECT_FALSE(first.contains("REGRESSIONE"));
}
