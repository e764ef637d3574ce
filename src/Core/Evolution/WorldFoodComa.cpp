// The day's food intake and the after-meal drowsiness (abbiocco) a meal over the limit brings; and
// the evolution's share of the world's slow clock.

#include <algorithm>

#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"

namespace {

constexpr qint64 kMiB = 1048576;
constexpr double kEvolutionCheckEvery = 30;

bool sameCalendarDay(const QDateTime& a, const QDateTime& b) {
    return a.isValid() && b.isValid() && a.toLocalTime().date() == b.toLocalTime().date();
}

}  // namespace

void World::resetDailyIntakeIfNewDay() {
    const QDateTime now = clock().wallNow();
    if (sameCalendarDay(pet.stats.lastIntakeResetAt, now)) return;
    pet.stats.dailyByteIntake = 0;
    pet.stats.lastIntakeResetAt = now;
    // Saved with the next periodic save, so a restart does not count the old day again.
    statsDirty = true;
    services().eventLog->event(QStringLiteral("v3-intake-reset"), QStringLiteral("new day — counter reset"));
}

void World::addDailyIntake(qint64 bytes) {
    resetDailyIntakeIfNewDay();
    pet.stats.dailyByteIntake += std::max<qint64>(0, bytes);
    statsDirty = true;
    if (!(pet.stats.dailyByteIntake > evolutionConfig.dailyIntakeLimitMB * kMiB)) return;
    slow.braceGorgeAccum += 1;
    if (pet.state == PetState::eat) {
        metabolism.pendingAbbiocco = true;
        services().eventLog->event(QStringLiteral("v3-abbiocco"), QStringLiteral("deferred — pending until eat anim ends"));
        return;
    }
    enterAbbiocco();
}

void World::enterAbbiocco() {
    if (metabolism.abbioccoStartedAt) return;
    metabolism.abbioccoStartedAt = clock().wallNow();
    services().eventLog->event(QStringLiteral("v3-abbiocco"),
                               QStringLiteral("entered — intake=%1MB > %2MB")
                                   .arg(pet.stats.dailyByteIntake / kMiB)
                                   .arg(evolutionConfig.dailyIntakeLimitMB));
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    pet.showBubble(QStringLiteral("uff, ho mangiato troppo, vado a riposarmi 😴"), 5.0, false);
    if (services().voice->enabled()) services().voice->speakInternal(QStringLiteral("ho mangiato troppo, vado a riposarmi"));
    pet.heroLandingPreplayStart.reset();
    pet.setState(PetState::relaxing, double(evolutionConfig.abbioccoMinutes) * 60);
}

void World::checkAbbioccoExpiry() {
    if (!metabolism.abbioccoStartedAt) return;
    const double minutes = double(metabolism.abbioccoStartedAt->msecsTo(clock().wallNow())) / 60000.0;
    if (!(minutes > double(evolutionConfig.abbioccoMinutes))) return;
    metabolism.abbioccoStartedAt.reset();
    services().eventLog->event(QStringLiteral("v3-abbiocco"), QStringLiteral("expired"));
    pet.showBubble(QStringLiteral("ah, ora va meglio 😌"), 3.0, true);
    if (services().voice->maySpeak()) services().voice->speakInternal(QStringLiteral("ah, ora va meglio"));
    if (pet.state == PetState::relaxing) {
        pet.perching = false;
        pet.pendingPerch = false;
        pet.heroLandingPreplayStart.reset();
        pet.setState(PetState::walk, 0);
    }
}

void World::tickEvolutionClocks(double dt) {
    if (!(dt > 0)) return;
    slow.agingAccum += dt;
    if (slow.agingAccum >= kEvolutionCheckEvery) {
        slow.agingAccum = 0;
        checkEraTransition(true);
        checkAbbioccoExpiry();
        resetDailyIntakeIfNewDay();
    }
    const double pace = std::max(evolutionConfig.agingMultiplier, 0.001);
    slow.dnaDecayAccum += dt;
    if (slow.dnaDecayAccum >= evolutionConfig.dnaDecayIntervalSec / pace) {
        slow.dnaDecayAccum = 0;
        dnaDecayTick();
    }
    slow.metaRegnoAccum += dt;
    if (slow.metaRegnoAccum >= 60 / pace) {
        slow.metaRegnoAccum = 0;
        metaRegnoTick();
    }
    slow.carrotWiltingAccum += dt;
    if (slow.carrotWiltingAccum >= 3600 / pace) {
        slow.carrotWiltingAccum = 0;
        wiltingTick();
        affinityWiltingTick();
    }
}
