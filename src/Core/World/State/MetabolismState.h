#pragma once

#include <optional>

#include <QDateTime>

// Hunger slips and the after-meal drowsiness.
struct MetabolismState {
    std::optional<QDateTime> lastHungerSlipAt;
    std::optional<QDateTime> abbioccoStartedAt;
    bool pendingAbbiocco = false;
};
