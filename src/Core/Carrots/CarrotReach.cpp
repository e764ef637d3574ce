#include "Core/Carrots/CarrotReach.h"

#include <algorithm>
#include <cmath>

namespace CarrotReach {

namespace {
constexpr double kReachGravityTwice = 2800;  // 2 × 1400 pt/s²

double fastestVy(double dy, const JumpLimits& limits) {
    return std::min(limits.maxVy, std::sqrt(std::max(0.0, dy + limits.apexMargin) * kReachGravityTwice));
}
}  // namespace

bool outOfJumpHeight(double dy, const JumpLimits& limits) {
    const double vy = fastestVy(dy, limits);
    return dy > limits.maxHeight || dy > vy * vy / kReachGravityTwice;
}

std::optional<BallisticJump> jumpPlan(double dx, double dy, const JumpLimits& limits) {
    if (!(std::abs(dx) <= limits.maxReach) || !(dy > 0 && dy <= limits.maxHeight)) return std::nullopt;
    const double vy = fastestVy(dy, limits);
    if (dy > vy * vy / kReachGravityTwice) return std::nullopt;
    const double t = vy / 1400;
    if (!(t > 0.05)) return std::nullopt;
    return BallisticJump{dx / t, vy};
}

std::optional<RopeSwing> swingPlan(double carrotX, double carrotY, double petY, const std::vector<Rect>& windows,
                                   const Rect& playArea) {
    std::optional<double> top;
    for (const Rect& w : windows) {
        if (carrotX < w.minX() || carrotX > w.maxX()) continue;
        const double below = carrotY - w.maxY();
        if (below >= 2 && below <= 30) {
            top = w.maxY();
            break;
        }
    }
    if (!top) {
        for (const Rect& w : windows) {
            if (carrotX < w.minX() || carrotX > w.maxX()) continue;
            if (carrotY - w.maxY() > 20 && (!top || w.maxY() > *top)) top = w.maxY();
        }
    }
    if (!top) return std::nullopt;
    const double lo = playArea.minX() + 20, hi = playArea.maxX() - 20;
    const double ax = lo <= hi ? std::clamp(carrotX, lo, hi) : playArea.midX();
    const double ay = std::min(*top, playArea.maxY() - 30);
    return RopeSwing{ax, ay, std::max(80.0, ay - petY - 6)};
}

}  // namespace CarrotReach
