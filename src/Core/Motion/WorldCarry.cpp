// Picking the pet up, carrying it and letting it go.

#include <algorithm>
#include <cmath>

#include "Core/Motion/MotionSkin.h"
#include "Core/Space/PetSpaceStore.h"
#include "Core/World/World.h"

namespace {

constexpr double kCarryWigglePerSecond = 12;
constexpr double kCarryHappinessPerSecond = 0.3;
constexpr double kFeetStiffness = 30;
constexpr double kFeetDamping = 5;
// Scaled by the stiffness, this makes the spring's rest point -0.45 × the body's speed: at a
// steady 100 pt/s the feet settle 45 pt behind, and from about 147 pt/s a skin's feet reach their
// 66 pt limit.
constexpr double kFeetDragFactor = 0.45;
constexpr double kSkinFeetLimit = 66;
constexpr double kThreadRatio = 3.4;
constexpr double kPendulumGravity = 1500;
constexpr double kPendulumDamping = 1.7;

// The lower bound wins when the range is empty.
double clampLowWins(double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); }

}  // namespace

bool World::carriedHangsFromCursor() const {
    if (!Pet::skinIsActive(clock(), defaults())) return false;
    // A skin that cannot be loaded has neither style: it is carried stiffly.
    const auto skin = MotionSkin::active();
    return skin && skin->hangsFromCursor();
}

// With part of the zone cells switched off, the pet may be carried over fullBounds and so set down
// outside gameBounds; stepWalkFloor then brings it back through zoneReturnDirection.
Rect World::carryBounds() const {
    const bool wholeScreen =
        PetZone::filled(PetSpaceStore::zoneCells(defaults())) == PetZone::allCells();
    return wholeScreen ? geometry.gameBounds : geometry.fullBounds;
}

void World::beginCarry() {
    pet.surface.reset();
    pet.wall.reset();
    pet.orientation = Orientation::floor;
    pet.vx = pet.vy = 0;
    pet.openMouth = false;
    pet.zParticles.clear();

    pet.swingAnchor = {0, 0};
    pet.swingLength = pet.swingAngle = pet.swingAngularVel = 0;
    pet.swingClimbing = false;
    pet.swingClimbPhase = 0;
    pet.spiderTraversing = false;

    clearSignatureMove();
    pet.setState(PetState::carried, 0);
    pet.showBubble(QStringLiteral("ehi!"), 1.0, false);

    pet.feetDragX = pet.feetDragVX = 0;
    // The first stepCarried measures speed from here. A stale value would read as a huge jump and
    // fling the feet.
    pet.lastCarriedX = pet.x;
    pet.carrySwingVX = pet.carrySwingVY = 0;
}

void World::endCarry() {
    // A release that comes late or twice must not push a pet in some other state into a fall.
    if (!pet.state.is(PetState::Kind::carried)) return;
    pet.surface.reset();
    pet.wall.reset();
    pet.orientation = Orientation::floor;
    // The pet drops from rest: the pendulum's carrySwing speeds are not handed on to the fall.
    pet.vx = pet.vy = 0;
    pet.setState(PetState::fall, 0);
    pet.showBubble(QStringLiteral("wheee!"), 1.2, false);
}

void World::stepCarried(double dt) {
    pet.carryWiggle += kCarryWigglePerSecond * dt;
    pet.stats.happiness = std::min(100.0, pet.stats.happiness + kCarryHappinessPerSecond * dt);
    statsDirty = true;
    if (carriedHangsFromCursor()) {
        stepCarriedSpiderPendulum(dt);
        return;
    }
    const double r = petBodyRadius();
    const Rect b = carryBounds();
    pet.x = clampLowWins(pet.x, b.minX() + r, b.maxX() - r);
    // Must follow the clamp of x, since the ground's height depends on where the pet ends up.
    pet.y = clampLowWins(pet.y, groundY(pet.x), b.maxY() - r);

    // The feet trail behind the body on a damped spring.
    const double speed = (pet.x - pet.lastCarriedX) / std::max(dt, 0.0001);
    const double accel = -kFeetStiffness * pet.feetDragX - kFeetDamping * pet.feetDragVX -
                         kFeetDragFactor * kFeetStiffness * speed;
    pet.feetDragVX += accel * dt;
    pet.feetDragX += pet.feetDragVX * dt;
    const double limit = Pet::skinIsActive(clock(), defaults()) ? kSkinFeetLimit : 2 * pet.stats.stageRadius();
    // At the limit the speed is cleared too, or the feet would stay pinned until the spring had
    // used up what was left of it.
    if (pet.feetDragX < -limit || pet.feetDragX > limit) {
        pet.feetDragX = std::clamp(pet.feetDragX, -limit, limit);
        pet.feetDragVX = 0;
    }
    pet.lastCarriedX = pet.x;
}

void World::stepCarriedSpiderPendulum(double dt) {
    const Point pivot = geometry.mouseLocation;
    const double r = petBodyRadius();
    const double length = kThreadRatio * r;

    pet.carrySwingVY -= kPendulumGravity * dt;
    // Floored at zero because a dt above about 0.59 s would turn the factor negative and reverse
    // the swing.
    const double damp = std::max(0.0, 1 - kPendulumDamping * dt);
    pet.carrySwingVX *= damp;
    pet.carrySwingVY *= damp;
    pet.x += pet.carrySwingVX * dt;
    pet.y += pet.carrySwingVY * dt;

    double dx = pet.x - pivot.x, dy = pet.y - pivot.y;
    const double d = std::hypot(dx, dy);
    if (d >= 0.001) {
        // The thread is rigid: the body sits exactly at its end.
        pet.x = pivot.x + dx / d * length;
        pet.y = pivot.y + dy / d * length;
        dx = pet.x - pivot.x;
        dy = pet.y - pivot.y;
    }
    const double n = std::max(std::hypot(dx, dy), 0.001);
    const double nx = dx / n, ny = dy / n;
    // Only motion across the thread survives. Hanging straight down (nx 0, ny -1) with velocity
    // (50, -25), radial is 25, and the subtraction leaves (50, 0).
    const double radial = pet.carrySwingVX * nx + pet.carrySwingVY * ny;
    pet.carrySwingVX -= nx * radial;
    pet.carrySwingVY -= ny * radial;

    const Rect b = carryBounds();
    // Runs after the thread is made rigid, so near a border the bounds win and the thread may look
    // shorter or longer than its length.
    pet.x = clampLowWins(pet.x, b.minX() + r, b.maxX() - r);
    pet.y = clampLowWins(pet.y, groundY(pet.x) + r, b.maxY() - r);
    pet.facingRight = pet.carrySwingVX >= 0;
}
