// Hanging from an anchor: the rope swing that ends in a climb onto the window, and the spider's
// traverse across the play area on web threads.

#include <algorithm>
#include <cmath>

#include "Core/Motion/MotionSkin.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "Platform/Random.h"

TARBIK_DEFINE_LOG(lcSwing, "swing")

namespace {

constexpr double swingGravity = 1400;
constexpr double swingDamping = 0.6;
constexpr double spiderArcSpanFrac = 0.22;
constexpr double spiderArcRiseFrac = 0.4;
constexpr double spiderSwingG = 2200;
constexpr double spiderSwingDamping = 0.3;
constexpr double spiderSwingDrive = 5;
constexpr double spiderCruiseAngVel = 2;
constexpr double spiderMaxArcAngle = 0.72;
constexpr int spiderMaxArcs = 9;
constexpr double spiderArcMaxTime = 1.4;

bool activeSkinIsSpider() {
    const auto skin = MotionSkin::active();
    return skin && skin->isSpider();
}

double clampLowWins(double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); }

}  // namespace

bool World::swingIsLadder() const {
    const auto skin = MotionSkin::active();
    return SkinPackage::resolvesLadderSwing(SkinPackage::activeSwingStyle(),
                                            skin ? std::optional(skin->name()) : std::nullopt);
}

void World::placeOnSwingCircle() {
    pet.x = pet.swingAnchor.x + pet.swingLength * std::sin(pet.swingAngle);
    pet.y = pet.swingAnchor.y - pet.swingLength * std::cos(pet.swingAngle);
}

std::optional<Surface> World::floorUnder(const Point& p, double tolerance) const {
    for (const Surface& f : geometry.floors)
        if (std::abs(f.y - p.y) < tolerance && f.xMin <= p.x && p.x <= f.xMax) return f;
    return std::nullopt;
}

void World::beginSwing(const Point& anchor) {
    if (activeSkinIsSpider()) {
        beginSpiderTraverse();
        return;
    }
    pet.swingClimbPhase = 0;
    pet.swingAngularVel = 0;
    pet.vx = 0;
    pet.vy = 0;
    if (swingIsLadder()) {
        pet.x = anchor.x;
        pet.swingAnchor = anchor;
        pet.swingLength = std::max(anchor.y - pet.y, 20.0);
        pet.swingAngle = 0;
        pet.swingClimbing = true;
        pet.orientation = Orientation::floor;
        pet.surface.reset();
        pet.setState(PetState::swinging, random().uniform(7, 10));
        pet.showBubble(QStringLiteral("su per la scaletta! 🪜"), 1.6, true);
        return;
    }
    pet.swingAnchor = anchor;
    pet.swingLength = std::max(anchor.y - pet.y - 6, 80.0);
    pet.swingAngle = std::atan2(pet.x - anchor.x, pet.swingLength);
    pet.swingClimbing = false;
    pet.surface.reset();
    pet.orientation = Orientation::floor;
    pet.setState(PetState::swinging, random().uniform(9, 12));
    pet.showBubble(QStringLiteral("🪢 dondolo!"), 2.5, true);
}

void World::stepSwinging(double dt) {
    if (pet.spiderTraversing && activeSkinIsSpider()) {
        stepSpiderSwing(dt);
        return;
    }
    if (swingIsLadder()) {
        stepDevedLadderClimb(dt);
        return;
    }
    const Rect& b = geometry.gameBounds;
    const Point a = pet.swingAnchor;
    if (a.y > b.maxY() || a.y < b.minY() || a.x < b.minX() || a.x > b.maxX() || pet.y > b.maxY() + 100) {
        qCInfo(lcSwing).noquote() << QStringLiteral("Swing safety: anchor (%1,%2) outside bounds — aborting")
                                         .arg(a.x)
                                         .arg(a.y);
        abortSwingToFall();
        return;
    }
    if (tryHungerSlip(dt)) return;

    if (!pet.swingClimbing) {
        const double L = std::max(pet.swingLength, 20.0);
        const double acc = -swingGravity / L * std::sin(pet.swingAngle) - swingDamping * pet.swingAngularVel;
        pet.swingAngularVel += acc * dt;
        pet.swingAngle += pet.swingAngularVel * dt;
        placeOnSwingCircle();
        pet.facingRight = pet.swingAngularVel > 0;
        if (pet.x < b.minX() || pet.x > b.maxX()) {
            jumpOffSwing();
            return;
        }
        const bool spider = activeSkinIsSpider();
        const bool climbNow = spider ? (pet.stateTimer >= 1.1 && std::abs(pet.swingAngle) < 0.16)
                                     : pet.stateTimer >= 5;
        if (climbNow && pet.stateTimer < pet.stateDuration - 0.1) {
            pet.swingClimbing = true;
            pet.swingClimbPhase = 0;
            pet.showBubble(QStringLiteral("e adesso mi arrampico!"), 2.0, true);
        }
        if (pet.stateTimer >= pet.stateDuration) jumpOffSwing();
        return;
    }

    pet.swingLength = std::max(pet.swingLength - 60 * dt, 8.0);
    pet.swingAngularVel *= std::max(0.0, 1 - 1.2 * dt);
    pet.swingClimbPhase += 6 * dt;
    placeOnSwingCircle();
    if (pet.swingLength <= 10) {
        pet.swingClimbing = false;
        pet.orientation = Orientation::floor;
        pet.vx = 0;
        pet.vy = 0;
        pet.x = a.x;
        pet.y = a.y;
        if (const auto floor = floorUnder(a, 3)) {
            pet.surface = floor;
            pet.setState(PetState::walk, 0);
            pet.showBubble(QStringLiteral("ho conquistato la finestra! 🪢"), 2.5, true);
        } else {
            pet.surface.reset();
            pet.setState(PetState::fall, 0);
        }
    }
}

void World::abortSwingToFall() {
    const Rect& b = geometry.gameBounds;
    const double r = petBodyRadius();
    pet.spiderTraversing = false;
    pet.swingAnchor = Point(0, 0);
    pet.swingLength = 0;
    pet.swingAngularVel = 0;
    pet.swingClimbing = false;
    pet.swingClimbPhase = 0;
    pet.vx = 0;
    pet.vy = -50;
    pet.x = clampLowWins(pet.x, b.minX() + r, b.maxX() - r);
    pet.y = std::min(pet.y, b.maxY() - 40);
    pet.surface.reset();
    pet.orientation = Orientation::floor;
    pet.setState(PetState::fall, 0);
}

void World::jumpOffSwing() {
    pet.spiderTraversing = false;
    const double s = pet.swingAngularVel * std::max(pet.swingLength, 20.0);
    pet.vx = s * std::cos(pet.swingAngle);
    pet.vy = 350 - s * std::sin(pet.swingAngle);
    pet.orientation = Orientation::floor;
    pet.surface.reset();
    pet.setState(PetState::jump, 0);
}

void World::beginSpiderTraverse() {
    const double dir = pet.x < geometry.gameBounds.midX() ? 1 : -1;
    pet.swingDir = dir;
    pet.swingArcCount = 0;
    pet.spiderTraversing = true;
    pet.swingClimbing = false;
    pet.swingClimbPhase = 0;
    pet.vx = 0;
    pet.vy = 0;
    pet.surface.reset();
    pet.orientation = Orientation::floor;
    plantSpiderArc(dir);
    pet.setState(PetState::swinging, random().uniform(8, 11));
    pet.showBubble(QStringLiteral("🕸️ attraverso lo schermo!"), 2.0, true);
    services_.eventLog->event(QStringLiteral("swing"), QStringLiteral("spider-traverse dir=%1").arg(int(dir)));
}

void World::plantSpiderArc(double dir) {
    const Rect& b = geometry.gameBounds;
    const double H = b.height();
    pet.swingAnchor = Point(clampLowWins(pet.x + spiderArcSpanFrac * H * dir, b.minX() + 20, b.maxX() - 20),
                            std::min(pet.y + spiderArcRiseFrac * H, b.maxY() - 24));
    pet.swingLength = std::max(Point(pet.x, pet.y).distance(pet.swingAnchor), 60.0);
    pet.swingAngle = std::atan2(pet.x - pet.swingAnchor.x, pet.swingAnchor.y - pet.y);
    pet.swingAngularVel = spiderCruiseAngVel * dir;
    pet.swingArcTimer = 0;
}

void World::stepSpiderSwing(double dt) {
    const Rect& b = geometry.gameBounds;
    const Point a = pet.swingAnchor;
    if (a.y > b.maxY() + 6 || a.x < b.minX() - 6 || a.x > b.maxX() + 6 || pet.y > b.maxY() + 140 ||
        pet.y < b.minY() - 140) {
        abortSwingToFall();
        return;
    }
    if (tryHungerSlip(dt)) {
        pet.spiderTraversing = false;
        return;
    }
    if (pet.swingClimbing) {
        stepSpiderSwingClimb(dt);
        return;
    }
    const double dir = pet.swingDir;
    const double L = std::max(pet.swingLength, 40.0);
    pet.swingAngularVel +=
        (-spiderSwingG / L * std::sin(pet.swingAngle) - spiderSwingDamping * pet.swingAngularVel) * dt +
        dir * spiderSwingDrive * dt * std::max(std::cos(pet.swingAngle), 0.0);
    pet.swingAngle += pet.swingAngularVel * dt;
    placeOnSwingCircle();
    pet.facingRight = dir > 0;
    pet.swingArcTimer += dt;

    const bool movingRight = pet.swingAngularVel > 0;
    if (pet.stateTimer > 0.2 && ((movingRight && pet.x > b.maxX() - 70) || (!movingRight && pet.x < b.minX() + 70))) {
        startSpiderFinalGrapple();
        return;
    }
    if (pet.stateTimer > 0.1 && (dir * pet.swingAngle >= spiderMaxArcAngle || pet.swingArcTimer >= spiderArcMaxTime)) {
        if (pet.swingArcCount >= spiderMaxArcs) {
            startSpiderFinalGrapple();
        } else {
            ++pet.swingArcCount;
            plantSpiderArc(dir);
        }
        return;
    }
    if (pet.stateTimer >= pet.stateDuration) startSpiderFinalGrapple();
}

void World::startSpiderFinalGrapple() {
    pet.swingAnchor = spiderFinalAnchor();
    pet.swingLength = std::max(Point(pet.x, pet.y).distance(pet.swingAnchor), 20.0);
    pet.swingAngle = std::atan2(pet.x - pet.swingAnchor.x, pet.swingAnchor.y - pet.y);
    pet.swingAngularVel = 0;
    pet.swingClimbing = true;
    pet.swingClimbPhase = 0;
    pet.showBubble(QStringLiteral("e adesso su! 🕸️"), 1.6, true);
}

Point World::spiderFinalAnchor() const {
    const Rect& b = geometry.gameBounds;
    const Rect* best = nullptr;
    double bestCost = 0;
    for (const Rect& r : geometry.windowRects) {
        if (!(r.maxY() > pet.y + 30) || r.maxY() > b.maxY()) continue;
        const double cost = std::abs(r.midX() - pet.x) + std::abs(r.maxY() - pet.y);
        if (!best || cost < bestCost) {
            best = &r;
            bestCost = cost;
        }
    }
    if (best)
        return Point(clampLowWins(best->midX(), b.minX() + 20, b.maxX() - 20), std::min(best->maxY(), b.maxY() - 30));
    return Point(clampLowWins(pet.x, b.minX() + 20, b.maxX() - 20), b.maxY() - 30);
}

void World::stepSpiderSwingClimb(double dt) {
    pet.swingLength = std::max(pet.swingLength - 110 * dt, 8.0);
    pet.swingAngularVel *= std::max(0.0, 1 - 1.6 * dt);
    pet.swingClimbPhase += 6 * dt;
    placeOnSwingCircle();
    if (pet.swingLength > 10) return;
    const Point a = pet.swingAnchor;
    pet.swingClimbing = false;
    pet.spiderTraversing = false;
    pet.orientation = Orientation::floor;
    pet.vx = 0;
    pet.vy = 0;
    pet.x = a.x;
    pet.y = a.y;
    if (const auto floor = floorUnder(a, 3)) {
        pet.surface = floor;
        pet.setState(PetState::walk, 0);
        pet.showBubble(QStringLiteral("attraversato! 🕸️"), 2.2, true);
    } else {
        pet.surface.reset();
        pet.setState(PetState::fall, 0);
    }
}

std::optional<Point> World::spiderFallAnchor() {
    const Rect& b = geometry.gameBounds;
    const Rect* best = nullptr;
    double bestCost = 0;
    for (const Rect& r : geometry.windowRects) {
        if (!(r.maxY() > pet.y + 50) || r.maxY() > b.maxY()) continue;
        const double cost = std::abs(r.midX() - pet.x) + std::abs(r.maxY() - pet.y);
        if (!best || cost < bestCost) {
            best = &r;
            bestCost = cost;
        }
    }
    if (!best) return std::nullopt;
    const double anchorY = std::min(b.maxY() - 30, best->maxY());
    if (!(pet.y + 50 < anchorY)) return std::nullopt;
    return Point(clampLowWins(best->midX(), b.minX() + 20, b.maxX() - 20), anchorY);
}
