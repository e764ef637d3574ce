/*
 * Advances the pet by one frame. step() first refreshes the look target, the stats and the mood,
 * then lets one owner move the pet: a signature move, the mouse chase, the laser toy or the
 * stepper of its current state. The updaters, the game mode and the queued chat follow. While a
 * signature move plays, step() returns early, so everything after it waits until the move is over.
 */
#include <algorithm>
#include <cmath>

#include "Model/PetStats.h"
#include "Core/Moves/HidingHush.h"
#include "Core/Space/WindowPeekCancel.h"
#include "Core/World/Services/EventLog.h"
#include "Brain/ZeroBrain/FallbackBrain.h"
#include "Brain/Router/ModelRouter.h"
#include "Core/World/Services/Notifier.h"
#include "Core/World/Services/StepTrace.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"

#include "Core/World/Services/SystemMonitor.h"
#include "Core/Settings/FeatureSwitches.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcBubble, "Bubble")

namespace {

// The limit itself is outside: a mouse exactly 260 away from the head is not looked at.
constexpr double lookRange = 260;
constexpr double thinkingLookHeight = 220;
// Hunger runs from 0 to 100, and the alarm needs more than 85.
constexpr double hungerAlarmLevel = 85;
// Seconds of unbroken high hunger before a notice, and again before the next one.
constexpr double hungerAlarmEvery = 60;

bool isArrowKey(quint16 code) { return code >= 123 && code <= 126; }

// Tells updateStats() which rates apply. A state not listed here, such as idle or sleep, gets the
// resting ones.
bool isMovingState(const PetState& s) {
    using K = PetState::Kind;
    return s.is(K::climb) || s.is(K::walk) || s.is(K::fall) || s.is(K::jump) || s.is(K::carried);
}

}  // namespace

// The name is entered before the work it stands for, so the last name in the trace shows where a
// frame was. Without a trace this does nothing.
void World::stage(const char* name) const {
    if (services_.trace) services_.trace->enter(name);
}

void World::step(double dt) {
    pet.walkPhase += 9 * dt;
    pet.idleBlink += dt;
    // The timers move before any stepper runs, so a check such as stateTimer >= stateDuration
    // already counts this frame.
    pet.stateTimer += dt;

    stage("updateLookTarget");
    updateLookTarget();
    stage("updateStats");
    updateStats(dt);
    stage("tickSpontaneous");
    tickSpontaneous(dt);
    stage("updateMood");
    updateMood();

    // A window jump leaves its comment for the landing.
    if (pet.windowJumpComment && pet.state != PetState::jump) {
        // A copy, since the reset on the next line destroys the string inside the optional. The
        // reset also makes sure the comment is shown once.
        const QString line = *pet.windowJumpComment;
        pet.windowJumpComment.reset();
        pet.showBubble(line, 4, true);
        if (services_.voice->maySpeak()) services_.voice->speakInternal(line);
    }

    // Both cooldowns sit before the signature move's early return, so they keep running down while
    // a move plays. They may end slightly below zero.
    if (motion.bonkCooldown > 0) motion.bonkCooldown -= dt;
    if (carrotChase.carrotExhaustCooldown > 0) carrotChase.carrotExhaustCooldown -= dt;

    // Being picked up or steered by an arrow key in game mode breaks the move off, and the rest of
    // the frame then runs as usual. A carried pet keeps its state; the arrow key also drops the
    // bubble and sets the pet walking.
    if (pet.signatureMove) {
        const bool arrowHeld =
            game.gameModeActive && std::any_of(game.gameKeysDown.begin(), game.gameKeysDown.end(), isArrowKey);
        if (pet.state == PetState::carried) {
            clearSignatureMove();
        } else if (arrowHeld) {
            clearSignatureMove();
            pet.bubble.reset();
            pet.setState(PetState::walk, 0);
        } else {
            // The move owns the frame while it plays, and the frame it ends on.
            pet.vx = 0;
            stage("stepSignatureMotion");
            stepSignatureMotion(dt);
            // Measured on the clock and not summed from dt, so the move ends on time even when
            // frames are late or long.
            const double elapsed = clock().now() - pet.signatureMoveStart;
            if (elapsed < pet.signatureMoveDuration) return;
            // Has to be read before clearSignatureMove(), which wipes both signatureFallAfter and
            // the motion.
            const bool fall = pet.signatureFallAfter || signatureMotionEndsAirborne();
            clearSignatureMove();
            if (fall) {
                // The fall starts from rest and attached to nothing: no surface and no speed left
                // over from the move.
                pet.surface.reset();
                pet.vx = 0;
                pet.vy = 0;
                pet.setState(PetState::fall, 0);
            } else {
                pet.setState(PetState::walk, 0);
            }
            return;
        }
    }

    stage("maybeTriggerSpontaneousSignature");
    maybeTriggerSpontaneousSignature(dt);
    // A move that starts now owns the frame already: the idle stepper would otherwise end the still
    // pose it stands in at once, and the move would play out with the pet walking on the spot.
    if (pet.signatureMove) return;
    stage("updateMouseChase");
    updateMouseChase(dt);
    stage("updateLaserToy");
    updateLaserToy(dt);
    stage("updateCameo");
    updateCameo(dt);

    // Exactly one branch runs. Ducking in game mode beats both chases, the mouse chase beats the
    // laser toy, and the state's own stepper runs only when none of them applies.
    if (game.gameModeActive && pet.ducking) {
        // a ducking pet stays put
    } else if (mouseChaseRunning()) {
        stage("stepMouseChase");
        stepMouseChase(dt);
    } else if (pursuit.laserToyOn && laserChaseRunning()) {
        stage("stepLaserToy");
        stepLaserToy(dt);
    } else {
        runStateStepper(dt);
    }

    // Runs after the movement, so the updaters see the position and state this frame has produced.
    runUpdaters(dt);

    if (game.gameModeActive) {
        stage("tickGameMode");
        tickGameMode(dt);
    }
    stage("drainQueuedChat");
    drainQueuedChat();
}

// There is no default case, so a compiler that checks switches over enums can point out a new Kind
// that has no stepper.
void World::runStateStepper(double dt) {
    using K = PetState::Kind;
    switch (pet.state.kind()) {
    case K::climb: stage("stepClimb"); stepClimb(dt, pet.state.climbsUp()); break;
    case K::idle: stage("stepIdle"); stepIdle(dt); break;
    case K::walk: stage("stepWalk"); stepWalk(dt); break;
    case K::fall: stage("stepFall"); stepFall(dt); break;
    case K::jump: stage("stepJump"); stepJump(dt); break;
    case K::sleep: stage("stepSleep"); stepSleep(dt); break;
    case K::alert: stage("stepAlert"); stepAlert(dt); break;
    case K::carried: stage("stepCarried"); stepCarried(dt); break;
    case K::eat: stage("stepEat"); stepEat(dt); break;
    case K::thinking: stage("stepThinking"); stepThinking(dt); break;
    case K::askingFeed: stage("stepAskingFeed"); stepAskingFeed(dt); break;
    case K::askingSelfSnack: stage("stepAskingSelfSnack"); stepAskingSelfSnack(dt); break;
    case K::exercise: stage("stepExercise"); stepExercise(dt); break;
    case K::running: stage("stepRunning"); stepRunning(dt); break;
    case K::yoga: stage("stepYoga"); stepYoga(dt); break;
    case K::collapsed:
        // Only the carrot chase's exhaustion ends here; other collapses belong to their cause.
        stage("collapsed");
        if (pet.exhaustedFromCarrot && pet.stateTimer >= pet.stateDuration) {
            pet.exhaustedFromCarrot = false;
            landWithGetUp();
        }
        break;
    case K::drinking:
        stage("drinking");
        // Drinking has no stepper of its own: the pet stands until the time is up and then walks
        // on.
        if (pet.stateTimer >= pet.stateDuration) pet.setState(PetState::walk, 0);
        break;
    case K::swinging: stage("stepSwinging"); stepSwinging(dt); break;
    case K::hiding:
        if (pet.hidingIsWindowPeek) {
            stage("stepWindowPeekHiding");
            stepWindowPeekHiding(dt);
        } else {
            stage("stepHiding");
            stepHiding(dt);
        }
        break;
    case K::relaxing: stage("stepRelaxing"); stepRelaxing(dt); break;
    case K::phoenixAscension: stage("stepPhoenixAscension"); stepPhoenixAscension(dt); break;
    case K::sageAscension: stage("stepSageAscension"); stepSageAscension(dt); break;
    }
}

void World::runUpdaters(double dt) {
    stage("updateZParticles");
    updateZParticles(dt);
    stage("updateBubble");
    updateBubble();
    stage("updateHardwareReactions");
    // Sampled before the reactions, so a fresh reading takes effect in the same frame.
    sampleSystemMonitor(dt);
    updateHardwareReactions(dt);
    stage("updateSweat");
    updateSweat(dt);
    stage("updateLogSnack");
    updateLogSnack(dt);
    stage("updateWindowJump");
    updateWindowJump(dt);
    stage("updateWindowPeek");
    updateWindowPeek(dt);
    stage("updateIdleness");
    updateIdleness(dt);
    stage("updateClipboardPeek");
    updateClipboardPeek(dt);
    stage("updateAmbientWatch");
    updateAmbientWatch(dt);
    stage("updateCarrots");
    updateCarrots(dt);
    stage("updateCalendarAlerts");
    updateCalendarAlerts(dt);
    stage("updateRealWorldAwareness");
    updateRealWorldAwareness(dt);
    stage("updateKaomojiBubbles");
    updateKaomojiBubbles(dt);
    stage("updatePlayfulMoves");
    updatePlayfulMoves(dt);
    stage("updateToySpontaneous");
    updateToySpontaneous(dt);
    stage("updateDiceThrows");
    updateDiceThrows(dt);
    stage("updateCoinThrow");
    updateCoinThrow(dt);
    stage("updateThoughtNumber");
    updateThoughtNumber(dt);
    stage("updateRelaxAutoTrigger");
    updateRelaxAutoTrigger(dt);
    stage("updatePinAnchor");
    updatePinAnchor(dt);
}

// Four states fix the target themselves. In the others the pet looks at the mouse when it is near
// its head, and nowhere in particular when it is not.
void World::updateLookTarget() {
    using K = PetState::Kind;
    switch (pet.state.kind()) {
    case K::alert: pet.lookTarget = pet.alertTarget; return;
    case K::carried: pet.lookTarget = geometry.mouseLocation; return;
    case K::thinking: pet.lookTarget = Point(pet.x, pet.y + thinkingLookHeight); return;
    case K::sleep: pet.lookTarget.reset(); return;
    default: break;
    }
    const double r = petBodyRadius();
    // On the ceiling the head hangs below the contact point. With y = 100 and a radius of 30 it is
    // at 70 there, and at 130 in the other orientations.
    const Point head(pet.x, pet.orientation == Orientation::ceiling ? pet.y - r : pet.y + r);
    if (head.distance(geometry.mouseLocation) < lookRange) pet.lookTarget = geometry.mouseLocation;
    else pet.lookTarget.reset();
}

void World::updateStats(double dt) {
    auto& s = pet.stats;
    s.age += dt;
    if (s.hunger > hungerAlarmLevel) {
        hungerHighStreak += dt;
        // The streak starts again after each notice, so a pet that stays hungry asks about once a
        // minute. Falling to 85 or below also clears it.
        if (hungerHighStreak > hungerAlarmEvery) {
            hungerHighStreak = 0;
            services_.notifier->notifyHunger(personality.name);
        }
    } else {
        hungerHighStreak = 0;
    }
    if (isMovingState(pet.state)) {
        s.hunger = std::min(100.0, s.hunger + 0.07 * dt);
        s.energy = std::max(0.0, s.energy - 0.1 * dt);
    } else {
        s.hunger = std::min(100.0, s.hunger + 0.04 * dt);
        if (pet.state == PetState::sleep) s.energy = std::min(100.0, s.energy + 1.2 * dt);
    }
    s.happiness = std::max(0.0, s.happiness - 0.02 * dt);
    statsDirty = true;
}

void World::updateMood() {
    const QString word = moodWord(currentMood());
    const int carrots = pet.stats.carrots;
    const int affinity = FeatureSwitches::affinityScale0to10(pet.stats.affinity);
    // The previous word is read in the same visit: a copy of the whole zero brain every frame is
    // what this costs otherwise.
    QString previous;
    // The callback fills a local by reference that is compared right after the call, so
    // updateZero() has to run it before it returns.
    services_.router->updateZero([&](ModelRouter::ZeroBrainView& z) {
        previous = z.moodWord;
        z.moodWord = word;
        z.carrotCount = carrots;
        z.affinityScale = affinity;
    });
    if (word != previous)
        services_.eventLog->event(QStringLiteral("mood-change"), previous + QStringLiteral(" → ") + word);
}

void World::updateBubble() {
    // The answers queued behind a hiding pet's door wait there, unseen.
    if (HidingHush::active(pet)) return;
    pet.advanceBubble();
    // Only a change costs a log line: a line that shows again after others is there to be seen.
    if (!pet.bubble) {
        // Forgetting that a bubble was up lets the same text be logged again when it reappears
        // after a gap.
        bubbleWasUp_ = false;
    } else if (!bubbleWasUp_ || pet.bubble->text != loggedBubbleText_) {
        bubbleWasUp_ = true;
        loggedBubbleText_ = pet.bubble->text;
        // Only the log line is cut to 160 characters; the stored text stays whole, because the
        // comparison above needs it. Without noquote() Qt would add its own quotes and escapes.
        qCInfo(lcBubble).noquote() << QStringLiteral("Bubble: shows \"") + loggedBubbleText_.left(160) + QStringLiteral("\"");
    }
}

// Leaves the pet's state alone, so the caller chooses what comes next. The start time and duration
// keep their old values, which step() reads only while a move is set.
void World::clearSignatureMove() {
    pet.signatureMove.reset();
    pet.signatureFallAfter = false;
    pet.signatureMoveLoop = false;
    pet.signatureMoveHoldLast = false;
    pet.signatureMotion.reset();
}

void World::cancelWindowPeek() { WindowPeekCancel::apply(pet); }

void World::sampleSystemMonitor(double dt) {
    // The readings are a few small /proc files: every 2 s of frame time is enough for a pet's mood.
    slow.sysMonAccum += dt;
    if (slow.sysMonAccum < 2.0) return;
    // Set to zero and not reduced by 2, so one very long frame causes a single sample and no
    // series of catch-up ones.
    slow.sysMonAccum = 0;
    services_.sysMon->sample();
}
