/*
 * Starts with no drowsiness under way and none pending.
 */
#pragma once

#include <optional>

#include <QDateTime>

// The after-meal drowsiness.
struct MetabolismState {
    std::optional<QDateTime> abbioccoStartedAt;
    bool pendingAbbiocco = false;
};
