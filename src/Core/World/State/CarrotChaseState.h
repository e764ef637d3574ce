#pragma once

#include <limits>
#include <map>
#include <optional>

#include <QDateTime>

// The carrot chase loop and the carrots given up as unreachable (keyed by spawn time).
struct CarrotChaseState {
    double chaseTargetX = std::numeric_limits<double>::quiet_NaN();
    int chaseFlipCount = 0;
    double chaseFlipWindow = 0;
    double chaseFlipDebounce = 0;
    double carrotExhaustCooldown = 0;
    static constexpr int chaseFlipThreshold = 6;
    static constexpr double chaseFlipWindowSec = 3.0;
    std::optional<double> lastExhaustedCarrotSpawnedAt;
    int consecutiveExhaustionsOnTarget = 0;
    std::map<double, QDateTime> carrotBlacklist;
    std::optional<QDateTime> lastCarrotGiveUpAt;
    std::optional<double> rampinoRetryGivenTo;
    std::optional<double> pendingCarrotRampinoRetry;
};
