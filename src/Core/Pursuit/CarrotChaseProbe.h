#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "Geometry/Rect.h"

// A diagnosis of how the pet chases a desktop carrot at the edges of its play area, on a
// one-axis model stepped 60 times a second: turnaround corrections ending in exhaustion, the
// cooldown and collapse after it, blacklisting, the single grapple attempt for a high carrot, the
// fail-fast, the clamped icon-top spot and the capped jump. Deterministic: two runs print the same.
namespace CarrotChaseProbe {

struct Result {
    int ticks = 0;
    double secondsSimulated = 0;
    int flipsTotal = 0;
    int exhaustions = 0;
    std::optional<double> firstExhaustionAtSec;
    bool pickedUp = false;
    std::optional<double> pickedUpAtSec;
    double finalX = 0;
    double minDistToCarrot = std::numeric_limits<double>::max();
    std::vector<double> exhaustionTimestamps;
    std::optional<double> blacklistActivatedAtSec;
    std::optional<double> blacklistExpiredAtSec;
    int flipsAfterBlacklistExpired = 0;
};

struct Params {
    double gameMinX = 0;
    double gameMaxX = 1680;
    double radius = 33;
    double carrotX = 0;
    double startX = 0;
    double maxSeconds = 0;
    double dt = 1.0 / 60;
    bool unreachableInY = false;
    bool blacklistEnabled = false;
    double blacklistMinutes = 5;
    bool carrotIsHigh = false;
    bool hasReachPlanForHighCarrot = true;
    bool rampinoAttemptSucceeds = false;
    bool proactiveFailFast = false;
};

Result simulate(const Params& p);

struct JumpPlan {
    double vy = 0, vx = 0, tApex = 0;
};
std::optional<JumpPlan> jumpPlanAfterFix(double heightNeeded, double dx, double maxHeight, double maxReach,
                                         double maxVy, double apexMargin);
bool zoneAllowsCarrotTopReplica(const Rect& icon, const Rect& gameBounds);

// The whole report, as printed.
QString report();
// Prints the report; always 0.
int run();

}  // namespace CarrotChaseProbe
