#include "Core/Motion/SurfaceGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace SurfaceGeometry {
namespace {

constexpr double ceilingMinHeightAboveGround = 60;
constexpr double zoneVerticalSlack = 0.5;
constexpr double minClippedSpan = 8;
constexpr double minIconSide = 40;
constexpr double sameSizeSlack = 4;
constexpr double minWindowMove = 24;

// A horizontal edge at height y over [xMin, xMax], cut to the zone when there is one; nothing when
// it lies outside the zone or too little of it is left.
std::optional<Surface> zoneEdge(const BuildInput& in, double y, double xMin, double xMax, Orientation o) {
    if (!in.zoneRestricted) return Surface{y, xMin, xMax, o};
    const Rect& g = in.gameBounds;
    if (y < g.minY() - zoneVerticalSlack || y > g.maxY() + zoneVerticalSlack) return std::nullopt;
    const double lo = std::max(xMin, g.minX());
    const double hi = std::min(xMax, g.maxX());
    if (hi - lo < minClippedSpan) return std::nullopt;
    return Surface{y, lo, hi, o};
}

void addWalls(const BuildInput& in, const Rect& r, std::vector<Wall>& walls) {
    if (in.clipWalls) {
        for (const Wall& w : in.clipWalls(r)) walls.push_back(w);
        return;
    }
    walls.push_back({r.minX(), r.minY(), r.maxY(), WallSide::left});
    walls.push_back({r.maxX(), r.minY(), r.maxY(), WallSide::right});
}

bool spans(const Surface& s, double x) { return s.xMin <= x && x <= s.xMax; }

}  // namespace

Surfaces build(const BuildInput& in) {
    Surfaces out;
    if (in.groundPlan) {
        for (const FloorSegment& seg : in.groundPlan->floorSegments())
            out.floors.push_back({seg.y, seg.xMin, seg.xMax, Orientation::floor});
    } else {
        out.floors.push_back(
            {in.gameBounds.minY(), in.gameBounds.minX(), in.gameBounds.maxX(), Orientation::floor});
    }

    const auto outsideZone = [&](const Rect& r) { return in.zoneRestricted && !r.intersects(in.gameBounds); };

    for (const Rect& w : in.windowRects) {
        if (outsideZone(w)) continue;
        if (auto top = zoneEdge(in, w.maxY(), w.minX(), w.maxX(), Orientation::floor)) out.floors.push_back(*top);
        if (w.minY() > in.gameBounds.minY() + ceilingMinHeightAboveGround) {
            if (auto bottom = zoneEdge(in, w.minY(), w.minX(), w.maxX(), Orientation::ceiling))
                out.ceilings.push_back(*bottom);
        }
        addWalls(in, w, out.walls);
    }
    for (const Rect& icon : in.iconRects) {
        if (icon.width() < minIconSide || icon.height() < minIconSide) continue;
        if (outsideZone(icon)) continue;
        if (auto top = zoneEdge(in, icon.maxY(), icon.minX(), icon.maxX(), Orientation::floor))
            out.floors.push_back(*top);
        addWalls(in, icon, out.walls);
    }
    return out;
}

double groundY(const std::optional<GroundPlan>& plan, const Rect& gameBounds, double x) {
    return plan ? plan->groundY(x) : gameBounds.minY();
}

double headroom(const std::vector<Rect>& windowRects, double x, double footY) {
    double best = std::numeric_limits<double>::infinity();
    for (const Rect& w : windowRects) {
        if (x < w.minX() - 4 || x > w.maxX() + 4) continue;
        if (!(w.minY() > footY + 4)) continue;
        best = std::min(best, w.minY() - footY);
    }
    return best;
}

double nearestFloorBelow(const std::vector<Surface>& floors, double groundHeight, double x, double y) {
    std::optional<double> best;
    for (const Surface& f : floors)
        if (f.y <= y + 0.5 && spans(f, x) && (!best || f.y > *best)) best = f.y;
    return best ? std::max(*best, groundHeight) : groundHeight;
}

std::optional<Wall> wallAtFloorEdge(const std::vector<Wall>& walls, const Surface& surf, double dir) {
    const bool right = dir > 0;
    const double edge = right ? surf.xMax : surf.xMin;
    const WallSide side = right ? WallSide::right : WallSide::left;
    for (const Wall& w : walls) {
        if (w.side != side) continue;
        if (std::abs(w.x - edge) > 2) continue;
        if (std::abs(w.yMax - surf.y) > 4) continue;
        if (!(w.yMin < surf.y - 24)) continue;
        return w;
    }
    return std::nullopt;
}

std::optional<Surface> surfaceAt(const std::vector<Surface>& list, double y, double x, double tolerance) {
    for (const Surface& s : list)
        if (std::abs(s.y - y) < tolerance && spans(s, x)) return s;
    return std::nullopt;
}

std::optional<Point> movedWindowCentre(const std::vector<Rect>& previous, const std::vector<Rect>& current) {
    std::optional<Point> winner;
    double winnerMove = 0;
    for (const Rect& now : current) {
        std::optional<double> move;
        for (const Rect& before : previous) {
            const double sizeChange =
                std::abs(now.width() - before.width()) + std::abs(now.height() - before.height());
            if (sizeChange > sameSizeSlack) continue;
            const double d = now.center().distance(before.center());
            if (!move || d < *move) move = d;
        }
        if (!move || *move <= minWindowMove) continue;
        if (!winner || *move > winnerMove) {
            winner = now.center();
            winnerMove = *move;
        }
    }
    return winner;
}

}  // namespace SurfaceGeometry
