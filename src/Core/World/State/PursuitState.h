#pragma once

#include <optional>

// The mouse chase and the laser toy: the plain fields; the chase machines join them with their
// own behaviour.
struct PursuitState {
    double mouseChaseWait = 0;
    bool mouseChasePendingForced = false;
    double mouseChaseGateAccum = 0;
    bool laserToyOn = false;
    bool laserCatchAnnounced = false;
    double laserLastPuzzle = 0;
    double laserLastCatchLine = 0;
    std::optional<double> laserTargetLastX;
    bool laserTargetFacingRight = true;
};
