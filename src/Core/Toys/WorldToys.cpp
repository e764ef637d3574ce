// Dice, a coin and a thought number played out on the desktop: thrown, bouncing, settling on the
// result fixed when they were made, then gone.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Random.h"

namespace {

constexpr double toyGravity = 1400;
constexpr double toyRestitution = -0.42;
constexpr double toyRestSpeed = 50;
constexpr int toyMaxBounces = 3;
constexpr double toySpinDamping = 0.55;
constexpr double toySlideDamping = 0.78;
constexpr double toyLinger = 2.2;
constexpr double toyFlickerEvery = 0.08;
constexpr double thoughtFlickerTime = 1.6;

// One flight step of a die or a coin; true when it came to rest in this step.
template <class Toy>
bool toyFlight(Toy& t, double dt, bool advanceSpin) {
    t.vy -= toyGravity * dt;
    t.x += t.vx * dt;
    t.y += t.vy * dt;
    if (advanceSpin) t.spin += t.spinSpeed * dt;
    if (t.vy < 0 && t.y - t.size <= t.floorY) {
        ++t.bounces;
        t.y = t.floorY + t.size;
        t.vy *= toyRestitution;
        if (std::abs(t.vy) < toyRestSpeed || t.bounces >= toyMaxBounces) {
            t.vx = 0;
            t.vy = 0;
            t.spinSpeed = 0;
            t.settled = true;
            return true;
        }
        t.spinSpeed *= toySpinDamping;
        t.vx *= toySlideDamping;
    }
    return false;
}

}  // namespace

void World::updateDiceThrows(double dt) {
    if (pet.diceThrows.empty()) return;
    const double now = clock().now();
    for (DiceThrow& d : pet.diceThrows) {
        if (d.settled) continue;
        const double spinSpeed = d.spinSpeed;
        if (toyFlight(d, dt, false)) {
            d.settleAt = now;
            d.faceShown = d.finalFace;
            d.spin = 0;
            continue;
        }
        d.spin += spinSpeed * dt;
        d.faceTickAccum += dt;
        if (d.faceTickAccum >= toyFlickerEvery) {
            d.faceShown = random().intIn(1, std::max(1, d.sides));
            d.faceTickAccum = 0;
        }
    }
    std::erase_if(pet.diceThrows, [now](const DiceThrow& d) { return d.settled && now - d.settleAt > toyLinger; });
}

void World::updateCoinThrow(double dt) {
    if (!pet.coinThrow) return;
    CoinThrow& c = *pet.coinThrow;
    const double now = clock().now();
    if (!c.settled && toyFlight(c, dt, true)) {
        c.settleAt = now;
        c.spin = c.isHeads ? 0 : std::numbers::pi;
    }
    if (c.settled && now - c.settleAt > toyLinger) pet.coinThrow.reset();
}

void World::updateThoughtNumber(double dt) {
    if (!pet.thoughtNumber) return;
    ThoughtNumber& t = *pet.thoughtNumber;
    const double now = clock().now();
    if (!t.settled && now - t.startTime < thoughtFlickerTime) {
        t.tickAccum += dt;
        if (t.tickAccum >= toyFlickerEvery) {
            t.current = random().intIn(t.low, std::max(t.low, t.high));
            t.tickAccum = 0;
        }
        return;
    }
    if (!t.settled) {
        t.settled = true;
        t.current = t.finalValue;
        t.settleAt = now;
    }
    if (now - t.settleAt > toyLinger) pet.thoughtNumber.reset();
}
