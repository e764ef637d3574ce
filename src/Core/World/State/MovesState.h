#pragma once

#include <optional>

#include <QDateTime>

// The pet's own moves: the wait before a spontaneous signature move and the last slip from a
// hold, for hunger or forced from the developer chat; hunger slips keep their distance from either.
struct MovesState {
    double signatureAccum = 0;
    std::optional<QDateTime> lastHungerSlipAt;
};
