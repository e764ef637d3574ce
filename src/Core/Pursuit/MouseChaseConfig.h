#pragma once

// The tuning of a chase: times in seconds, lengths in points, angles in radians. The mouse chase
// uses `standard`; the laser toy hands its own variant to its machine.
struct MouseChaseConfig {
    double gapMin = 300;
    double gapMax = 1200;
    double episodeMin = 20;
    double episodeMax = 30;
    double episodeHardCap = 45;
    double alwaysModeGap = 3;
    double alertDuration = 0.5;
    double catchRadius = 30;
    double reArmDistance = 80;
    double groomDuration = 5;
    double napDuration = 6;
    double speedMultiplier = 1.45;
    double easeRadius = 140;
    double minSpeedFraction = 0.35;
    double verticalEnterRatio = 2.0;
    double verticalExitRatio = 1.2;
    double frameDwell = 0.25;
    double directionMargin = 0.13962634015954636;  // 8 degrees
    double motionWindow = 2.0;
    double motionThreshold = 60;
    double motionDeadZone = 2.0;

    static const MouseChaseConfig standard;
    bool operator==(const MouseChaseConfig&) const = default;
};

inline constexpr MouseChaseConfig MouseChaseConfig::standard{};
