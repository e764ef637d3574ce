#pragma once

#include <optional>

#include "Geometry/Rect.h"
#include "Core/Space/DockVisibility.h"
#include "Core/Space/GroundPlan.h"

// Turns the Dock's measured rectangle and the screen's frames into a ground plan, and reads from the
// same rectangle whether the Dock is shown. Pure functions of their arguments.
namespace DockPlatformGeometry {

// A stretch of ground beside the Dock narrower than this is walked as part of the Dock.
inline constexpr double minLedgeWidth = 80;

GroundPlan plan(std::optional<Rect> dockRect, const Rect& screenFrame, const Rect& visibleFrame,
                double fallbackXMin, double fallbackXMax, bool dockVisible);

DockVisibility visibility(std::optional<Rect> dockRect, const Rect& screenFrame, const Rect& visibleFrame);

}  // namespace DockPlatformGeometry
