#include <gtest/gtest.h>

#include <QSignalSpy>

#include "App/FrameTimer.h"
#include "support/FakeClock.h"


TEST(FrameTimer, SwitchesRateOnlyWhenVisibilityChanges) {
    FakeClock clock;
    FrameTimer timer(clock);
    timer.scheduleTick(FrameTimer::kVisibleInterval);

    timer.setScreenLocked(true);
    EXPECT_TRUE(timer.lowPowerTicking());
    EXPECT_DOUBLE_EQ(timer.interval(), 1.0);
    timer.setDisplaySleeping(true);
    timer.setDisplaySleeping(false);  // still locked
    EXPECT_TRUE(timer.lowPowerTicking());
    timer.setScreenLocked(false);
    EXPECT_FALSE(timer.lowPowerTicking());
    EXPECT_NEAR(timer.interval(), 1.0 / 60, 1e-9);
    timer.setPetWindowOccluded(true);
    EXPECT_TRUE(timer.lowPowerTicking());
    timer.setSessionInactive(true);
    timer.setPetWindowOccluded(false);
    EXPECT_TRUE(timer.lowPowerTicking());
}

TEST(FrameTimer, SlowTicksCreditTheUnsimulatedTime) {
    FakeClock clock;
    FrameTimer timer(clock);
    std::vector<FrameTimer::Tick> ticks;
    QObject::connect(&timer, &FrameTimer::ticked, [&](const FrameTimer::Tick& t) { ticks.push_back(t); });

    clock.advance(1.0 / 60);
    timer.tick();  // visible: nothing credited
    clock.advance(5.0);
    timer.setScreenLocked(true);  // the slow rate measures from the switch
    clock.advance(1.0);
    timer.tick();
    clock.advance(0.03);
    timer.tick();  // faster than the view's share: never negative
    clock.advance(2.0);
    timer.setScreenLocked(false);
    clock.advance(1.0 / 60);
    timer.tick();

    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_DOUBLE_EQ(ticks[0].backgroundCredit, 0);
    EXPECT_NEAR(ticks[1].backgroundCredit, 0.95, 1e-9);
    EXPECT_DOUBLE_EQ(ticks[2].backgroundCredit, 0);
    EXPECT_DOUBLE_EQ(ticks[3].backgroundCredit, 0);
    EXPECT_EQ(ticks[3].count, 4);
}

TEST(FrameTimer, RefreshesWindowsEveryTenthTick) {
    FakeClock clock;
    FrameTimer timer(clock);
    std::vector<qint64> refreshed;
    QObject::connect(&timer, &FrameTimer::ticked, [&](const FrameTimer::Tick& t) {
        if (t.refreshWindows) refreshed.push_back(t.count);
    });
    for (int i = 0; i < 25; ++i) timer.tick();
    EXPECT_EQ(refreshed, (std::vector<qint64>{10, 20}));
}

TEST(FrameTimer, CalmPetTicksAtItsRedrawPaceOnlyWhileVisible) {
    FakeClock clock;
    FrameTimer timer(clock);
    timer.scheduleTick(FrameTimer::kVisibleInterval);
    timer.setPetCalm(true);
    EXPECT_TRUE(timer.calmPaced());
    EXPECT_DOUBLE_EQ(timer.interval(), FrameTimer::kCalmInterval);
    timer.setPetPace(FrameTimer::Pace::inPlace);
    EXPECT_FALSE(timer.calmPaced());
    EXPECT_NEAR(timer.interval(), 1.0 / 15, 1e-9);
    timer.setPetPace(FrameTimer::Pace::hidingScene);
    EXPECT_NEAR(timer.interval(), 1.0 / 30, 1e-9);
    timer.setPetPace(FrameTimer::Pace::hidingStill);
    EXPECT_FALSE(timer.calmPaced());
    EXPECT_DOUBLE_EQ(timer.interval(), FrameTimer::kCalmInterval);
    timer.setPetPace(FrameTimer::Pace::calm);
    timer.setScreenLocked(true);
    EXPECT_FALSE(timer.calmPaced());
    EXPECT_DOUBLE_EQ(timer.interval(), 1.0);
    timer.setPetCalm(false);
    timer.setPetCalm(true);
    EXPECT_DOUBLE_EQ(timer.interval(), 1.0);  // the slow mode wins
    timer.setPetPace(FrameTimer::Pace::inPlace);
    EXPECT_DOUBLE_EQ(timer.interval(), 1.0);
    timer.setPetPace(FrameTimer::Pace::calm);
    timer.setScreenLocked(false);
    EXPECT_DOUBLE_EQ(timer.interval(), FrameTimer::kCalmInterval);
    timer.setPetCalm(false);
    EXPECT_FALSE(timer.calmPaced());
    EXPECT_NEAR(timer.interval(), 1.0 / 60, 1e-9);
}
