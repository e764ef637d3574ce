#pragma once

#include <optional>

#include <QString>

// The machine's state as the pet tells a model about it: the monitor's readings plus what the pet
// itself went through lately.
struct HardwareSnapshot {
    double cpuPercent = 0;
    double ramPercent = 0;
    std::optional<double> batteryPercent;
    bool isCharging = false;
    bool isPlugged = false;
    double sustainedHighCPUSec = 0;
    bool recentlyCollapsed = false;
    bool recentlyDrank = false;

    bool operator==(const HardwareSnapshot&) const = default;

    // One Italian line: "CPU 12%, RAM 63%, batteria 80% (in carica)"; numbers truncated.
    QString contextLine() const;
};
