#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "Core/World/Services/SystemMonitor.h"
#include "Platform/System/SystemReadings.h"

// The machine's load read from /proc and /sys under `root`. A reading that fails leaves its fields
// as they were, so a missing source never shows up as a zero.
class LinuxSystemMonitor final : public SystemMonitor {
public:
    explicit LinuxSystemMonitor(QString root = QStringLiteral("/")) : root_(std::move(root)) {}

    void sampleCPU() override;
    void sampleRAM() override;
    void sampleMemoryPressure() override;
    void sampleBattery() override;

    std::optional<SystemReadings::CpuTicks> prevCPU;

    // The arithmetic of each reading, apart from where the numbers come from.
    static std::optional<double> measuredCPU(const SystemReadings::CpuTicks& prev, const SystemReadings::CpuTicks& now);
    static double measuredRAM(double usedBytes, double totalBytes);
    static double pressurePercent(int level);
    void applyPowerSources(const std::optional<std::vector<SystemReadings::PowerSource>>& sources);

private:
    QString root_;
};
