// Skin-specific variants: the spider's perch on a window corner, the ladder climb, the deved
// pet's walk to its hiding door, and the hungry pet that loses its grip.

#include <algorithm>
#include <cmath>

#include "Brain/ZeroBrain/CannedPool.h"
#include "Core/Motion/MotionSkin.h"
#include "Core/Moves/HidingHush.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Random.h"

namespace {

constexpr double perchSettleReach = 24;
constexpr double perchMaxRise = 520;
constexpr double ladderSpeed = 95;
constexpr double devedDoorWalkSpeed = 150;
constexpr double hungerSlipGap = 300;

}  // namespace

std::optional<World::PerchTarget> World::bestPerchTarget() const {
    const double r = petBodyRadius();
    const double inset = 0.6 * r, minWidth = 2.2 * r;
    const Rect& b = geometry.gameBounds;
    const Rect reach = b.insetBy(-20, -20);
    const double maxReach = 0.6 * b.width();
    std::optional<PerchTarget> best;
    double bestDist = 0;
    for (const Rect& w : geometry.windowRects) {
        if (w.width() < minWidth || w.height() < 24) continue;
        const double top = w.maxY();
        if (top > b.maxY() - 8 || top < b.minY() + 8) continue;
        for (const Point c : {Point(w.minX() + inset, top), Point(w.maxX() - inset, top)}) {
            if (c.x < reach.minX() || c.x > reach.maxX() || c.y < reach.minY() || c.y > reach.maxY()) continue;
            if (std::abs(c.x - pet.x) > maxReach || c.y - pet.y > perchMaxRise) continue;
            const double d = c.distance(Point(pet.x, pet.y));
            if (!best || d < bestDist) {
                best = PerchTarget{c, c};
                bestDist = d;
            }
        }
    }
    return best;
}

void World::beginSpiderPerch(const Point& anchor, const Point& jumpTarget) {
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    pet.juiceBubbles.clear();
    pet.perchAnchor = anchor;
    const QString opener = random().pick(CannedPool::relaxOpeners);
    if (std::abs(anchor.x - pet.x) < perchSettleReach && std::abs(anchor.y - pet.y) < perchSettleReach) {
        settleIntoPerch();
        pet.showBubble(QStringLiteral("🕸️ ") + opener, 3.0, true);
        sayLine(opener);
        return;
    }
    const double dx = jumpTarget.x - pet.x, dy = jumpTarget.y - pet.y;
    pet.facingRight = dx >= 0;
    pet.vx = dx / 0.9;
    pet.vy = (dy + 567) / 0.9;
    pet.surface.reset();
    pet.orientation = Orientation::floor;
    pet.setState(PetState::jump, 0);
    pet.pendingPerch = true;
    pet.showBubble(QStringLiteral("🕸️ ") + opener, 3.0, true);
    sayLine(opener);
    services_.eventLog->event(QStringLiteral("relax"), QStringLiteral("spider-perch: salto verso l'angolo"));
}

void World::settleIntoPerch() {
    pet.pendingPerch = false;
    pet.x = pet.perchAnchor.x;
    pet.y = pet.perchAnchor.y;
    pet.orientation = Orientation::floor;
    pet.vx = 0;
    pet.vy = 0;
    pet.surface = floorUnder(pet.perchAnchor, 3);
    pet.juiceBubbles.clear();
    pet.sipPhase = 0;
    pet.lastSighAt = 0;
    pet.relaxLineFiredCount = 0;
    pet.setState(PetState::relaxing, random().uniform(45, 75));
    pet.perching = true;
    services_.eventLog->event(QStringLiteral("relax"), QStringLiteral("spider-perch: seduto sull'angolo"));
}

void World::dismountPerch() {
    pet.perching = false;
    pet.juiceBubbles.clear();
    pet.surface.reset();
    pet.orientation = Orientation::floor;
    pet.vx = 0;
    pet.vy = -20;
    pet.setState(PetState::fall, 0);
}

void World::stepSpiderPerch(double dt) {
    pet.vx = 0;
    pet.vy = 0;
    if (pet.stateTimer >= pet.stateDuration) {
        const QString closer = random().pick(CannedPool::relaxClosers);
        pet.showBubble(closer, 2.5, true);
        sayLine(closer);
        dismountPerch();
        return;
    }
    if (!floorUnder(Point(pet.x, pet.y), 3)) {
        dismountPerch();
        return;
    }
    const double now = clock().now();
    if (pet.relaxLineFiredCount <= 2 && !pet.bubble && !services_.voice->isBusy() && now - pet.lastSighAt > 11 &&
        pet.stateTimer > 5 && random().chance(perSixtieth(0.06, dt))) {
        pet.lastSighAt = now;
        ++pet.relaxLineFiredCount;
        const QString sigh = random().pick(CannedPool::relaxSighs);
        pet.showBubble(sigh, 3.0, true);
        sayLine(sigh);
    }
}

double World::climbingBodyHeight() const {
    if (const auto skin = MotionSkin::active()) return skin->height();
    return Pet::skinIsActive(clock(), defaults()) ? 85.8 : 1.6 * pet.stats.stageRadius();
}

void World::stepDevedLadderClimb(double dt) {
    const Rect& b = geometry.gameBounds;
    const Point a = pet.swingAnchor;
    const auto dropLadder = [this] {
        pet.swingAnchor = Point(0, 0);
        pet.swingLength = 0;
        pet.swingClimbing = false;
    };
    if (a.y > b.maxY() + 6 || a.y < b.minY() || pet.y > b.maxY() + 100) {
        dropLadder();
        pet.vx = 0;
        pet.vy = -50;
        pet.surface.reset();
        pet.orientation = Orientation::floor;
        pet.setState(PetState::fall, 0);
        return;
    }
    pet.x = a.x;
    pet.y += ladderSpeed * dt;
    pet.y = std::min(pet.y, b.maxY() - climbingBodyHeight() - 2);
    pet.swingClimbing = true;
    pet.swingClimbPhase += 6 * dt;
    if (pet.y >= a.y - 2) {
        pet.y = a.y;
        pet.orientation = Orientation::floor;
        pet.vx = 0;
        pet.vy = 0;
        if (const auto floor = floorUnder(Point(pet.x, a.y), 4)) {
            pet.surface = floor;
            pet.setState(PetState::walk, 0);
            pet.showBubble(QStringLiteral("arrivato in cima! 🪜"), 2.0, true);
        } else {
            pet.surface.reset();
            pet.setState(PetState::fall, 0);
        }
        dropLadder();
        return;
    }
    if (pet.stateTimer >= pet.stateDuration) {
        dropLadder();
        pet.vx = 0;
        pet.vy = -50;
        pet.surface.reset();
        pet.orientation = Orientation::floor;
        pet.setState(PetState::fall, 0);
    }
}

void World::stepDevedHiding(double dt) {
    pet.y = pet.hidingDoorY;
    pet.orientation = Orientation::floor;
    const double doorX = pet.hidingDoorX;
    if (pet.hidingArriveT < 0 && !pet.hidingFoundOpening) {
        pet.facingRight = pet.x <= doorX;
        const double step = devedDoorWalkSpeed * dt;
        if (std::abs(doorX - pet.x) <= step) {
            pet.x = doorX;
            pet.hidingArriveT = 0;
            // Its own lines end at the door; answers to the user still come.
            HidingHush::quiet(pet);
            HidingHush::replay(pet, clock().now());
        } else {
            pet.x += pet.facingRight ? step : -step;
        }
        return;
    }
    if (!pet.hidingFoundOpening) {
        pet.x = doorX;
        pet.hidingArriveT += dt;
        const bool near = geometry.mouseLocation.distance(Point(doorX, pet.hidingDoorY + 18)) < 90;
        if ((pet.hidingArriveT > 1.2 && near) || pet.stateTimer > 300) {
            pet.hidingFoundOpening = true;
            pet.hidingFoundT = 0;
        }
        return;
    }
    pet.hidingFoundT += dt;
    if (pet.hidingFoundT <= 0.6) return;
    pet.x = doorX;
    clampToGameBounds();
    pet.setState(PetState::walk, 0);
    pet.showBubble(QStringLiteral("mi hai trovato!"), 2.5, true);
    if (services_.voice->enabled()) services_.voice->speakInternal(QStringLiteral("mi hai trovato"));
    playSystemSound(QStringLiteral("Funk"));
    pet.hidingFoundOpening = false;
    pet.hidingFoundT = 0;
    pet.hidingArriveT = -1;
}

bool World::tryHungerSlip(double dt) {
    const double hunger = pet.stats.hunger;
    if (hunger <= 70) return false;
    const QDateTime wall = clock().wallNow();
    if (moves.lastHungerSlipAt && moves.lastHungerSlipAt->secsTo(wall) < hungerSlipGap) return false;
    const double p = 0.005 + 0.007 * std::min((hunger - 70) / 30, 1.0);
    if (!random().chance(p * dt)) return false;

    pet.swingAnchor = Point(0, 0);
    pet.swingLength = 0;
    pet.swingAngle = 0;
    pet.swingAngularVel = 0;
    pet.swingClimbing = false;
    pet.swingClimbPhase = 0;
    pet.wall.reset();
    pet.surface.reset();
    pet.orientation = Orientation::floor;
    pet.vx = 0;
    pet.vy = -120;
    const QString line = random().pick(CannedPool::fallComplainLines);
    pet.showBubble(line, 3.0, true);
    sayLine(line);
    memory.addMilestone(Milestone{wall, QStringLiteral("Sono caduto dal rampino per la fame (hunger=%1)")
                                            .arg(static_cast<long long>(std::trunc(hunger)))},
                        100);
    services_.eventLog->event(QStringLiteral("p4-hunger-slip"),
                              QStringLiteral("hunger=%1, prob/sec=%2").arg(hunger, 0, 'f', 1).arg(p, 0, 'f', 4));
    moves.lastHungerSlipAt = wall;
    pet.setState(PetState::fall, 0);
    return true;
}
