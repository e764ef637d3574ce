#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Geometry/Point.h"
#include "Geometry/Rect.h"
#include "Core/Pet/Surface.h"
#include "Core/Pet/Wall.h"
#include "Core/Space/GroundPlan.h"

// The desktop as segments the pet walks, hangs from and climbs, and the questions motion asks of
// them. Pure: the world hands in its rectangles and gets lists and heights back. y grows upward.
namespace SurfaceGeometry {

struct Surfaces {
    std::vector<Surface> floors;
    std::vector<Surface> ceilings;
    std::vector<Wall> walls;
};

struct BuildInput {
    Rect gameBounds;
    std::optional<GroundPlan> groundPlan;
    std::vector<Rect> windowRects;
    std::vector<Rect> iconRects;
    bool zoneRestricted = false;
    // The side walls a rectangle gives inside the zone (left side first).
    std::function<std::vector<Wall>(const Rect&)> clipWalls;
};

// Ground floors first, then each window's top, then each icon's top; ceilings from window bottoms
// well above the ground; walls from window and icon sides.
Surfaces build(const BuildInput& in);

// The ground under x: the Dock's top over the Dock, else the plan's or the play area's bottom.
double groundY(const std::optional<GroundPlan>& plan, const Rect& gameBounds, double x);

// Free height above a foot at x under the windows hanging over it; +infinity when none does.
double headroom(const std::vector<Rect>& windowRects, double x, double footY);

// The highest floor at or just below the point, never below the ground.
double nearestFloorBelow(const std::vector<Surface>& floors, double groundHeight, double x, double y);

// The wall that goes down from the end of a floor in the walking direction (dir > 0: rightward).
std::optional<Wall> wallAtFloorEdge(const std::vector<Wall>& walls, const Surface& surf, double dir);

// The first surface at about height y whose span holds x (ends included).
std::optional<Surface> surfaceAt(const std::vector<Surface>& list, double y, double x, double tolerance);

// The biggest window move between two refreshes: the centre of the window that moved more than
// 24 pt, comparing each window with the previous ones of about the same size.
std::optional<Point> movedWindowCentre(const std::vector<Rect>& previous, const std::vector<Rect>& current);

}  // namespace SurfaceGeometry
