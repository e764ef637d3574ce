// At the first start of a day the pet, still sleepy, tells a piece of last night's dream.
#include <QTimeZone>

#include "Brain/Prompts/PromptBuilder.h"
#include "Core/Absence/WorldAbsence.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Random.h"
#include "Storage/TarbikMDStore.h"

namespace WorldAbsence {

void fireDreamRitualIfEligible(World& w, const std::optional<QDateTime>& previousLastRunAt, const QDateTime& now,
                               AbsenceTier tier, double& cursor) {
    const QStringList dreams = TarbikMDStore::parseDreams(w.tarbikMD);
    const std::optional<QString> newest = dreams.isEmpty() ? std::nullopt : std::optional<QString>(dreams.last());
    const DreamRitualDecision decision = AbsenceRules::dreamDecision(
        tier, previousLastRunAt, w.pet.stats.lastDreamRitualAt, w.pet.stats.lastDreamWrittenAt, newest,
        w.defaults().doubleValue(QStringLiteral("dream.ritual.freshnessHours"), 20.0),
        w.defaults().boolValue(QStringLiteral("dream.ritual.enabled"), true), now, QTimeZone::systemTimeZone());
    if (decision.kind == DreamRitualDecision::Kind::skip) return;
    w.pet.stats.lastDreamRitualAt = now;
    w.statsDirty = true;
    Voice& voice = *w.services().voice;
    if (decision.kind == DreamRitualDecision::Kind::degradeNoDream) {
        const QString line = Random::system().pick(CannedPool::dreamRitualNoDreamLines);
        enqueueTimedLine(w, line, 4.5, true, cursor);
        if (voice.maySpeak()) voice.speakInternal(line);
        return;
    }
    const QString fragment = PromptBuilder::smartTruncate(decision.text, 130);
    enqueueTimedLine(w, Random::system().pick(CannedPool::dreamRitualOpenerLines), 3.0, true, cursor);
    const QString told = QStringLiteral("💤 ") + fragment;
    enqueueTimedLine(w, told, 6.5, true, cursor);
    if (voice.maySpeak()) voice.speakInternal(told);
    enrichWithModel(w,
                    QStringLiteral("Hai appena raccontato all'utente questo frammento del sogno di stanotte: \"") + fragment +
                        QStringLiteral("\"\nAggiungi UNA riflessione brevissima (max 14 parole), nel tuo tono, come se ci "
                                       "stessi ancora pensando. Niente ripetizioni del sogno stesso."),
                    5.5);
}

void debugForceDreamRitual(World& w) {
    w.pet.bubble.reset();
    w.pet.bubbleQueue.clear();
    w.pet.stats.lastDreamRitualAt.reset();
    double cursor = 0;
    fireDreamRitualIfEligible(w, QDateTime::fromSecsSinceEpoch(0, Qt::UTC), w.clock().wallNow(), AbsenceTier::none,
                              cursor);
}

}  // namespace WorldAbsence
