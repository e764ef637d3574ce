#pragma once

#include <optional>

#include <QString>

// Deep work that earns desktop carrots.
struct DeepWorkState {
    double deepWorkSecs = 0;
    std::optional<QString> deepWorkLastFrontmostBID;
    double deepWorkLastSeenIdleSecs = 0;
    double carrotCheckAccum = 0;
    static constexpr double carrotThresholdSec = 600;
};
