#pragma once

#include <array>
#include <optional>

#include <QString>

#include "Core/Pursuit/ChasePoses.h"
#include "Core/Pursuit/MouseChaseConfig.h"
#include "Geometry/Point.h"
#include "Geometry/Rect.h"

class Random;

enum class MouseChasePhase { off, alert, chase, watch, groom, nap };

namespace MouseChasePhases {
QString rawValue(MouseChasePhase p);
std::optional<MouseChasePhase> fromRaw(const QString& raw);
}  // namespace MouseChasePhases

// What one step asks of the pet.
struct MouseChaseStep {
    Point position;
    QString folder;
    bool facingRight = true;
    bool finished = false;
    std::optional<QString> bubble;
};

namespace MouseChaseLines {
const std::array<QString, 5>& alerts();
}

// The cat-like chase as a pure machine: fed (time step, pet, target, zone, base speed) once per
// frame, it answers where the pet stands, how it looks and whether the episode has run out. The
// owner starts and stops episodes by writing the fields (start() and stop() do it the usual way).
// A plain value: copy it freely; a step allocates nothing.
struct MouseChaseFSM {
    MouseChaseConfig config;
    MouseChasePhase phase = MouseChasePhase::off;
    double phaseTime = 0;
    double episodeTime = 0;
    double deadline = 0;
    bool caught = false;
    Point anchor;
    ChasePoseSet poses;
    bool verticalMode = false;
    std::optional<ChaseDirection> currentDirection;
    double frameModeTime = 0;
    bool facingRight = true;
    bool alertBubbleDue = false;

    MouseChaseFSM() = default;
    explicit MouseChaseFSM(const MouseChaseConfig& c) : config(c) {}

    bool isEngaged() const { return phase != MouseChasePhase::off; }

    // An episode begins in alert; `anchor` keeps its value.
    void start(double episodeLength, const ChasePoseSet& chasePoses, bool faceRight);
    void stop();

    // `random` picks the alert line; the process-wide source when none is given.
    MouseChaseStep step(double dt, Point pet, Point mouse, const Rect& zone, double speed, Random* random = nullptr);

    static Point clamp(Point p, const Rect& zone);

    // The pose of a running step toward a target at (dx, dy), `dist` away.
    ChasePose locomotionPose(double dx, double dy, double dist);

private:
    void enter(MouseChasePhase p) {
        phase = p;
        phaseTime = 0;
    }
};
