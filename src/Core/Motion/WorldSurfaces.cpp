// The world's floors, ceilings and walls, kept in step with the desktop, and the geometric
// questions every mover asks of them.

#include <algorithm>
#include <cmath>

#include "Core/Motion/SurfaceGeometry.h"
#include "Core/Space/PetSpaceStore.h"
#include "Core/Space/PetZone.h"
#include "Core/World/World.h"

namespace {

constexpr double movedWindowAlertReach = 480;
constexpr double movedWindowAlertDuration = 1.5;

bool worldSurfacesRestsOnSurface(const PetState& s) {
    using K = PetState::Kind;
    return s.is(K::idle) || s.is(K::walk) || s.is(K::sleep) || s.is(K::alert) || s.is(K::thinking) ||
           s.is(K::askingFeed) || s.is(K::askingSelfSnack);
}

}  // namespace

bool World::zoneIsRestricted() const {
    // Both must hold: some zone cells are off, and the play area really differs from the full one.
    return PetZone::filled(PetSpaceStore::zoneCells(defaults())) != PetZone::allCells() &&
           !(geometry.gameBounds == geometry.fullBounds);
}

// Replaces the three lists whole, so references into the old ones die here. The pet holds copies
// of its surface and wall, which stay as they were until revalidatePetAnchor matches them with the
// new lists.
void World::rebuildSurfaces() {
    SurfaceGeometry::BuildInput in;
    in.gameBounds = geometry.gameBounds;
    in.groundPlan = geometry.groundPlan;
    in.windowRects = geometry.windowRects;
    in.iconRects = geometry.iconRects;
    in.zoneRestricted = zoneIsRestricted();
    in.clipWalls = [this](const Rect& r) { return zoneClipWalls(r); };
    auto built = SurfaceGeometry::build(in);
    geometry.floors = std::move(built.floors);
    geometry.ceilings = std::move(built.ceilings);
    geometry.walls = std::move(built.walls);
}

void World::revalidatePetAnchor() {
    // A hunting pet, one airborne in a signature motion and one walking back to its zone are not
    // tied to a surface, so a missing one must not drop them.
    if (petIsHunting()) return;
    if (pet.signatureMotion && signatureMotionAirborne()) return;
    if (zoneReturnDirection()) return;

    if (pet.state.isClimb()) {
        // Left to stepClimb, which turns a climb without a wall into a fall.
        if (!pet.wall) return;
        const Wall old = *pet.wall;
        // A window that moved a little drags its climber along; one that moved more drops it.
        for (const Wall& w : geometry.walls) {
            // The side must be within 2 pt, the top within 4 and the bottom within 8. A window
            // shifted 1.5 pt sideways keeps its climber; one shifted 3 pt loses it.
            if (std::abs(w.x - old.x) < 2 && std::abs(w.yMax - old.yMax) < 4 && std::abs(w.yMin - old.yMin) < 8) {
                pet.wall = w;
                return;
            }
        }
        pet.wall.reset();
        pet.setState(PetState::fall, 0);
        return;
    }
    if (!worldSurfacesRestsOnSurface(pet.state)) return;
    const auto& list = pet.orientation == Orientation::ceiling ? geometry.ceilings : geometry.floors;
    // The new surface may lie up to 2.5 pt off. The pet's height is not touched here: the next
    // walking step sets it to the surface's.
    if (auto s = SurfaceGeometry::surfaceAt(list, pet.y, pet.x, 2.5)) {
        pet.surface = *s;
        return;
    }
    pet.surface.reset();
    pet.orientation = Orientation::floor;
    pet.setState(PetState::fall, 0);
}

void World::detectMovementAndAlert() {
    if (petIsHunting()) return;
    if (geometry.previousRects.empty() || geometry.windowRects.empty()) return;
    // Just a walking pet looks up, so sleep, climbs and jumps are not broken off by a moved
    // window.
    if (pet.state != PetState::walk) return;
    const auto centre = SurfaceGeometry::movedWindowCentre(geometry.previousRects, geometry.windowRects);
    if (!centre || centre->distance(Point(pet.x, pet.y)) >= movedWindowAlertReach) return;
    pet.alertTarget = *centre;
    pet.facingRight = centre->x > pet.x;
    pet.setState(PetState::alert, movedWindowAlertDuration);
}

double World::groundY(double x) const {
    return SurfaceGeometry::groundY(geometry.groundPlan, geometry.gameBounds, x);
}

double World::headroom(double x, double footY) const {
    return SurfaceGeometry::headroom(geometry.windowRects, x, footY);
}

double World::nearestFloorBelow(double x, double y) const {
    return SurfaceGeometry::nearestFloorBelow(geometry.floors, groundY(x), x, y);
}

std::optional<Wall> World::wallAtFloorEdge(const Surface& surf, double dir) const {
    return SurfaceGeometry::wallAtFloorEdge(geometry.walls, surf, dir);
}

void World::clampToGameBounds() {
    const double r = petBodyRadius();
    const Rect& b = geometry.gameBounds;
    pet.x = std::max(b.minX() + r, std::min(pet.x, b.maxX() - r));
    // The foot may touch the bottom, so the radius is kept clear at the top alone. In an area too
    // small for the pet the lower bounds win.
    pet.y = std::max(b.minY(), std::min(pet.y, b.maxY() - r));
}
