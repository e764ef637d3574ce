#pragma once

#include <optional>
#include <vector>

#include "Geometry/Point.h"

// Whether the pointer is really moving: the travel of the last `window` seconds, counting neither
// tremor (moves under the dead zone) nor jumps between screens (4000 pt or more). Stale samples are
// skipped by `head` and dropped in one block, so sampling every frame does not shift the list.
struct MouseMotionTracker {
    struct Sample {
        double t = 0;
        double d = 0;
    };
    std::vector<Sample> samples;
    int head = 0;
    std::optional<Point> last;
    double clock = 0;
    double travel = 0;

    void sample(Point p, double dt, double window, double deadZone);
    // Forgets the pointer's history; the clock runs on.
    void clear();
};
