// Carrots out of easy reach: the pet notices when it turns left and right on the spot, collapses and
// decides whether to try once more, climbs toward carrots above it, and gives up on the impossible
// ones for a few minutes with an ironic line.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Brain/ZeroBrain/CannedPool.h"
#include "Core/Carrots/CarrotReach.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Model/PetStats.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Random.h"
#include "Services/Trackers/WindowTracker.h"

namespace {

// The rope swing's own stepper is not part of this build yet: until it is, the pet reaches high
// carrots by jumping only and says once that it cannot climb a rope yet.
constexpr bool kRopeSwingReady = false;
constexpr double kSameTargetDx = 40;
constexpr double kHighAbove = 40;

QString highCarrotWhole(double v) {
    return QString::number(static_cast<long long>(v));
}

CarrotReach::JumpLimits highCarrotLimits(World& w) {
    const Defaults& d = w.defaults();
    CarrotReach::JumpLimits l;
    l.maxReach = d.doubleValue(QStringLiteral("carrot.jumpMaxReach"), 350);
    l.maxHeight = d.doubleValue(QStringLiteral("carrot.jumpMaxHeight"), 240);
    l.apexMargin = d.doubleValue(QStringLiteral("carrot.jumpApexMargin"), 20);
    l.maxVy = d.doubleValue(QStringLiteral("carrot.jumpMaxVy"), 820);
    return l;
}

std::vector<Rect> highCarrotWindows(World& w) {
    if (!w.tracker) return {};
    return w.tracker->rects(w.geometry.fullBounds, int(w.pid));
}

bool highCarrotIsHigh(const World& w, const Carrot& c) {
    return c.y - w.pet.y > kHighAbove;
}

std::optional<CarrotReach::Plan> planReachForHighCarrot(World& w, const Carrot& c, const std::vector<Rect>& windows) {
    if (const auto swing = CarrotReach::swingPlan(c.x, c.y, w.pet.y, windows, w.geometry.gameBounds)) return *swing;
    if (const auto jump = CarrotReach::jumpPlan(c.x - w.pet.x, c.y - w.pet.y, highCarrotLimits(w))) return *jump;
    return std::nullopt;
}

void clearExhaustionHistory(World& w) {
    w.carrotChase.consecutiveExhaustionsOnTarget = 0;
    w.carrotChase.lastExhaustedCarrotSpawnedAt.reset();
    w.carrotChase.rampinoRetryGivenTo.reset();
}

void blacklistIfRepeated(World& w, double targetX) {
    auto& cc = w.carrotChase;
    const Carrot* found = nullptr;
    if (!std::isnan(targetX))
        for (const Carrot& c : w.pet.carrots)
            if (std::abs(c.x - targetX) <= kSameTargetDx) {
                found = &c;
                break;
            }
    if (!found) {
        clearExhaustionHistory(w);
        return;
    }
    const Carrot c = *found;
    if (highCarrotIsHigh(w, c)) {
        cc.consecutiveExhaustionsOnTarget = 0;
        cc.lastExhaustedCarrotSpawnedAt.reset();
        if (cc.rampinoRetryGivenTo && *cc.rampinoRetryGivenTo == c.spawnedAt) {
            cc.rampinoRetryGivenTo.reset();
            w.blacklistCarrot(c);
            return;
        }
        cc.rampinoRetryGivenTo = c.spawnedAt;
        const std::vector<Rect> windows = highCarrotWindows(w);
        if (windows.empty() || !planReachForHighCarrot(w, c, windows)) {
            w.blacklistCarrot(c);
            return;
        }
        cc.pendingCarrotRampinoRetry = c.spawnedAt;
        return;
    }
    if (cc.lastExhaustedCarrotSpawnedAt && *cc.lastExhaustedCarrotSpawnedAt == c.spawnedAt) {
        if (++cc.consecutiveExhaustionsOnTarget >= 2) {
            cc.consecutiveExhaustionsOnTarget = 0;
            cc.lastExhaustedCarrotSpawnedAt.reset();
            w.blacklistCarrot(c);
        }
        return;
    }
    cc.consecutiveExhaustionsOnTarget = 1;
    cc.lastExhaustedCarrotSpawnedAt = c.spawnedAt;
}

void triggerCarrotExhaustion(World& w) {
    auto& cc = w.carrotChase;
    const double target = cc.chaseTargetX;
    cc.chaseTargetX = std::numeric_limits<double>::quiet_NaN();
    cc.chaseFlipCount = 0;
    cc.chaseFlipWindow = 0;
    cc.chaseFlipDebounce = 0;
    cc.carrotExhaustCooldown = 15;
    Pet& pet = w.pet;
    if (pet.state.is(PetState::Kind::collapsed)) return;
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    pet.exhaustedFromCarrot = true;
    pet.vx = 0;
    pet.setState(PetState::collapsed, 4);
    pet.showBubble(QStringLiteral("dammi quella carota!!"), 3.5, true);
    if (w.defaults().boolValue(QStringLiteral("PetSounds.enabled"), true)) w.playSystemSound(QStringLiteral("Basso"));
    w.services().eventLog->event(QStringLiteral("carrot-exhaustion"),
                                 QStringLiteral("loop dx/sx su carota irraggiungibile → collapsed 4s"));
    blacklistIfRepeated(w, target);
}

void startCarrotJump(World& w, const Carrot& c, const CarrotReach::BallisticJump& j) {
    Pet& pet = w.pet;
    pet.vx = j.vx;
    pet.vy = j.vy;
    pet.facingRight = j.vx >= 0;
    pet.surface.reset();
    pet.orientation = Orientation::floor;
    pet.setState(PetState::jump, 0);
    pet.showBubble(QStringLiteral("🥕 ci arrivo con un salto!"), 2.0, true);
    w.services().eventLog->event(QStringLiteral("v8b-carrot-climb"),
                                 QStringLiteral("carrot=(") + highCarrotWhole(c.x) + u',' + highCarrotWhole(c.y) +
                                     QStringLiteral(") via jump vx=") + highCarrotWhole(j.vx) + QStringLiteral(" vy=") +
                                     highCarrotWhole(j.vy));
}

void startCarrotSwing(World& w, const Carrot& c, const CarrotReach::RopeSwing& s) {
    Pet& pet = w.pet;
    pet.swingAnchor = {s.anchorX, s.anchorY};
    pet.swingLength = s.length;
    pet.swingAngle = std::atan2(pet.x - s.anchorX, s.length);
    pet.swingAngularVel = 0;
    pet.swingClimbing = false;
    pet.swingClimbPhase = 0;
    pet.setState(PetState::swinging, w.random().uniform(9, 12));
    pet.showBubble(QStringLiteral("🥕 una carota lassù! mi arrampico!"), 2.5, true);
    w.services().eventLog->event(QStringLiteral("v8b-carrot-climb"),
                                 QStringLiteral("carrot=(") + highCarrotWhole(c.x) + u',' + highCarrotWhole(c.y) +
                                     QStringLiteral(") via swing anchor=(") + highCarrotWhole(s.anchorX) + u',' +
                                     highCarrotWhole(s.anchorY) + u')');
}

}  // namespace

void World::detectCarrotChaseLoop(double nearestX, bool correcting, double dt) {
    auto& cc = carrotChase;
    if (std::isnan(cc.chaseTargetX) || std::abs(nearestX - cc.chaseTargetX) > kSameTargetDx) {
        cc.chaseTargetX = nearestX;
        cc.chaseFlipCount = 0;
        cc.chaseFlipWindow = CarrotChaseState::chaseFlipWindowSec;
        cc.chaseFlipDebounce = 0;
        return;
    }
    cc.chaseTargetX = nearestX;
    cc.chaseFlipWindow -= dt;
    if (cc.chaseFlipWindow <= 0) {
        cc.chaseFlipWindow = CarrotChaseState::chaseFlipWindowSec;
        cc.chaseFlipCount = 0;
    }
    // A correction right after a counted one is the same turnaround: it counts again only once the
    // debounce has run out, so turnarounds 0.1 s apart count every other one.
    if (cc.chaseFlipDebounce > 0) {
        cc.chaseFlipDebounce -= dt;
        if (cc.chaseFlipDebounce > 0) return;
    }
    if (correcting && cc.carrotExhaustCooldown <= 0) {
        cc.chaseFlipDebounce = 0.18;
        if (++cc.chaseFlipCount >= CarrotChaseState::chaseFlipThreshold) triggerCarrotExhaustion(*this);
    }
}

void World::blacklistCarrot(const Carrot& carrot) {
    const double minutes = std::max(defaults().doubleValue(QStringLiteral("carrot.blacklistMin"), 5), 0.5);
    const QDateTime now = clock().wallNow();
    carrotChase.carrotBlacklist[carrot.spawnedAt] = now.addMSecs(static_cast<qint64>(minutes * 60000));
    services().eventLog->event(QStringLiteral("carrot-blacklist"),
                               QStringLiteral("carota (") + highCarrotWhole(carrot.x) + u',' + highCarrotWhole(carrot.y) +
                                   QStringLiteral(") impossibile → fuori per ") + highCarrotWhole(minutes) +
                                   QStringLiteral("min"));
    auto& last = carrotChase.lastCarrotGiveUpAt;
    if (!last || last->secsTo(now) > 600) {
        last = now;
        const QString line = random().pick(CannedPool::carrotGiveUpLines);
        pet.showBubble(line, 3.0, true);
        if (services().voice && services().voice->maySpeak()) services().voice->speakInternal(line);
    }
}

bool World::tryClimbForHighCarrot(bool bypassCooldown) {
    using K = PetState::Kind;
    if (!pet.state.is(K::idle) && !pet.state.is(K::walk)) return false;
    if (inAbbiocco() || metabolism.pendingAbbiocco) return false;
    const QDateTime now = clock().wallNow();
    if (!bypassCooldown && motion.lastHighCarrotClimbAt && motion.lastHighCarrotClimbAt->msecsTo(now) < 30000)
        return false;
    std::vector<Carrot> high;
    for (const Carrot& c : pet.carrots)
        if (highCarrotIsHigh(*this, c)) high.push_back(c);
    if (high.empty()) return false;
    const std::vector<Rect> windows = highCarrotWindows(*this);
    if (windows.empty()) return false;
    const CarrotReach::JumpLimits limits = highCarrotLimits(*this);
    const double pickup = Pet::skinIsActive(clock(), defaults()) ? 43 : pet.stats.stageRadius() + 10;
    for (const Carrot& c : high) {
        const auto swing = CarrotReach::swingPlan(c.x, c.y, pet.y, windows, geometry.gameBounds);
        if (swing && kRopeSwingReady) {
            startCarrotSwing(*this, c, *swing);
            motion.lastHighCarrotClimbAt = now;
            return true;
        }
        if (const auto jump = CarrotReach::jumpPlan(c.x - pet.x, c.y - pet.y, limits)) {
            startCarrotJump(*this, c, *jump);
            motion.lastHighCarrotClimbAt = now;
            return true;
        }
        if (swing) {
            // Only the rope could get there, and the rope is not available yet: say so once.
            static bool told = false;
            if (!told) {
                told = true;
                pet.showBubble(QStringLiteral("🥕 quella carota è lassù, ma arrampicarmi con la corda non so ancora farlo"),
                               3.0, true);
            }
            continue;
        }
        const double dy = c.y - pet.y;
        if (CarrotReach::outOfJumpHeight(dy, limits) && dy > pickup) {
            auto it = carrotChase.carrotBlacklist.find(c.spawnedAt);
            if (it != carrotChase.carrotBlacklist.end() && it->second <= now) {
                carrotChase.carrotBlacklist.erase(it);
                it = carrotChase.carrotBlacklist.end();
            }
            if (it == carrotChase.carrotBlacklist.end()) blacklistCarrot(c);
        }
    }
    return false;
}
