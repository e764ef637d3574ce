/*
 * Puts the motion values that change at run time beside the fixed figures for movement; it has no
 * methods.
 */
#pragma once

#include <optional>

#include <QDateTime>

// Bookkeeping of walking, climbing, landing and the spider swing, with the physics constants.
struct MotionState {
    // Empty until a climb is recorded, so no made-up early date is needed.
    std::optional<QDateTime> lastHighCarrotClimbAt;
    double highCarrotCheckAccum = 0;
    double bonkCooldown = 0;
    double signatureAccum = 0;
    double carrotLeapCooldown = 0;
    bool spiderFallWebCatchDone = false;
    // From here on the values are compile-time constants, shared by all instances and taking no
    // room in them.
    static constexpr double walkSpeed = 75;
    static constexpr double climbSpeed = 60;
    static constexpr double gravity = 1400;
    static constexpr double maxFall = 950;
    static constexpr double spiderArcSpanFrac = 0.22;
    static constexpr double spiderArcRiseFrac = 0.4;
    static constexpr double spiderSwingG = 2200;
    static constexpr double spiderSwingDamping = 0.3;
    static constexpr double spiderSwingDrive = 5.0;
    static constexpr double spiderCruiseAngVel = 2.0;
    static constexpr double spiderMaxArcAngle = 0.72;
    static constexpr int spiderMaxArcs = 9;
    static constexpr double spiderArcMaxTime = 1.4;
};
