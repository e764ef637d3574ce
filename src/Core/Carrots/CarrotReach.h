#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "Geometry/Rect.h"

// How the pet can reach a carrot above it: a rope swing from a window top or a ballistic jump.
namespace CarrotReach {

struct RopeSwing {
    double anchorX = 0, anchorY = 0, length = 0;
};
struct BallisticJump {
    double vx = 0, vy = 0;
};
using Plan = std::variant<RopeSwing, BallisticJump>;

// The jump knobs, read from the user defaults by the caller.
struct JumpLimits {
    double maxReach = 350, maxHeight = 240, apexMargin = 20, maxVy = 820;
};

// A throw under gravity 1400 pt/s² whose apex reaches a carrot (dx, dy) away, when the limits allow.
std::optional<BallisticJump> jumpPlan(double dx, double dy, const JumpLimits& limits);
// Whether a carrot dy above is beyond any jump (higher than the limit or than the fastest apex).
bool outOfJumpHeight(double dy, const JumpLimits& limits);
// A rope from the top of a window under the carrot: the first window whose top lies 2 to 30 pt
// below it, else the highest top more than 20 pt below it; the anchor stays 20 pt inside the play
// area and 30 pt below its top; the rope reaches down to the pet less 6 pt, at least 80.
std::optional<RopeSwing> swingPlan(double carrotX, double carrotY, double petY, const std::vector<Rect>& windows,
                                   const Rect& playArea);

}  // namespace CarrotReach
