#pragma once

// One horizontal piece of floor; both ends belong to it.
struct FloorSegment {
    double y = 0;
    double xMin = 0;
    double xMax = 0;

    bool operator==(const FloorSegment&) const = default;
};
