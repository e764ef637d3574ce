// The pet reflects on itself: a model reads the diary and the recent life and answers lines to add
// and sections to rewrite; the merge is kept only when it leaves the diary whole.

#include <set>

#include <QPointer>

#include "Brain/LLMTask.h"
#include "Brain/Prompts/SpontaneousPrompt.h"
#include "Brain/Router/ModelRouter.h"
#include "Core/Pet/OwedAnswers.h"
#include "Core/Settings/FeatureSwitches.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Notifier.h"
#include "Core/World/Services/StatsStore.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Intents/IntentExpander.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Log.h"
#include "Storage/MemoryStore.h"
#include "Storage/StomachStore.h"
#include "Storage/TarbikMDStore.h"
#include "Storage/TranscriptLogger.h"

TARBIK_DEFINE_LOG(lcDiaryEvolution, "World")

namespace {

const QString diaryEvolutionSyncKey = QStringLiteral("World.diaryEvolutionsSinceSync");

bool diaryEvolutionFreePet(const PetState& s) { return s.isIdle() || s == PetState::walk; }

// Worlds with a reflection in flight. Two at once would each merge into their own copy of the
// diary and the later one would silently drop the other's lines, so a second one is refused.
std::set<const World*>& diaryEvolutionInFlight() {
    static std::set<const World*> worlds;
    return worlds;
}

void diaryEvolutionNoOp(World& w) {
    w.pet.stats.evolutionNoOpCount += 1;
    w.statsDirty = true;
    w.pet.showBubble(QStringLiteral("oggi non ho niente di nuovo da scrivere"), 3.0, true);
}

void diaryEvolutionApply(World& w, const std::optional<QString>& reply, const QString& captured, const QString& reason,
                         quint64 generation) {
    auto& transcript = TranscriptLogger::shared();
    if (generation != w.evolution.lifeGeneration) {
        // A reset happened meanwhile: the new life keeps its fresh diary.
        w.services().eventLog->event(QStringLiteral("diary-evolve"), QStringLiteral("answer after a reset — dropped"));
        return;
    }
    // Only a pet still waiting on this reflection goes back to walking; one that has started
    // something else since keeps doing it.
    if (w.pet.state == PetState::thinking) {
        // Only the reflecting line goes: an answer on show, or still to come, is the user's.
        OwedAnswers::dropOwnLines(w.pet);
        w.pet.setState(PetState::walk, 0);
    }
    const QString delta = reply.value_or(QString()).trimmed();
    transcript.write(QStringLiteral("--- RESPONSE ---\n") + delta, false);
    if (delta.isEmpty()) {
        diaryEvolutionNoOp(w);
        return;
    }
    const QString merged = TarbikMDStore::applyDelta(delta, captured);
    if (merged == captured) {
        diaryEvolutionNoOp(w);
        return;
    }
    QStringList missing;
    for (const char* title : {"# Chi sono", "# Come parlo", "# Cosa ho imparato", "# Cosa sogno"})
        if (!merged.contains(QString::fromUtf8(title))) missing << QLatin1Char('"') + QString::fromUtf8(title) + QLatin1Char('"');
    if (!missing.isEmpty()) {
        qCWarning(lcDiaryEvolution).noquote()
            << "Delta merge dropped required sections [" + missing.join(QStringLiteral(", ")) + "]. Aborting.";
        return;
    }
    if (merged.size() < captured.size() / 3) {
        qCWarning(lcDiaryEvolution).noquote() << QStringLiteral("Delta merge shrank too much (%1 vs %2). Aborting.")
                                                     .arg(merged.size())
                                                     .arg(captured.size());
        return;
    }
    w.storeDiary(merged);
    w.diary.interactionsSinceEvolution = 0;
    Defaults& defaults = *w.services().defaults;
    const int sinceSync = FeatureSwitches::diaryEvolutionsSincePersonalitySync(defaults) + 1;
    defaults.setInt(diaryEvolutionSyncKey, sinceSync);
    const QDateTime now = w.clock().wallNow();
    w.pet.stats.evolutionCount += 1;
    w.pet.stats.tarbikMDUpdates += 1;
    w.pet.stats.lastEvolutionAt = now;
    w.services().stats->save(w.pet.stats);
    w.applyAffinityGain(1.0, QStringLiteral("evoluzione"));
    w.memory.addMilestone(Milestone{now, QStringLiteral("ho aggiunto righe al mio diario (") + reason + QLatin1Char(')')},
                          PetMemory::milestoneLimit);
    MemoryStore::save(w.memory);
    const QString line = QStringLiteral("ho aggiunto qualcosa al mio diario");
    w.pet.showBubble(line, 4.0, true);
    if (w.services().voice->maySpeak()) w.services().voice->speakInternal(line);
    w.services().notifier->notifyEvolution(w.personality.name, QStringLiteral("ho aggiornato il mio diario"));
    w.services().eventLog->event(QStringLiteral("diary-evolve"),
                                 QStringLiteral("trigger=%1, evolutions-since-sync=%2/%3")
                                     .arg(reason)
                                     .arg(sinceSync)
                                     .arg(DiaryReflectionState::personalitySyncEvery));
    if (sinceSync >= DiaryReflectionState::personalitySyncEvery) {
        defaults.setInt(diaryEvolutionSyncKey, 0);
        w.syncPersonalityFromDiary();
    }
    IntentExpander::expandSubsetAfterEvolution(
        w.services().router, 3, [world = QPointer<World>(&w)](const QString& tag, const QString& text) {
            if (world) world->services().eventLog->event(tag, text);
        });
}

QCoro::Task<void> runDiaryEvolution(QPointer<World> world, std::shared_ptr<LLMBackend> backend, QString prompt,
                                    QString captured, QString reason, quint64 generation) {
    const World* key = world.data();
    const std::optional<QString> reply = co_await backend->generateLong(std::move(prompt));
    diaryEvolutionInFlight().erase(key);
    if (!world) co_return;
    diaryEvolutionApply(*world, reply, captured, reason, generation);
}

}  // namespace

void World::evolvePersonality(const QString& triggeredBy) {
    std::shared_ptr<ModelRouter> router = services().router;
    const std::shared_ptr<LLMBackend> chat = router->resolvedChatBackend();
    if (!chat || !chat->isReady()) {
        pet.showBubble(QStringLiteral("non posso riflettere, manca il cervello!"), 3.0, false);
        return;
    }
    const bool manual = triggeredBy == u"manuale";
    if (diaryEvolutionInFlight().count(this)) {
        if (manual) pet.showBubble(QStringLiteral("ci sto già riflettendo…"), 3.0, false);
        return;
    }
    if (!manual && !diaryEvolutionFreePet(pet.state)) {
        pet.showBubble(QStringLiteral("sono troppo occupato per riflettere ora"), 2.0, false);
        return;
    }
    if (manual) {
        pet.vx = 0;
        pet.vy = 0;
        pet.orientation = Orientation::floor;
        pet.surface.reset();
        pet.wall.reset();
        pet.bubble.reset();
        pet.bubbleQueue.clear();
        pet.setState(PetState::walk, 0);
    }
    auto& transcript = TranscriptLogger::shared();
    transcript.startSession(QStringLiteral("evolve"), triggeredBy);
    transcript.section(QStringLiteral("DIARY EVOLUTION (") + triggeredBy + QLatin1Char(')'));

    // The reflection that falls due comes right after the answer that made it due: that answer, and
    // any still waiting their turn, are shown first and the reflecting line follows them.
    OwedAnswers::dropOwnLines(pet);
    pet.showBubble(QStringLiteral("sto riflettendo su di me…"), 60.0, true);
    pet.setState(PetState::thinking, 60.0);

    StomachStore& stomach = StomachStore::shared();
    stomach.refresh(true);
    const QString prompt = PromptBuilder::evolutionDeltaPrompt(tarbikMD, personality, memory, pet.stats,
                                                               stomach.promptSnippet(), clock().wallNow());
    transcript.write(QStringLiteral("--- PROMPT ---\n") + prompt, false);
    if (diaryEvolutionInFlight().insert(this).second) {
        const World* key = this;
        // A world that goes away mid-reflection must not leave its address marked for the next one.
        connect(this, &QObject::destroyed, [key] { diaryEvolutionInFlight().erase(key); });
    }
    runDiaryEvolution(QPointer<World>(this), router->backend(LLMTask::diaryEvolve), prompt, tarbikMD, triggeredBy,
                      evolution.lifeGeneration);
}
