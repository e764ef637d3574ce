#pragma once

#include "Core/Pet/Orientation.h"

// A horizontal walkable segment in world coordinates (y up): the ground line, the Dock, a window's
// top edge (floor) or the underside of a window's bottom edge (ceiling). Code that must match one
// compares its fields.
struct Surface {
    double y = 0;
    double xMin = 0;
    double xMax = 0;
    Orientation orientation = Orientation::floor;
};
