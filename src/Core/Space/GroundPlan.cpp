/*
 * Answers where the floor lies, for a straight floor or for one with the Dock as a step.
 */
#include "Core/Space/GroundPlan.h"

std::vector<FloorSegment> GroundPlan::floorSegments() const {
    if (const auto* f = flatFloor()) return {FloorSegment{f->y, f->xMin, f->xMax}};
    // Never null here: the variant holds a platform whenever it holds no flat floor.
    const DockPlatform& p = *platform();
    std::vector<FloorSegment> out;
    if (p.hasLeftLedge()) out.push_back({p.realGroundY, p.screenXMin, p.dockXMin});
    out.push_back({p.dockTopY, p.dockXMin, p.dockXMax});
    if (p.hasRightLedge()) out.push_back({p.realGroundY, p.dockXMax, p.screenXMax});
    return out;
}

std::optional<FloorSegment> GroundPlan::segment(double x) const {
    for (const auto& s : floorSegments())
        if (s.xMin <= x && x <= s.xMax) return s;
    return std::nullopt;
}

double GroundPlan::groundY(double x) const {
    // A flat floor answers for x beyond its ends too, where segment() returns nothing.
    if (const auto* f = flatFloor()) return f->y;
    const DockPlatform& p = *platform();
    return p.isOverDock(x) ? p.dockTopY : p.realGroundY;
}
