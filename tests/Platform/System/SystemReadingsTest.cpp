/*
 * Feeds SystemReadings made-up proc and sys trees and compares what it parses with values worked
 * out by hand. These tests fill a QTemporaryDir through writeReadingFile, using the kernel's own
 * relative paths, and pass its path as the root, so the host's readings stay out of the result.
 * The last test passes no root: it compares the running machine with /usr/bin/free and
 * /proc/uptime, so it needs both and allows for drift between reads.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "Platform/System/SystemReadings.h"

namespace {

// Parent directories come first, since QFile creates a file but not the path to it. An existing
// file is truncated by the open, and the text is flushed when f is destroyed on return, so a later
// reading sees it whole. A failed ASSERT_TRUE leaves only this helper; the calling test goes on.
void writeReadingFile(const QString& root, const QString& rel, const QByteArray& text) {
    const QString path = root + QLatin1Char('/') + rel;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

}  // namespace

TEST(SystemReadings, FoldsProcStatIntoFourCounters) {
    QTemporaryDir root;
    // user nice system idle iowait irq softirq steal
    writeReadingFile(root.path(), "proc/stat", "cpu  100 5 40 800 20 3 2 1 0 0\ncpu0 1 2 3 4\n");
    // System is 40 + irq 3 + softirq 2 + steal 1 = 46, and idle is 800 + iowait 20 = 820. Only the
    // total row counts: adding cpu0 would make user 101.
    const auto t = SystemReadings::cpuTicks(root.path());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->user, 100u);
    EXPECT_EQ(t->nice, 5u);
    EXPECT_EQ(t->system, 46u);
    EXPECT_EQ(t->idle, 820u);
}

TEST(SystemReadings, MissingOrGarbledSourcesGiveNothing) {
    QTemporaryDir root;
    EXPECT_FALSE(SystemReadings::cpuTicks(root.path()));
    EXPECT_FALSE(SystemReadings::memory(root.path()));
    EXPECT_FALSE(SystemReadings::memoryPressureLevel(root.path()));
    EXPECT_FALSE(SystemReadings::powerSources(root.path()));
    EXPECT_FALSE(SystemReadings::uptimeSeconds(root.path()));
    // Files that exist but cannot be used must give nothing too, not zeros that look like a
    // reading.
    writeReadingFile(root.path(), "proc/stat", "cpu  x y z\n");
    writeReadingFile(root.path(), "proc/meminfo", "MemTotal: 1000 kB\n");  // no MemAvailable
    EXPECT_FALSE(SystemReadings::cpuTicks(root.path()));
    EXPECT_FALSE(SystemReadings::memory(root.path()));
}

TEST(SystemReadings, MemoryInUseIsTotalLessAvailable) {
    QTemporaryDir root;
    writeReadingFile(root.path(), "proc/meminfo",
                     "MemTotal:       16000000 kB\nMemFree:  1000 kB\nMemAvailable:    4000000 kB\n"
                     "SwapTotal: 2000 kB\nSwapFree: 500 kB\n");
    const auto m = SystemReadings::memory(root.path());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->totalBytes, 16000000ull * 1024);
    EXPECT_EQ(m->usedBytes, 12000000ull * 1024);
    EXPECT_EQ(m->swapTotalBytes - m->swapFreeBytes, 1500ull * 1024);
}

TEST(SystemReadings, PressureLevelsFromStallAverages) {
    // Between levels 2 and 4 only the avg10 figures differ, so those must decide the level.
    struct Case {
        const char* text;
        int level;
    };
    const Case cases[] = {
        {"some avg10=0.00 avg60=0.00 avg300=0.00 total=0\nfull avg10=0.00 avg60=0 avg300=0 total=0\n", 1},
        {"some avg10=12.50 avg60=1 avg300=0 total=9\nfull avg10=2.00 avg60=0 avg300=0 total=1\n", 2},
        {"some avg10=60.00 avg60=1 avg300=0 total=9\nfull avg10=30.00 avg60=0 avg300=0 total=1\n", 4},
    };
    for (const auto& c : cases) {
        QTemporaryDir root;
        writeReadingFile(root.path(), "proc/pressure/memory", c.text);
        EXPECT_EQ(SystemReadings::memoryPressureLevel(root.path()), c.level) << c.text;
    }
}

TEST(SystemReadings, PowerSuppliesByKindWithMainsState) {
    QTemporaryDir root;
    const QString ps = "sys/class/power_supply/";
    writeReadingFile(root.path(), ps + "AC/type", "Mains\n");
    writeReadingFile(root.path(), ps + "AC/online", "1\n");
    writeReadingFile(root.path(), ps + "BAT0/type", "Battery\n");
    writeReadingFile(root.path(), ps + "BAT0/energy_now", "40000000\n");
    writeReadingFile(root.path(), ps + "BAT0/energy_full", "50000000\n");
    writeReadingFile(root.path(), ps + "BAT0/status", "Discharging\n");
    // The type file says Battery here as well; the scope file is what sets this supply apart from
    // BAT0, which has none and comes out as InternalBattery.
    writeReadingFile(root.path(), ps + "hidpp_battery_0/type", "Battery\n");
    writeReadingFile(root.path(), ps + "hidpp_battery_0/scope", "Device\n");
    writeReadingFile(root.path(), ps + "hidpp_battery_0/capacity", "55\n");
    const auto list = SystemReadings::powerSources(root.path());
    ASSERT_TRUE(list);
    // Fatal, because the indexes below would run past a shorter list. They also rely on the order
    // AC, BAT0, hidpp_battery_0.
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0].type, "Mains");
    EXPECT_EQ((*list)[1].type, "InternalBattery");
    EXPECT_EQ((*list)[1].currentCapacity, 40000000);
    EXPECT_EQ((*list)[1].isCharging, false);
    // The mains adapter is online, so the battery reports mains power even while it says discharging.
    EXPECT_EQ((*list)[1].powerSourceState, "AC Power");
    EXPECT_EQ((*list)[2].type, "Device");
    // This supply gives only a percentage, so its 55 is measured against a full 100.
    EXPECT_EQ((*list)[2].maxCapacity, 100);
}

// The real machine, checked against its own tools within rounding.
TEST(SystemReadings, RealMemoryAndUptimeAgreeWithSystemTools) {
    const auto m = SystemReadings::memory();
    ASSERT_TRUE(m);
    QProcess free;
    free.start("/usr/bin/free", {"-b"});
    ASSERT_TRUE(free.waitForFinished(5000));
    const QStringList lines = QString::fromLocal8Bit(free.readAllStandardOutput()).split('\n');
    ASSERT_GE(lines.size(), 2);
    // Collapsing the column padding to single spaces gives fixed indexes in the memory row: 0 is
    // the label, 1 the total and 6 the available bytes.
    const QStringList mem = lines[1].simplified().split(' ');
    ASSERT_GE(mem.size(), 7);
    EXPECT_EQ(m->totalBytes, mem[1].toULongLong());
    const double available = mem[6].toDouble();
    EXPECT_NEAR(double(m->availableBytes), available, 256.0 * 1024 * 1024);  // memory moves between reads

    const auto up = SystemReadings::uptimeSeconds();
    ASSERT_TRUE(up);
    QFile f("/proc/uptime");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_NEAR(*up, f.readAll().split(' ').value(0).toDouble(), 5.0);
}
