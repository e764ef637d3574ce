// Moves the pet makes on request or by itself: its skin's signature move, a jump onto the focused
// window, a drink, a swing, and the playful moves that pick a hide or a swing now and then.

#include <algorithm>
#include <cmath>

#include "Brain/ZeroBrain/CannedPool.h"
#include "Core/Motion/MotionPhysics.h"
#include "Core/Motion/MotionSkin.h"
#include "Core/Settings/FeatureSwitches.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Random.h"
#include "Services/Trackers/ActiveWindowProbe.h"

namespace {

constexpr double signatureFreeTime = 30;
constexpr int signatureOdds = 2400;
constexpr double windowJumpEvery = 30;
constexpr double windowJumpGap = 240;
constexpr double windowJumpFlight = 0.9;
constexpr double windowJumpLift = 567;  // 1400 × 0.9² / 2: lands after exactly the flight time
// How far the top of the arc must clear the window's edge: a flight stepped frame by frame peaks up
// to g·t·dt/2 lower than the ideal curve (about 10 pt at 60 frames a second, more when slower).
constexpr double windowJumpClearance = 40;
constexpr double playfulEvery = 45;
constexpr double playfulGap = 300;
constexpr double drinkSeconds = 6;

const QString pinnedRefusal = QStringLiteral("sono inchiodato qui, ricordi? prima liberami.");
const QString busyRefusal = QStringLiteral("aspetta che mi libero…");

// The time the pet's own decisions see in a frame of dt seconds: faster only when the debug time
// scale asks for it, never slower, and bounded so a typo cannot turn the pet into a strobe.
double idleLifeDt(const Defaults& d, double dt) {
    const double scale = FeatureSwitches::idleLifeTimeScale(d);
    if (!std::isfinite(scale) || scale <= 1) return dt;
    return dt * std::min(scale, 60.0);
}

QString trueFalse(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

bool World::refuseMove(bool force, bool checkPin) {
    if (checkPin && isPinned()) {
        if (force) pet.showBubble(pinnedRefusal, 2.8, false);
        return true;
    }
    if (!petIsFree()) {
        if (force) pet.showBubble(busyRefusal, 1.8, false);
        return true;
    }
    return false;
}

bool World::triggerSignatureMove() {
    const auto skin = MotionSkin::active();
    if (!skin || !skin->package().signature) return false;
    if (pet.signatureMove) return false;
    const auto& signature = *skin->package().signature;
    const auto action = SkinPackage::pickSignatureAction(signature.actions, pet.lastSignatureAction,
                                                         [this](int n) { return random().intIn(0, n - 1); })
                            .value_or(QString());
    const auto length = skin->actionLength(action);
    if (action.isEmpty() || !length || *length <= 0) return false;

    pet.signatureMove = action;
    pet.signatureMoveStart = clock().now();
    pet.signatureMoveDuration = *length;
    pet.signatureMoveLoop = false;
    pet.signatureMoveHoldLast = false;
    pet.signatureFallAfter = false;
    pet.vx = 0;
    pet.setState(PetState::idle(IdleAction::lookAround), 0);
    beginSignatureMotion(action, std::nullopt);
    if (!pet.signatureMove) return false;
    pet.lastSignatureAction = action;
    pet.showBubble(signature.label, 2.2, true);
    return true;
}

void World::maybeTriggerSpontaneousSignature(double dt) {
    const auto skin = pet.signatureMove ? nullptr : MotionSkin::active();
    if (!skin || !skin->package().signature || petIsHunting() || !petIsFree()) {
        moves.signatureAccum = 0;
        return;
    }
    const double paced = idleLifeDt(defaults(), dt);
    moves.signatureAccum += paced;
    if (moves.signatureAccum <= signatureFreeTime) return;
    // One chance in 2400 per sixtieth of a second, whatever the frame pace.
    if (!random().chance(perSixtieth(1.0 / signatureOdds, paced))) return;
    moves.signatureAccum = 0;
    triggerSignatureMove();
}

bool World::triggerWindowJump(bool force) {
    if (refuseMove(force, true)) return false;
    // The focused window is flipped with the screen's own height, as the floors the pet lands on
    // are: the play area stops short of a panel, and its height would put the target under the edge.
    const Rect flipFrame = geometry.screenFrame.isEmpty() ? geometry.fullBounds : geometry.screenFrame;
    const auto info = ActiveWindowProbe::current(*services_.desktop, flipFrame, int(pid));
    if (!info) {
        if (force) {
            pet.showBubble(QStringLiteral("non trovo nessuna finestra in focus"), 2.5, false);
            sayLine(QStringLiteral("non trovo finestre in focus"));
        }
        return false;
    }
    const Point target(info->rect.midX(), info->rect.maxY());
    const Rect reach = geometry.gameBounds.insetBy(-20, -20);
    if (target.x < reach.minX() || target.x > reach.maxX() || target.y < reach.minY() || target.y > reach.maxY()) {
        if (force) pet.showBubble(QStringLiteral("la finestra è fuori portata"), 2.5, false);
        return false;
    }
    const double dx = target.x - pet.x, dy = target.y - pet.y;
    if (std::abs(dx) < 30 && std::abs(dy) < 30) {
        if (force) pet.showBubble(QStringLiteral("sono già qui!"), 2.0, false);
        return false;
    }
    pet.facingRight = dx >= 0;
    double vx = dx / windowJumpFlight, vy = (dy + windowJumpLift) / windowJumpFlight;
    // A window high above reaches its height only near the top of the 0.9 s arc, so the stepped
    // flight would peak just under the edge and sail past it: such an arc is raised to clear the edge
    // and stretched to come down on the target.
    const double g = MotionPhysics::gravity;
    if (dy > 0 && vy * vy < 2 * g * (dy + windowJumpClearance)) {
        vy = std::sqrt(2 * g * (dy + windowJumpClearance));
        vx = dx / ((vy + std::sqrt(vy * vy - 2 * g * dy)) / g);
    }
    pet.vx = vx;
    pet.vy = vy;
    const QString comment = CannedPool::activeWindowPhrase(info->appName, info->bundleID);
    pet.windowJumpComment = comment;
    pet.orientation = Orientation::floor;
    pet.surface.reset();
    pet.setState(PetState::jump, 0);
    windowJump.lastWindowJumpAt = clock().now();
    services_.eventLog->event(QStringLiteral("window-jump"),
                              QStringLiteral("app: ") + info->appName + QStringLiteral(", comment: ") +
                                  (comment.isEmpty() ? QStringLiteral("?") : comment));
    return true;
}

void World::updateWindowJump(double dt) {
    if (!FeatureSwitches::windowJumpsEnabled(defaults()) || game.gameModeActive || isPinned() || petIsHunting())
        return;
    windowJump.winJumpAccum += idleLifeDt(defaults(), dt);
    if (windowJump.winJumpAccum < windowJumpEvery) return;
    windowJump.winJumpAccum = 0;
    if (!petIsFree() || services_.voice->isBusy() || !pet.pendingFiles.empty() || !pet.pendingLogSnack.empty())
        return;
    const double now = clock().now();
    if (windowJump.lastWindowJumpAt > 0 && now - windowJump.lastWindowJumpAt < windowJumpGap) return;
    if (random().chance(0.3)) triggerWindowJump(false);
}

void World::triggerDrink(bool force) {
    if (refuseMove(force, false)) return;
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    hardware.lastDrinkAt = clock().now();
    pet.setState(PetState::drinking, drinkSeconds);
    const QString line = random().pick(CannedPool::drinkingLines);
    pet.showBubble(line, 2.6, true);
    sayLine(line);
}

bool World::triggerSwing(bool force) {
    if (refuseMove(force, true)) return false;
    const Rect& b = geometry.gameBounds;
    const auto skin = MotionSkin::active();
    const bool skinOn = Pet::skinIsActive(clock(), defaults());
    double headroom = 0, minDrop = 30;
    if (SkinPackage::resolvesLadderSwing(SkinPackage::activeSwingStyle(), skin ? std::optional(skin->name()) : std::nullopt)) {
        const double height = skin ? skin->height() : skinOn ? 85.8 : 2.6 * pet.stats.stageRadius();
        headroom = height + 6;
        minDrop = std::max(headroom, 30.0);
    }

    const Rect* best = nullptr;
    double bestCost = 0;
    for (const Rect& r : geometry.windowRects) {
        if (!(pet.y + 8 < r.maxY()) || r.maxY() > b.maxY() - headroom) continue;
        const double cost = std::abs(r.midX() - pet.x) + std::abs(r.maxY() - pet.y);
        if (!best || cost < bestCost) {
            best = &r;
            bestCost = cost;
        }
    }
    Rect band;
    if (best) {
        band = *best;
    } else {
        const double top = b.maxY() - minDrop;
        if (top - pet.y <= 80) {
            if (force) pet.showBubble(QStringLiteral("sono troppo in alto per dondolarmi"), 2.5, false);
            return false;
        }
        band = Rect(pet.x - 60, top - 1, 120, 1);
    }
    const Point anchor(std::max(b.minX() + 20, std::min(band.midX(), b.maxX() - 20)),
                       std::min(b.maxY() - minDrop, band.maxY()));

    if (skin && skin->isSpider() && pet.surface) {
        pet.pendingSwingAnchor = anchor;
        pet.swingAfterJump = true;
        pet.facingRight = pet.x < b.midX();
        pet.vx = pet.facingRight ? 220 : -220;
        pet.vy = 460;
        pet.surface.reset();
        pet.orientation = Orientation::floor;
        pet.setState(PetState::jump, 0);
        services_.eventLog->event(QStringLiteral("swing"), QStringLiteral("spider-prejump force=") + trueFalse(force));
        return true;
    }
    beginSwing(anchor);
    services_.eventLog->event(QStringLiteral("swing"), QStringLiteral("force=") + trueFalse(force));
    return true;
}

void World::updatePlayfulMoves(double dt) {
    // The gap before the next playful move counts from the end of a hide, not its start: a hide can
    // last minutes, and the pet would otherwise come out only to vanish again at once.
    if (pet.state.is(PetState::Kind::hiding)) playful.lastPlayfulMoveAt = clock().now();
    if (!FeatureSwitches::playfulMovesEnabled(defaults()) || game.gameModeActive || isPinned() || petIsHunting())
        return;
    playful.playfulMovesAccum += idleLifeDt(defaults(), dt);
    if (playful.playfulMovesAccum < playfulEvery) return;
    playful.playfulMovesAccum = 0;
    const double now = clock().now();
    if (!petIsFree() || (playful.lastPlayfulMoveAt > 0 && now - playful.lastPlayfulMoveAt < playfulGap)) return;
    const Mood mood = currentMood();
    const double p = (mood == Mood::giocoso || mood == Mood::felicissimo) ? 0.55 : 0.2;
    if (!random().chance(p)) return;
    const bool started = random().chance(0.5) ? triggerHide(false) : triggerSwing(false);
    if (started) playful.lastPlayfulMoveAt = now;
}

void World::stepExercise(double dt) {
    pet.exercisePhase += dt * 4;
    if (pet.stateTimer >= pet.stateDuration) pet.setState(PetState::walk, 0);
}

void World::stepRunning(double dt) {
    pet.exercisePhase += dt * 10;
    if (pet.stateTimer >= pet.stateDuration) pet.setState(PetState::walk, 0);
}

void World::stepYoga(double dt) {
    pet.exercisePhase += dt * 1.6;
    if (pet.stateTimer >= pet.stateDuration) pet.setState(PetState::walk, 0);
}

double World::perSixtieth(double p, double dt) {
    if (p <= 0 || dt <= 0) return 0;
    if (p >= 1) return 1;
    return 1 - std::pow(1 - p, dt * 60);
}
