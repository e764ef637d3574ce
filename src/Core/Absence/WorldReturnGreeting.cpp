// The greeting at every start, by how long the user stayed away and how close the pet feels.
#include <algorithm>
#include <cmath>

#include <QElapsedTimer>
#include <QPointer>

#include "Brain/Cleanup/ReplyCleanup.h"
#include "Brain/LLMBackend.h"
#include "Brain/Prompts/PromptBuilder.h"
#include "Brain/Router/ModelRouter.h"
#include "Brain/ZeroBrain/FallbackBrain.h"
#include "Core/Absence/WorldAbsence.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Voice.h"
#include "Core/Pet/OwedAnswers.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Random.h"
#include "Storage/TarbikMDStore.h"

namespace {

const QStringList& absenceShortPool(AbsenceRelationshipBucket b) {
    switch (b) {
    case AbsenceRelationshipBucket::freddo: return CannedPool::absenceShortFreddoLines;
    case AbsenceRelationshipBucket::medio: return CannedPool::absenceShortMedioLines;
    case AbsenceRelationshipBucket::caldo: break;
    }
    return CannedPool::absenceShortCaldoLines;
}
const QStringList& absenceMediumPool(AbsenceRelationshipBucket b) {
    switch (b) {
    case AbsenceRelationshipBucket::freddo: return CannedPool::absenceMediumFreddoLines;
    case AbsenceRelationshipBucket::medio: return CannedPool::absenceMediumMedioLines;
    case AbsenceRelationshipBucket::caldo: break;
    }
    return CannedPool::absenceMediumCaldoLines;
}
const QStringList& absenceOpeners(AbsenceRelationshipBucket b) {
    switch (b) {
    case AbsenceRelationshipBucket::freddo: return CannedPool::absenceLongFreddoOpeners;
    case AbsenceRelationshipBucket::medio: return CannedPool::absenceLongMedioOpeners;
    case AbsenceRelationshipBucket::caldo: break;
    }
    return CannedPool::absenceLongCaldoOpeners;
}
const QStringList& absenceClosers(AbsenceRelationshipBucket b) {
    switch (b) {
    case AbsenceRelationshipBucket::freddo: return CannedPool::absenceLongFreddoClosers;
    case AbsenceRelationshipBucket::medio: return CannedPool::absenceLongMedioClosers;
    case AbsenceRelationshipBucket::caldo: break;
    }
    return CannedPool::absenceLongCaldoClosers;
}

QString absencePick(const QStringList& pool, const QString& fallback) {
    return pool.isEmpty() ? fallback : Random::system().pick(pool);
}

void speakGuarded(World& w, const QString& line) {
    if (w.services().voice->maySpeak()) w.services().voice->speakInternal(line);
}

bool absenceIsZero(const std::shared_ptr<LLMBackend>& backend) {
    return !backend || dynamic_cast<FallbackBrain*>(backend.get());
}

QCoro::Task<> absenceEnrichTask(QPointer<World> world, std::shared_ptr<ModelRouter> router, QString prompt,
                                double bubbleSeconds) {
    QElapsedTimer waited;
    waited.start();
    // At start-up the local server has not been looked at yet: the brain that serves the line is
    // known once it has.
    if (router->localStillUnknown()) {
        co_await router->untilLocalKnown(WorldAbsence::kLocalLookSeconds);
        if (!world) co_return;
    }
    const std::shared_ptr<LLMBackend> backend = router->backend(LLMTask::spontaneous);
    if (absenceIsZero(backend)) co_return;
    const bool local = backend->isLocal();
    const std::optional<QString> reply = co_await router->generate(std::move(prompt), LLMTask::spontaneous);
    if (!world) co_return;
    // A reply that comes after the pet has moved on would answer a moment that is gone.
    if (double(waited.elapsed()) / 1000.0 > WorldAbsence::kEnrichmentTimeoutSeconds) co_return;
    const std::optional<QString> clean =
        local ? cleanupLocalModelResponse(reply.value_or(QString())) : cleanupLLMResponse(reply.value_or(QString()));
    if (!clean || clean->trimmed().isEmpty() || isServiceNote(*clean)) co_return;
    const QString line = clean->trimmed();
    // A quick reply comes while the lines it follows still wait their turn: said after them, for
    // its own time, rather than counted from now and found stale when its turn comes.
    OwedAnswers::sayAfterLinesAhead(world->pet, line, bubbleSeconds);
    speakGuarded(*world, line);
}

}  // namespace

namespace WorldAbsence {

void enqueueTimedLine(World& w, const QString& text, double duration, bool spontaneous, double& cursor) {
    const SpeechBubble bubble{text, w.clock().now() + cursor, duration, spontaneous};
    if (cursor == 0 && !w.pet.bubble) w.pet.bubble = bubble;
    else w.pet.bubbleQueue.push_back(bubble);
    cursor += duration;
}

void enrichWithModel(World& w, const QString& taskText, double bubbleSeconds) {
    const std::shared_ptr<ModelRouter> router = w.services().router;
    if (!router) return;
    if (absenceIsZero(router->backend(LLMTask::spontaneous)) && !router->localStillUnknown()) return;
    const QString prompt =
        PromptBuilder::personalityPrefix(w.personality, w.pet.stats, w.tarbikMD) + QStringLiteral("\n\n") + taskText;
    absenceEnrichTask(QPointer<World>(&w), router, prompt, bubbleSeconds);
}

AbsenceTier fireReturnGreeting(World& w, const std::optional<QDateTime>& previousLastRunAt, const QDateTime& now,
                               double& cursor) {
    const Defaults& d = w.defaults();
    const QString defaultLine = QStringLiteral("ciao di nuovo, sono ") + w.personality.name + QLatin1Char('!');
    const AbsenceTier tier = AbsenceRules::absenceTier(
        previousLastRunAt, now, d.boolValue(QStringLiteral("absence.enabled"), true),
        d.doubleValue(QStringLiteral("absence.tier.shortDays"), 1.0),
        d.doubleValue(QStringLiteral("absence.tier.mediumDays"), 3.0),
        d.doubleValue(QStringLiteral("absence.tier.longDays"), 7.0));
    const AbsenceRelationshipBucket bucket = AbsenceRules::bucketForAffinity(w.pet.stats.affinity);
    const double days = AbsenceRules::daysAway(previousLastRunAt, now);

    switch (tier) {
    case AbsenceTier::none:
        enqueueTimedLine(w, defaultLine, 2.5, true, cursor);
        break;
    case AbsenceTier::short_: {
        const QString line = absencePick(absenceShortPool(bucket), defaultLine);
        enqueueTimedLine(w, line, 5.0, true, cursor);
        speakGuarded(w, line);
        break;
    }
    case AbsenceTier::medium: {
        const QString line = absencePick(absenceMediumPool(bucket), defaultLine);
        enqueueTimedLine(w, line, 6.0, true, cursor);
        speakGuarded(w, line);
        break;
    }
    case AbsenceTier::long_: {
        Voice& voice = *w.services().voice;
        const QString opener = absencePick(absenceOpeners(bucket), QStringLiteral("sei sparito per un po'."));
        enqueueTimedLine(w, opener, 6.5, false, cursor);
        if (voice.enabled()) voice.speakInternal(opener);
        const QString closer = absencePick(absenceClosers(bucket), QStringLiteral("bene, sei tornato."));
        enqueueTimedLine(w, closer, 6.5, false, cursor);
        if (voice.enabled()) voice.speakInternal(closer);

        const int n = std::max(1, int(std::lround(days)));
        const QString note = CannedPool::absenceReturnDiaryNote(bucket, n);
        if (const auto updated = TarbikMDStore::addRelationshipNote(note, w.tarbikMD, 8)) {
            TarbikMDStore::save(*updated, w.clock());
            w.tarbikMD = *updated;
            w.services().eventLog->event(QStringLiteral("affinity-diary"), note);
        }
        enrichWithModel(w,
                        QStringLiteral("Sei appena tornato a muoverti dopo ") + QString::number(n) +
                            QStringLiteral(" giorni in cui l'utente non si è fatto vivo (rapporto attuale: ") +
                            AbsenceRules::relationshipLabel(w.pet.stats.affinity) +
                            QStringLiteral("). In UNA frase breve (max 16 parole), nel tuo tono, mostra come reagisci a "
                                           "questo rientro.\n⚠️ MAI dichiarazioni esplicite di affetto o di quanto ti sia "
                                           "mancato: se c'è calore, deve essere auto-negato (\"non è che mi sei mancato, è "
                                           "che...\"), mai dichiarato apertamente."),
                        6.0);
        break;
    }
    }
    return tier;
}

void debugSimulateAbsence(World& w, double days) {
    w.pet.bubble.reset();
    w.pet.bubbleQueue.clear();
    w.pet.stats.lastRunAt = w.clock().wallNow().addMSecs(-qint64(std::llround(days * 86400.0 * 1000.0)));
    w.handleBootGreetingsAndRituals();
}

}  // namespace WorldAbsence

void World::handleBootGreetingsAndRituals() {
    const QDateTime now = clock().wallNow();
    const std::optional<QDateTime> previous = pet.stats.lastRunAt;
    double cursor = 0;
    const AbsenceTier tier = WorldAbsence::fireReturnGreeting(*this, previous, now, cursor);
    WorldAbsence::fireDreamRitualIfEligible(*this, previous, now, tier, cursor);
    pet.stats.lastRunAt = now;
    statsDirty = true;
}
