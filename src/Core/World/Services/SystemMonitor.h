#pragma once

#include <optional>

// The machine's load as the pet feels it. Each sample runs synchronously on the caller's thread and
// never fails; percentages are 0 to 100.
class SystemMonitor {
public:
    virtual ~SystemMonitor() = default;
    virtual void sampleCPU() = 0;
    virtual void sampleRAM() = 0;
    virtual void sampleMemoryPressure() = 0;
    virtual void sampleBattery() = 0;

    // The four readings in their fixed order.
    void sample() {
        sampleCPU();
        sampleRAM();
        sampleMemoryPressure();
        sampleBattery();
    }

    double cpuPercent = 0;
    // False until two CPU readings gave a measure: before that 0 % means "not known yet".
    bool cpuMeasured = false;
    double ramPercent = 0;
    double memoryPressurePercent = 0;
    std::optional<double> batteryPercent;
    bool isCharging = false;
    bool isPlugged = false;
};

// Readings that stay at rest.
class QuietSystemMonitor final : public SystemMonitor {
public:
    void sampleCPU() override {}
    void sampleRAM() override {}
    void sampleMemoryPressure() override {}
    void sampleBattery() override {}
};
