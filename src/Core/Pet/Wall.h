#pragma once

#include "Core/Pet/WallSide.h"

// A vertical climbable segment in world coordinates (y up).
struct Wall {
    double x = 0;
    double yMin = 0;
    double yMax = 0;
    WallSide side = WallSide::left;
};
