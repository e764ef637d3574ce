#pragma once

#include <optional>
#include <vector>

#include "Geometry/Point.h"
#include "Geometry/Rect.h"
#include "Core/Pet/Surface.h"
#include "Core/Pet/Wall.h"
#include "Core/Space/GroundPlan.h"

// The desktop as the pet walks it: the other windows, the surfaces and walls built from them, the
// play area and the pointer. World coordinates (y up).
struct GeometryState {
    std::vector<Rect> windowRects;    // refreshed by refreshWindows
    std::vector<Rect> previousRects;  // those of the refresh before, to see windows move
    std::vector<Rect> iconRects;      // the desktop icons, as the icon tracker last saw them
    // The Dock-aware ground when the play area reaches the bottom of the screen.
    std::optional<GroundPlan> groundPlan;
    std::vector<Surface> floors;
    std::vector<Surface> ceilings;
    std::vector<Wall> walls;
    Rect gameBounds;                  // the saved zone when at least 250 x 250 pt, else fullBounds
    Rect fullBounds;                  // the whole frame the world was built for
    double pinSaveAccum = 0;
    Rect screenFrame;                 // as given to the last refreshWindows
    Point mouseLocation;              // written by the view before each step
    // False where no global pointer can be read (a native Wayland session): the chase stays off.
    bool pointerReadable = true;
};
