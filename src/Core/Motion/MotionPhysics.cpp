#include "Core/Motion/MotionPhysics.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Platform/Random.h"

namespace MotionPhysics {

double walkSpeed(double hunger, double energy, double feelKnob, double skinMoveScale, bool carrotWaiting) {
    const double hungerFactor = std::max(0.45, 1 - std::max(0.0, hunger - 50) / 100);
    const double energyFactor = energy < 20 ? 0.6 : 1;
    const double rush = carrotWaiting ? 1.7 : 1;
    return 75 * hungerFactor * energyFactor * feelKnob * skinMoveScale * rush;
}

Flight integrate(double x, double y, double vx, double vy, double g, double dt) {
    const double v = std::max(vy - g * dt, -terminalFallSpeed);
    return {x + vx * dt, y + v * dt, v};
}

std::optional<Surface> highestFloorCrossed(const std::vector<Surface>& floors, double oldY, double newY, double x) {
    std::optional<Surface> best;
    for (const Surface& f : floors) {
        if (f.y > oldY + 0.5 || f.y < newY - 0.5) continue;
        if (x < f.xMin || x > f.xMax) continue;
        if (!best || f.y > best->y) best = f;
    }
    return best;
}

double timeToGround(double h, double vy, double g) {
    if (h <= 0 || g <= 0) return 0;
    const double disc = vy * vy + 2 * g * h;
    if (disc < 0) return 0;
    return std::max(0.0, (vy + std::sqrt(disc)) / g);
}

Impact landingImpact(double vx, double vy, int bounceCount, bool skinNeverBounces) {
    if (vy < -300 && bounceCount <= 2 && !skinNeverBounces) return {true, vx * 0.75, -0.5 * vy};
    return {false, 0, 0};
}

Launch spiderLeap(double petX, double petY, double targetX, double targetY) {
    const double gap = targetX - petX;
    const double dx = std::clamp(gap, -260.0, 260.0);
    const bool near = std::abs(gap) <= 260;
    const double t = near ? 1.25 : 0.62;
    const double minLaunch = near ? 820 : 470;
    const double aim = near ? targetY : petY;
    // A ballistic arc under 1400 pt/s²: y(t) = vy t − 700 t².
    return {dx / t, std::max(minLaunch, (aim - petY + 700 * t * t) / t), near ? 1.6 : 0.04};
}

double chargeJumpVx(double vx, bool facingRight) {
    if (std::abs(vx) >= 230) return vx;
    const double dir = std::abs(vx) > 1 ? (vx > 0 ? 1 : -1) : (facingRight ? 1 : -1);
    return 230 * dir;
}

FloorEnd floorEndChoice(int draw) {
    if (draw >= 7) return FloorEnd::walkOff;
    if (draw >= 5) return FloorEnd::jump;
    return FloorEnd::climbDown;
}

IdlePick pickIdle(Random& random, bool busyMachine) {
    static constexpr std::array busy{IdleAction::lookAround, IdleAction::lookAround, IdleAction::stretch};
    static constexpr std::array calm{IdleAction::lookAround, IdleAction::stretch, IdleAction::yawn, IdleAction::sit,
                                     IdleAction::sit};
    const IdleAction a = busyMachine ? random.pick(busy) : random.pick(calm);
    switch (a) {
    case IdleAction::lookAround: return {a, random.uniform(1.5, 3.0)};
    case IdleAction::stretch: return {a, 1.6};
    case IdleAction::yawn: return {a, 1.2};
    case IdleAction::sit: return {a, random.uniform(2.5, 5.5)};
    }
    return {a, 1.6};
}

}  // namespace MotionPhysics
