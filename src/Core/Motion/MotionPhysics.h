#pragma once

#include <optional>
#include <vector>

#include "Core/Pet/IdleAction.h"
#include "Core/Pet/Surface.h"

class Random;

// The arithmetic of the pet's motion: walking speed, ballistic flight, landings, leaps and idle
// picks. Free of the world so it can be checked case by case. Points, seconds, y up.
namespace MotionPhysics {

inline constexpr double gravity = 1400;
inline constexpr double chargeGravity = 840;
inline constexpr double terminalFallSpeed = 950;

// 75 pt/s slowed by hunger above 50 (never below 45 %) and by energy under 20, scaled by the
// skin's feel and tuning, and hurried by a carrot waiting on the desktop.
double walkSpeed(double hunger, double energy, double feelKnob, double skinMoveScale, bool carrotWaiting);

struct Flight {
    double x = 0, y = 0, vy = 0;
};
// One frame of flight: gravity first, capped at the terminal falling speed, then the move.
Flight integrate(double x, double y, double vx, double vy, double g, double dt);

// The highest floor crossed between two heights (0.5 pt slack either way) whose span holds x;
// the first of equal heights wins.
std::optional<Surface> highestFloorCrossed(const std::vector<Surface>& floors, double oldY, double newY, double x);

// Time for a body h above the ground, rising at vy, to reach it under gravity g; 0 when it is
// already there, when g is not positive or when it never gets there.
double timeToGround(double h, double vy, double g);

struct Impact {
    bool bounces = false;
    double vx = 0, vy = 0;  // after the bounce
};
// A hard impact (faster than 300 pt/s down) bounces back at half speed, at most three times in a
// row; spider and hero skins never bounce.
Impact landingImpact(double vx, double vy, int bounceCount, bool skinNeverBounces);

struct Launch {
    double vx = 0, vy = 0;
    double cooldown = 0;  // before the next leap
};
// A spider's leap toward a carrot: a high arc onto a near carrot, a low hop toward a far one.
Launch spiderLeap(double petX, double petY, double targetX, double targetY);

// A charge jump starts sideways at least 230 pt/s, in its own direction or, barely moving, the
// facing one.
double chargeJumpVx(double vx, bool facingRight);

enum class FloorEnd { walkOff, jump, climbDown };
// What the pet does where its floor ends, from a draw of 0 to 9.
FloorEnd floorEndChoice(int draw);

struct IdlePick {
    IdleAction action = IdleAction::lookAround;
    double duration = 0;
};
// A random idle action; a busy machine keeps the pet mostly looking around.
IdlePick pickIdle(Random& random, bool busyMachine);

}  // namespace MotionPhysics
