#pragma once

#include "Geometry/Rect.h"

// Where the hiding door may be planted: inside the play area, 30 points clear of its sides and of
// its top, and not below its floor (half a point of slack for a pet standing exactly on it).
inline bool hideDoorFits(const Rect& area, double x, double y) {
    return area.width() > 0 && area.height() > 0 && area.minX() + 30 <= x && x <= area.maxX() - 30 &&
           area.minY() - 0.5 <= y && y <= area.maxY() - 30;
}
