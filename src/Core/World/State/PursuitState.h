#pragma once

#include <optional>

#include "Core/Pursuit/LaserToyConfig.h"
#include "Core/Pursuit/MouseChaseFSM.h"
#include "Core/Pursuit/MouseMotionTracker.h"

// The mouse chase and the laser toy: their machines, the pointer-motion window and the toy's
// switch. None of it is saved: the toy is off after every start.
struct PursuitState {
    static constexpr MouseChaseConfig mouseChaseConfig = MouseChaseConfig::standard;
    MouseChaseFSM mouseChase{MouseChaseConfig::standard};
    MouseMotionTracker mouseChaseMotion;
    double mouseChaseWait = 0;
    bool mouseChasePendingForced = false;
    double mouseChaseGateAccum = 0;
    // The log has said once that the pointer cannot be read, so the chase stays off.
    bool pointerUnreadableLogged = false;

    LaserToyConfig laserConfig = LaserToyConfig::standard();
    MouseChaseFSM laserChase{LaserToyConfig::standard().chase};
    LaserIdleTimer laserIdle;
    bool laserToyOn = false;
    LaserPursuit laserPursuit = LaserPursuit::ground;
    bool laserCatchAnnounced = false;
    double laserLastPuzzle = 0;
    double laserLastCatchLine = 0;
    std::optional<double> laserTargetLastX;
    bool laserTargetFacingRight = true;
};
