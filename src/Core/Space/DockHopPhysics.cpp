#include "Core/Space/DockHopPhysics.h"

#include <algorithm>
#include <cmath>

namespace DockHopPhysics {
namespace {
constexpr double stepOffVy = 130;

double hopApex(double h) { return std::max(0.35 * h, 14.0); }
}  // namespace

double hopFlightTime(double h, double g) {
    const double apex = hopApex(h);
    const double vy = std::sqrt(2 * g * (h + apex));
    const double vDown = std::sqrt(2 * g * apex);
    return (vy + vDown) / g;
}

Launch hop(double h, double c, double g) {
    const double apex = hopApex(h);
    const double vy = std::sqrt(2 * g * (h + apex));
    const double vDown = std::sqrt(2 * g * apex);
    const double tFlight = (vy + vDown) / g;
    const double tRise = (vy - vDown) / g;
    // Land at most 48 points past the side, but only after rising above the Dock's top.
    const double vxLand = (c + 48) / std::max(tFlight, 0.001);
    const double vxClear = c / std::max(1.05 * tRise, 0.001);
    return {std::min(vxClear, vxLand), vy};
}

double stepOffFallTime(double h, double g) {
    return (stepOffVy + std::sqrt(stepOffVy * stepOffVy + 2 * g * h)) / g;
}

double stepOffBackTime(double g) { return 2 * stepOffVy / g; }

Launch stepOff(double h, double c, double g) {
    const double tFall = stepOffFallTime(h, g);
    const double tBack = stepOffBackTime(g);
    const double vxReach = 72 / std::max(tFall, 0.001);
    const double vxClear = 1.05 * c / tBack;
    return {std::max(vxReach, vxClear), stepOffVy};
}

}  // namespace DockHopPhysics
