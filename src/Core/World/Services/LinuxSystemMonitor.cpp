#include "Core/World/Services/LinuxSystemMonitor.h"

#include <cmath>

std::optional<double> LinuxSystemMonitor::measuredCPU(const SystemReadings::CpuTicks& prev,
                                                      const SystemReadings::CpuTicks& now) {
    // Unsigned differences survive a counter that wrapped between the two samples.
    const double user = double(uint32_t(now.user - prev.user));
    const double system = double(uint32_t(now.system - prev.system));
    const double idle = double(uint32_t(now.idle - prev.idle));
    const double nice = double(uint32_t(now.nice - prev.nice));
    const double busy = user + system + nice;
    const double total = busy + idle;
    if (total <= 0) return std::nullopt;
    return busy / total * 100.0;
}

double LinuxSystemMonitor::measuredRAM(double usedBytes, double totalBytes) {
    double v = usedBytes / totalBytes * 100.0;
    if (!std::isfinite(v) || v < 0) v = 0;
    return std::min(v, 100.0);
}

double LinuxSystemMonitor::pressurePercent(int level) {
    if (level == 4) return 95;
    if (level == 2) return 60;
    return 0;
}

void LinuxSystemMonitor::sampleCPU() {
    const auto now = SystemReadings::cpuTicks(root_);
    if (!now) return;
    if (prevCPU)
        if (const auto measured = measuredCPU(*prevCPU, *now)) {
            cpuPercent = 0.5 * *measured + 0.5 * cpuPercent;
            cpuMeasured = true;
        }
    prevCPU = *now;
}

void LinuxSystemMonitor::sampleRAM() {
    const auto mem = SystemReadings::memory(root_);
    if (!mem || mem->totalBytes == 0) return;
    ramPercent = 0.5 * measuredRAM(double(mem->usedBytes), double(mem->totalBytes)) + 0.5 * ramPercent;
}

void LinuxSystemMonitor::sampleMemoryPressure() {
    if (const auto level = SystemReadings::memoryPressureLevel(root_)) memoryPressurePercent = pressurePercent(*level);
}

void LinuxSystemMonitor::sampleBattery() { applyPowerSources(SystemReadings::powerSources(root_)); }

void LinuxSystemMonitor::applyPowerSources(const std::optional<std::vector<SystemReadings::PowerSource>>& sources) {
    if (!sources || sources->empty()) {
        batteryPercent.reset();
        isCharging = false;
        isPlugged = false;
        return;
    }
    const SystemReadings::PowerSource* battery = nullptr;
    for (const auto& s : *sources)
        if (s.type == QLatin1String("InternalBattery")) {
            battery = &s;
            break;
        }
    if (!battery) {
        batteryPercent.reset();
        isCharging = false;
        return;
    }
    if (battery->currentCapacity && battery->maxCapacity && *battery->maxCapacity >= 1)
        batteryPercent = double(*battery->currentCapacity) / double(*battery->maxCapacity) * 100.0;
    isCharging = battery->isCharging.value_or(false);
    isPlugged = isCharging || battery->powerSourceState == QLatin1String("AC Power");
}
