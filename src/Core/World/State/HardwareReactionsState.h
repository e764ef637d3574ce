#pragma once

// Reactions to CPU load, memory, battery and heat. Media-clock seconds, 0 meaning never.
struct HardwareReactionsState {
    double sustainedHighCPUTime = 0;
    double lastExerciseTime = 0;
    double lastSplashTime = 0;
    double lastCollapseAt = 0;
    double lastDrinkAt = 0;
    double hotCPUSeconds = 0;
    double lastBatteryWarnAt = 0;
    double lastThermalLineAt = 0;
    bool batteryChargingSeenLow = false;
};
