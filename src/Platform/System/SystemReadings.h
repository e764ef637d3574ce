#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

// Raw load readings of this machine from /proc and /sys. Every reader takes the root folder ("/" in
// the program, a fixture tree in tests) and answers nothing when its source is missing or garbled,
// so a caller never mistakes a missing fact for a zero.
namespace SystemReadings {

// Cumulative processor ticks of the whole machine, folded into the four counters the load
// arithmetic needs: interrupts and steal count as system time, I/O wait as idle.
struct CpuTicks {
    uint32_t user = 0;
    uint32_t system = 0;
    uint32_t idle = 0;
    uint32_t nice = 0;
};
std::optional<CpuTicks> cpuTicks(const QString& root = QStringLiteral("/"));

// Physical memory: total and the part in use (total minus what the kernel says is available).
struct Memory {
    uint64_t totalBytes = 0;
    uint64_t usedBytes = 0;
    uint64_t availableBytes = 0;
    uint64_t swapTotalBytes = 0;
    uint64_t swapFreeBytes = 0;
};
std::optional<Memory> memory(const QString& root = QStringLiteral("/"));

// Memory pressure as a level: 1 normal, 2 warning, 4 critical, from the kernel's pressure-stall
// averages (/proc/pressure/memory). Nothing on a kernel without pressure accounting.
std::optional<int> memoryPressureLevel(const QString& root = QStringLiteral("/"));

// One power supply under /sys/class/power_supply, in name order.
struct PowerSource {
    QString name;
    // "InternalBattery" for a system battery, "UPS" for an uninterruptible supply, "Mains" for the
    // mains adapter, "Device" for a peripheral's battery (mouse, headset), else the kernel's type.
    QString type;
    std::optional<int> currentCapacity;  // percent, or energy/charge now
    std::optional<int> maxCapacity;      // 100, or energy/charge full
    std::optional<bool> isCharging;
    QString powerSourceState;            // "AC Power" on a mains supply that is online
};
// Nothing when the power-supply class folder cannot be read at all.
std::optional<std::vector<PowerSource>> powerSources(const QString& root = QStringLiteral("/"));

// Seconds since boot.
std::optional<double> uptimeSeconds(const QString& root = QStringLiteral("/"));

// The three load averages.
std::optional<std::vector<double>> loadAverages(const QString& root = QStringLiteral("/"));

}  // namespace SystemReadings
