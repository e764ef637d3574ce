// Dice, coin and the thought number move on their own once thrown: they fall, bounce, come to rest
// on the result fixed at the throw, and leave a couple of seconds later.

#include <cmath>
#include <algorithm>

#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Random.h"

namespace {

constexpr double kThrowGravity = 1400;
constexpr double kThrowRestitution = 0.42;
constexpr double kThrowRestSpeed = 50;
constexpr int kThrowMaxBounces = 3;
constexpr double kThrowLinger = 2.2;
constexpr double kThrowFaceTick = 0.08;
constexpr double kThoughtSettleAfter = 1.6;

// One step of flight for a die or coin; true when the toy came to rest in this step.
template <typename Toy>
bool throwToyFlight(Toy& t, double dt, double now) {
    t.vy -= kThrowGravity * dt;
    t.x += t.vx * dt;
    t.y += t.vy * dt;
    if (t.vy < 0 && t.y - t.size <= t.floorY) {
        t.bounces += 1;
        t.y = t.floorY + t.size;
        t.vy *= -kThrowRestitution;
        if (std::abs(t.vy) < kThrowRestSpeed || t.bounces >= kThrowMaxBounces) {
            t.vx = 0;
            t.vy = 0;
            t.spinSpeed = 0;
            t.settled = true;
            t.settleAt = now;
            return true;
        }
        t.spinSpeed *= 0.55;
        t.vx *= 0.78;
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
        if (throwToyFlight(d, dt, now)) {
            d.faceShown = d.finalFace;
            d.spin = 0;
            continue;
        }
        d.spin += spinSpeed * dt;
        d.faceTickAccum += dt;
        if (d.faceTickAccum >= kThrowFaceTick) {
            d.faceShown = random().intIn(1, std::max(1, d.sides));
            d.faceTickAccum = 0;
        }
    }
    std::erase_if(pet.diceThrows, [now](const DiceThrow& d) { return d.settled && now - d.settleAt > kThrowLinger; });
}

void World::updateCoinThrow(double dt) {
    if (!pet.coinThrow) return;
    const double now = clock().now();
    CoinThrow& c = *pet.coinThrow;
    if (!c.settled) {
        c.spin += c.spinSpeed * dt;  // advanced before the bounce test, unlike a die
        if (throwToyFlight(c, dt, now)) c.spin = c.isHeads ? 0 : M_PI;
    }
    if (c.settled && now - c.settleAt > kThrowLinger) pet.coinThrow.reset();
}

void World::updateThoughtNumber(double dt) {
    if (!pet.thoughtNumber) return;
    const double now = clock().now();
    ThoughtNumber& t = *pet.thoughtNumber;
    if (!t.settled && now - t.startTime < kThoughtSettleAfter) {
        t.tickAccum += dt;
        if (t.tickAccum >= kThrowFaceTick) {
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
    if (now - t.settleAt > kThrowLinger) pet.thoughtNumber.reset();
}
