// Affinity with the user: gains with a daily cap, decays, the peak tiers announced once, neglect
// that makes it wilt; and the mood the pet's needs and the machine give.

#include <algorithm>
#include <cmath>

#include "Core/Chat/ChatPromptWorldInput.h"
#include "Core/Evolution/AffinityRules.h"
#include "Core/Evolution/MoodRules.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Notifier.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Storage/MemoryStore.h"
#include "Storage/TarbikMDStore.h"

namespace {

constexpr double kNeglectAfterSec = 259200;
constexpr int kRelationshipNotes = 8;

QString affinityFixed(double v, int decimals) { return QString::number(v, 'f', decimals); }

bool sameLocalDay(const QDateTime& a, const QDateTime& b) {
    return a.isValid() && b.isValid() && a.toLocalTime().date() == b.toLocalTime().date();
}

}  // namespace

World::Mood World::currentMood() {
    const HardwareSnapshot hw = currentHardwareSnapshot(*this);
    const auto& s = pet.stats;
    return Mood(int(MoodRules::choose(s.hunger, s.energy, s.happiness, hw.recentlyCollapsed, hw.cpuPercent)));
}

void World::resetAffinityDailyIfNeeded() {
    auto& s = pet.stats;
    const QDateTime now = clock().wallNow();
    if (sameLocalDay(s.affinityGainResetAt, now)) return;
    s.affinityGainedToday = 0;
    s.directCarrotsGivenToday = 0;
    s.affinityGainResetAt = now;
    statsDirty = true;
    services().eventLog->event(QStringLiteral("affinity-reset"),
                               QStringLiteral("nuovo giorno — cap e carote-dirette azzerati"));
}

void World::applyAffinityGain(double amount, const QString& reason) {
    if (!(amount > 0)) return;
    resetAffinityDailyIfNeeded();
    auto& s = pet.stats;
    const double room = std::max(0.0, AffinityRules::dailyCap - s.affinityGainedToday);
    if (room <= 0.0001) {
        services().eventLog->event(QStringLiteral("affinity-gain"),
                                   QStringLiteral("capped (oggi ") + affinityFixed(s.affinityGainedToday, 1) +
                                       QStringLiteral("/12) reason=") + reason);
        return;
    }
    const double actual = AffinityRules::scaledGain(s.affinity, amount, s.affinityGainedToday);
    if (actual <= 0.0001) return;
    const int oldTier = AffinityRules::tier(s.affinity);
    s.affinity = std::min(s.affinity + actual, 100.0);
    s.affinityGainedToday += actual;
    s.lastMeaningfulInteractionAt = clock().wallNow();
    s.lastAffinityWiltingAt.reset();
    const int newTier = AffinityRules::tier(s.affinity);
    const bool peakRose = s.affinityTierPeak < newTier;
    if (peakRose) s.affinityTierPeak = newTier;
    statsDirty = true;
    services().eventLog->event(QStringLiteral("affinity-gain"),
                               QStringLiteral("+%1 (%2) → %3 tier=%4 peak=%5")
                                   .arg(affinityFixed(actual, 2), reason, affinityFixed(s.affinity, 1))
                                   .arg(newTier)
                                   .arg(s.affinityTierPeak));
    if (newTier != oldTier)
        services().eventLog->event(QStringLiteral("affinity-tier"),
                                   QStringLiteral("%1 → %2 (%3)").arg(oldTier).arg(newTier).arg(reason));
    if (peakRose) announceAffinityTierMilestone(newTier);
}

void World::applyAffinityDecay(double amount, const QString& reason) {
    auto& s = pet.stats;
    if (!(amount > 0) || !(s.affinity > 0)) return;
    const int oldTier = AffinityRules::tier(s.affinity);
    s.affinity = std::max(0.0, s.affinity - amount);
    statsDirty = true;
    const int newTier = AffinityRules::tier(s.affinity);
    services().eventLog->event(QStringLiteral("affinity-decay"),
                               QStringLiteral("-%1 (%2) → %3 tier=%4 peak=%5")
                                   .arg(affinityFixed(amount, 2), reason, affinityFixed(s.affinity, 1))
                                   .arg(newTier)
                                   .arg(s.affinityTierPeak));
    if (newTier != oldTier)
        services().eventLog->event(QStringLiteral("affinity-tier"),
                                   QStringLiteral("%1 → %2 (%3)").arg(oldTier).arg(newTier).arg(reason));
}

void World::applyAffinitySignal(const QStringList& tags) {
    const double net = AffinityRules::netSignal(tags);
    pet.stats.lastMeaningfulInteractionAt = clock().wallNow();
    pet.stats.lastAffinityWiltingAt.reset();
    services().eventLog->event(QStringLiteral("affinity-aff"), QStringLiteral("tags=[") + tags.join(QLatin1Char(' ')) +
                                                                    QStringLiteral("] net=") + affinityFixed(net, 2));
    if (net > 0) applyAffinityGain(net, QStringLiteral("chat-aff"));
    else if (net < 0) applyAffinityDecay(-net, QStringLiteral("chat-mean"));
    statsDirty = true;
}

void World::announceAffinityTierMilestone(int tier) {
    const auto texts = AffinityRules::tierTexts(tier);
    memory.addMilestone(Milestone{clock().wallNow(), texts.title}, 100);
    MemoryStore::save(memory);
    pet.bubbleQueue.push_back(SpeechBubble{texts.line, clock().now() + 0.8, 7.0, false});
    if (services().voice->enabled()) services().voice->speakInternal(texts.line);
    if (const auto diary = TarbikMDStore::addRelationshipNote(texts.note, tarbikMD, kRelationshipNotes)) {
        storeDiary(*diary);
        services().eventLog->event(QStringLiteral("affinity-diary"), texts.note);
    }
    services().notifier->notifyEvolution(personality.name, texts.title);
    services().eventLog->event(QStringLiteral("affinity-milestone"),
                               QStringLiteral("peak→%1: %2").arg(tier).arg(texts.title));
}

void World::affinityWiltingTick() {
    auto& s = pet.stats;
    const QDateTime now = clock().wallNow();
    if (!(s.affinity > 0) || !s.lastMeaningfulInteractionAt) return;
    if (!(double(s.lastMeaningfulInteractionAt->msecsTo(now)) / 1000.0 > kNeglectAfterSec)) return;
    const QDateTime from =
        s.lastAffinityWiltingAt ? *s.lastAffinityWiltingAt : s.lastMeaningfulInteractionAt->addSecs(qint64(kNeglectAfterSec));
    const double hours = double(from.msecsTo(now)) / 3'600'000.0;
    if (hours < 1) return;
    const double days = hours / 24;
    const double factor = std::pow(0.97, days);
    const double next = std::max(0.0, factor * s.affinity);
    if (std::abs(next - s.affinity) <= 0.0001) return;
    const double old = s.affinity;
    const int oldTier = AffinityRules::tier(old);
    s.affinity = next;
    s.lastAffinityWiltingAt = now;
    statsDirty = true;
    const int newTier = AffinityRules::tier(next);
    services().eventLog->event(QStringLiteral("affinity-wilting"),
                               QStringLiteral("%1 → %2 (factor=%3, %4gg)")
                                   .arg(affinityFixed(old, 1), affinityFixed(next, 1), affinityFixed(factor, 3),
                                        affinityFixed(days, 1)));
    if (newTier == oldTier) return;
    services().eventLog->event(QStringLiteral("affinity-tier"),
                               QStringLiteral("%1 → %2 (trascuratezza)").arg(oldTier).arg(newTier));
    const int roundedDays = std::max(1, int(std::round(days)));
    const QString note = QStringLiteral("Mi ha trascurato circa %1 giorni: confidenza scesa a %2. Registrato, senza drammi.")
                             .arg(roundedDays)
                             .arg(AffinityRules::tierName(newTier));
    if (const auto diary = TarbikMDStore::addRelationshipNote(note, tarbikMD, kRelationshipNotes)) {
        storeDiary(*diary);
        services().eventLog->event(QStringLiteral("affinity-diary"), note);
    }
}
