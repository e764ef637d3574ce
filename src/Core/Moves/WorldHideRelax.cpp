// Two games on the pet's floor: hiding behind a door until the pointer finds it, and a relaxing
// break with a drink.

#include <algorithm>
#include <cmath>

#include "Brain/ZeroBrain/CannedPool.h"
#include "Core/Motion/MotionSkin.h"
#include "Core/Moves/HidingHush.h"
#include "Core/Pet/OwedAnswers.h"
#include "Core/Settings/FeatureSwitches.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/SystemMonitor.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Random.h"

namespace {

constexpr double hideSeconds = 600;
constexpr double hideQuietStart = 4;
constexpr double hideFoundRadius = 90;
constexpr double hideGiveUp = 300;
constexpr double hideStepOut = 0.6;
constexpr double relaxCheckEvery = 10;
constexpr double relaxAutoGap = 900;
constexpr double relaxAutoIdle = 600;
constexpr double relaxAutoMaxCpu = 20;
constexpr int maxJuiceBubbles = 5;
constexpr int maxSighs = 3;

QString hideTrueFalse(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
QString hideWhole(double v) { return QString::number(static_cast<long long>(std::trunc(v))); }

bool devedSkin() {
    const auto skin = MotionSkin::active();
    return skin && skin->name() == QLatin1String("zevevodo");
}

}  // namespace

namespace HidingHush {

bool active(const Pet& pet) {
    // The door's hide from its fifth second until the pet has stepped out (a window peek and the
    // deved's walk to its door speak as usual).
    return pet.state.is(PetState::Kind::hiding) && !pet.hidingIsWindowPeek && pet.stateTimer >= hideQuietStart &&
           !devedSkin();
}

void quiet(Pet& pet, double shutAt) {
    // An answer the door cut off before it could be read waits behind it; one that was up for most
    // of its time has been said.
    if (pet.bubble && OwedAnswers::owed(*pet.bubble) &&
        pet.clock().now() - pet.bubble->startTime < pet.bubble->duration / 2) {
        const auto at = pet.bubble->startTime > shutAt ? pet.bubbleQueue.end() : pet.bubbleQueue.begin();
        pet.bubbleQueue.insert(at, std::move(*pet.bubble));
    }
    pet.bubble.reset();
    std::erase_if(pet.bubbleQueue, [](const SpeechBubble& b) { return !OwedAnswers::owed(b); });
    if (int(pet.bubbleQueue.size()) > Pet::maxQueuedBubbles)
        pet.bubbleQueue.erase(pet.bubbleQueue.begin(), pet.bubbleQueue.end() - Pet::maxQueuedBubbles);
}

void quiet(Pet& pet) { quiet(pet, pet.clock().now()); }

void replay(Pet& pet, double from) {
    for (SpeechBubble& b : pet.bubbleQueue) {
        b.startTime = from;
        from += b.duration;
    }
}

}  // namespace HidingHush

bool World::triggerHide(bool force) {
    const bool resting = pet.state == PetState::sleep || pet.state.is(PetState::Kind::relaxing);
    // The user's request is answered now, not after the dream or the sigh of the rest it interrupts.
    if (force && resting && pet.bubble && pet.bubble->isSpontaneous) pet.bubble.reset();
    if (isPinned()) {
        if (force) pet.showBubble(QStringLiteral("sono inchiodato qui, ricordi? prima liberami."), 2.8, false);
        return false;
    }
    // Asked by the user, a sleeping or relaxing pet gets up to play (as "☀️ Sveglia" wakes it)
    // rather than turning the game down from its bed or its break; a percher plants the door on
    // its ledge.
    if (force && resting) {
        pet.zParticles.clear();
        pet.juiceBubbles.clear();
        putStateDirect(PetState::walk, 0);
    }
    if (!prepareHideDoor(force)) return false;
    pet.hidingIsWindowPeek = false;
    pet.setState(PetState::hiding, hideSeconds);
    pet.showBubble(QStringLiteral("vediamo se mi trovi…"), 2.0, true);
    playSystemSound(QStringLiteral("Tink"));
    services_.eventLog->event(QStringLiteral("hide"), QStringLiteral("door at (") + hideWhole(pet.hidingDoorX) +
                                                          QStringLiteral(", ") + hideWhole(pet.hidingDoorY) +
                                                          QStringLiteral("), force=") + hideTrueFalse(force));
    return true;
}

void World::stepHiding(double dt) {
    if (devedSkin()) {
        stepDevedHiding(dt);
        return;
    }
    pet.x = pet.hidingDoorX;
    pet.y = pet.hidingDoorY;
    if (pet.hidingFoundOpening) {
        pet.hidingFoundT += dt;
        if (pet.hidingFoundT > hideStepOut) {
            pet.facingRight = true;
            pet.x = pet.hidingDoorX + 6;
            clampToGameBounds();
            pet.setState(PetState::walk, 0);
            pet.showBubble(QStringLiteral("mi hai trovato!"), 2.5, true);
            // The answers that waited follow, each for its whole time.
            HidingHush::replay(pet, clock().now() + 2.5);
            if (services_.voice->enabled()) services_.voice->speakInternal(QStringLiteral("mi hai trovato"));
            playSystemSound(QStringLiteral("Funk"));
            pet.hidingFoundOpening = false;
            pet.hidingFoundT = 0;
        }
        return;
    }
    if (pet.stateTimer < hideQuietStart) return;
    HidingHush::quiet(pet, clock().now() - (pet.stateTimer - hideQuietStart));
    const double d = geometry.mouseLocation.distance(Point(pet.hidingDoorX, pet.hidingDoorY + 18));
    if (d < hideFoundRadius || pet.stateTimer > hideGiveUp) {
        pet.hidingFoundOpening = true;
        pet.hidingFoundT = 0;
    }
}

bool World::triggerRelaxing(bool force) {
    if (!petIsFree()) {
        if (force) pet.showBubble(QStringLiteral("aspetta che mi libero…"), 1.8, false);
        return false;
    }
    if (pet.orientation == Orientation::ceiling) {
        if (force) pet.showBubble(QStringLiteral("qui non riesco a sdraiarmi"), 2.5, false);
        return false;
    }
    if (force && !isPinned()) {
        const auto skin = MotionSkin::active();
        if (skin && skin->isSpider()) {
            if (const auto target = bestPerchTarget()) {
                beginSpiderPerch(target->anchor, target->jumpTarget);
                return true;
            }
        }
    }
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    pet.juiceBubbles.clear();
    pet.sipPhase = 0;
    pet.nextBubbleAt = clock().now() + 0.4;
    pet.lastSighAt = 0;
    pet.relaxLineFiredCount = 0;
    const double duration = random().uniform(30, 60);
    pet.setState(PetState::relaxing, duration);
    const QString opener = random().pick(CannedPool::relaxOpeners);
    pet.showBubble(QStringLiteral("🛋️ ") + opener, 3.5, true);
    sayLine(opener);
    services_.eventLog->event(QStringLiteral("relax"), QStringLiteral("force=") + hideTrueFalse(force) +
                                                           QStringLiteral(", dur=") + hideWhole(duration) +
                                                           QStringLiteral("s"));
    return true;
}

void World::updateRelaxAutoTrigger(double dt) {
    if (!FeatureSwitches::relaxingEnabled(defaults()) || game.gameModeActive || petIsHunting()) return;
    playful.relaxCheckAccum += dt;
    if (playful.relaxCheckAccum < relaxCheckEvery) return;
    playful.relaxCheckAccum = 0;
    const double now = clock().now();
    if (!petIsFree() || pet.bubble || !pet.pendingFiles.empty()) return;
    if (playful.lastRelaxAutoAt > 0 && now - playful.lastRelaxAutoAt < relaxAutoGap) return;
    if (services_.sysMon->cpuPercent > relaxAutoMaxCpu || userIdleSeconds() < relaxAutoIdle) return;
    playful.lastRelaxAutoAt = now;
    triggerRelaxing(false);
}

void World::stepRelaxing(double dt) {
    if (pet.perching) {
        stepSpiderPerch(dt);
        return;
    }
    if (pet.stateTimer >= pet.stateDuration) {
        const QString closer = random().pick(CannedPool::relaxClosers);
        pet.showBubble(closer, 2.5, true);
        sayLine(closer);
        pet.juiceBubbles.clear();
        pet.setState(PetState::walk, 0);
        return;
    }
    const double now = clock().now();
    pet.sipPhase += 0.5 * dt;
    if (pet.nextBubbleAt <= now && int(pet.juiceBubbles.size()) < maxJuiceBubbles) {
        JuiceBubble b;
        b.x = random().uniform(0.25, 0.75);
        b.y = 0.02;
        b.vy = random().uniform(0.35, 0.6);
        b.r = random().uniform(1.4, 2.6);
        pet.juiceBubbles.push_back(b);
        pet.nextBubbleAt = now + random().uniform(0.8, 1.7);
    }
    for (JuiceBubble& b : pet.juiceBubbles) b.y += b.vy * dt;
    std::erase_if(pet.juiceBubbles, [](const JuiceBubble& b) { return b.y >= 1; });

    if (pet.relaxLineFiredCount < maxSighs && !pet.bubble && !services_.voice->isBusy() &&
        now - pet.lastSighAt > 11 && pet.stateTimer > 5 && random().chance(perSixtieth(0.06, dt))) {
        const QString sigh = random().pick(CannedPool::relaxSighs);
        pet.showBubble(sigh, 3.0, true);
        sayLine(sigh);
        pet.lastSighAt = now;
        ++pet.relaxLineFiredCount;
    }
}
