#include <gtest/gtest.h>

#include "Core/World/Services/LinuxSystemMonitor.h"

using SystemReadings::CpuTicks;
using SystemReadings::PowerSource;

TEST(LinuxSystemMonitor, CPUArithmetic) {
    // Idle ticks only: nothing busy.
    EXPECT_EQ(LinuxSystemMonitor::measuredCPU({10, 10, 10, 10}, {10, 10, 110, 10}), 0.0);
    // No tick moved: no measure, the smoothed value stays.
    EXPECT_FALSE(LinuxSystemMonitor::measuredCPU({10, 10, 10, 10}, {10, 10, 10, 10}));
    // A counter that wrapped past 2^32 still gives a small positive difference.
    const auto wrapped = LinuxSystemMonitor::measuredCPU({0xFFFFFFF0u, 0, 0, 0}, {0x10u, 0, 32, 0});
    ASSERT_TRUE(wrapped);
    EXPECT_DOUBLE_EQ(*wrapped, 50.0);
}

TEST(LinuxSystemMonitor, RAMAndPressureArithmetic) {
    EXPECT_DOUBLE_EQ(LinuxSystemMonitor::measuredRAM(50, 200), 25.0);
    EXPECT_DOUBLE_EQ(LinuxSystemMonitor::measuredRAM(300, 200), 100.0);
    EXPECT_DOUBLE_EQ(LinuxSystemMonitor::measuredRAM(-5, 200), 0.0);
    EXPECT_DOUBLE_EQ(LinuxSystemMonitor::measuredRAM(5, 0), 0.0);  // undefined counts as 0
    const std::pair<int, double> levels[] = {{1, 0}, {2, 60}, {3, 0}, {4, 95}};
    for (auto [level, pct] : levels) EXPECT_EQ(LinuxSystemMonitor::pressurePercent(level), pct) << level;
}

TEST(LinuxSystemMonitor, FirstRealSampleOnlySetsTheBaseline) {
    LinuxSystemMonitor mon;
    mon.sample();
    EXPECT_EQ(mon.cpuPercent, 0);
    EXPECT_TRUE(mon.prevCPU);
    EXPECT_GT(mon.ramPercent, 0);  // half the measured share on the first reading
    EXPECT_LE(mon.ramPercent, 50);
}

TEST(LinuxSystemMonitor, BatteryRules) {
    LinuxSystemMonitor mon;
    PowerSource bat{"BAT0", "InternalBattery", 40, 50, true, "Battery Power"};
    mon.applyPowerSources(std::vector{bat});
    EXPECT_DOUBLE_EQ(*mon.batteryPercent, 80.0);
    EXPECT_TRUE(mon.isCharging);
    EXPECT_TRUE(mon.isPlugged);  // charging implies mains whatever the state says

    // Unreadable capacity keeps the last percentage.
    PowerSource broken{"BAT0", "InternalBattery", 10, 0, false, "AC Power"};
    mon.applyPowerSources(std::vector{broken});
    EXPECT_DOUBLE_EQ(*mon.batteryPercent, 80.0);
    EXPECT_FALSE(mon.isCharging);
    EXPECT_TRUE(mon.isPlugged);

    // Only an uninterruptible supply: no battery, the mains flag as it was.
    PowerSource ups{"ups", "UPS", 90, 100, false, ""};
    mon.applyPowerSources(std::vector{ups});
    EXPECT_FALSE(mon.batteryPercent);
    EXPECT_TRUE(mon.isPlugged);

    // An empty list resets everything.
    mon.applyPowerSources(std::vector<PowerSource>{});
    EXPECT_FALSE(mon.batteryPercent);
    EXPECT_FALSE(mon.isPlugged);
}
