// The pet speaks of its own accord: by mood, relationship and ascension path, through whatever
// brain serves spontaneous lines; half of the moments are a kaomoji instead. While it sleeps it
// dreams short wishes into its diary.

#include <QPointer>

#include "Brain/Apple/AppleIntelligenceBackend.h"
#include "Brain/LLMBackend.h"
#include "Brain/Ollama/OllamaBackend.h"
#include "Brain/Prompts/SpontaneousPrompt.h"
#include "Brain/Router/LLMRouter.h"
#include "Brain/Router/ModelRouter.h"
#include "Brain/ZeroBrain/CannedGrowthStore.h"
#include "Brain/ZeroBrain/CannedPool.h"
#include "Core/Chat/LocalLineCleanup.h"
#include "Core/Pet/OwedAnswers.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Random.h"
#include "Storage/EnglishPersonalityStore.h"
#include "Storage/TarbikMDStore.h"
#include "Storage/TranscriptLogger.h"

namespace {

using SK = SpontaneousKind;

constexpr double kThoughtBubble = 7.0;
constexpr double kKaomojiBubble = 3.5;

// Used twice: a new thought may start only from these states, and a late reply may show only in
// them.
bool freePet(const PetState& s) { return s.isIdle() || s == PetState::walk; }

}  // namespace

// Gives the mood word that only the short prompt for local models uses. The switch names each mood
// without a default; the return after it covers a value outside the enum.
QString World::moodWordEnglish(World::Mood mood) {
    using Mood = World::Mood;
    switch (mood) {
    case Mood::affamato: return QStringLiteral("hungry");
    case Mood::stanco: return QStringLiteral("tired");
    case Mood::inquieto: return QStringLiteral("restless");
    case Mood::giocoso: return QStringLiteral("playful");
    case Mood::curioso: return QStringLiteral("curious");
    case Mood::felicissimo: return QStringLiteral("very happy");
    case Mood::triste: return QStringLiteral("sad");
    case Mood::sereno: return QStringLiteral("chill");
    }
    return QStringLiteral("chill");
}

namespace {

// Small local models cannot follow the full Italian prompt: they get the short form of their size
// class (English for the tiniest). Cloud, the coding agent and the zero brain get the full one.
QString spontaneousPromptFor(World& w, LLMBackend* backend, SK kind) {
    // The tier stays empty for a remote Ollama model as well as for other backends, so an Ollama
    // backend alone is not enough to get the short prompt.
    std::optional<LocalModelTier> tier;
    if (auto* local = dynamic_cast<OllamaBackend*>(backend); local && local->isLocal())
        tier = OllamaBackend::tier(local->model());
    else if (dynamic_cast<AppleIntelligenceBackend*>(backend))
        tier = LocalModelTier::medium;
    if (!tier) return PromptBuilder::spontaneousPrompt(kind, w.personality, w.pet.stats, w.memory, w.tarbikMD, w.clock().wallNow());
    return PromptBuilder::spontaneousPrompt(kind, w.personality, w.pet.stats, w.memory, w.tarbikMD, tier,
                                            EnglishPersonalityStore::loadIfPresent(), World::moodWordEnglish(w.currentMood()),
                                            w.clock().wallNow());
}

QString kindName(SK k) {
    switch (k) {
    case SK::desire: return QStringLiteral("desire");
    case SK::observation: return QStringLiteral("observation");
    case SK::reflection: return QStringLiteral("reflection");
    case SK::hungerComplaint: return QStringLiteral("hungerComplaint");
    case SK::tiredComment: return QStringLiteral("tiredComment");
    case SK::greeting: return QStringLiteral("greeting");
    case SK::sageWisdom: return QStringLiteral("sageWisdom");
    case SK::sharedMemory: return QStringLiteral("sharedMemory");
    case SK::playProposal: return QStringLiteral("playProposal");
    }
    return {};
}

// A kind listed twice is twice as likely: a hungry pet complains in two picks out of three and
// voices a desire in the third. No list may be empty, because the caller picks from it without
// checking.
std::vector<SK> kindsForMood(World::Mood mood) {
    switch (mood) {
    case World::Mood::affamato: return {SK::hungerComplaint, SK::hungerComplaint, SK::desire};
    case World::Mood::stanco: return {SK::tiredComment, SK::tiredComment, SK::reflection};
    case World::Mood::inquieto: return {SK::reflection, SK::observation};
    case World::Mood::giocoso: return {SK::desire, SK::observation};
    case World::Mood::curioso: return {SK::observation, SK::desire};
    case World::Mood::felicissimo: return {SK::desire, SK::observation, SK::greeting};
    case World::Mood::triste: return {SK::reflection, SK::tiredComment};
    case World::Mood::sereno: return {SK::desire, SK::observation, SK::reflection};
    }
    return {SK::desire};
}

// A local model's line goes to the bubble, the diary and the grown lines as cleaned as its chat
// replies: no statistics clause, no Markdown marks.
bool speaksThroughLocalModel(const std::shared_ptr<LLMBackend>& backend) {
    // The zero brain is ruled out even when it counts as local, so its lines are not put through
    // the cleanup. A null backend gives false.
    return backend && backend->isLocal() && !LLMRouter::isZeroBrain(backend.get());
}

// The arguments are taken by value because the coroutine outlives its caller. The shared router
// stays alive during the wait, while the world is only watched: if it is gone when the reply
// comes, nothing is delivered. An empty reply is still passed on, since deliverSpontaneous ends
// the thinking and picks a fallback.
QCoro::Task<void> runSpontaneousThought(QPointer<World> world, std::shared_ptr<ModelRouter> router, QString prompt,
                                        SpontaneousKind kind, quint64 token, bool local) {
    std::optional<QString> reply = co_await router->generate(std::move(prompt), LLMTask::spontaneous);
    if (!world) co_return;
    if (local && reply) reply = cleanLocalLine(*reply);
    world->deliverSpontaneous(reply, kind, token);
}

// Works like runSpontaneousThought, but is guarded by the life generation instead of a token:
// resetToDefaults raises the counter, so a dream asked for before a reset no longer matches. Each
// path that still has a world must end with dreamInFlight cleared, here or in deliverDream, or no
// further dream would start.
QCoro::Task<void> runDream(QPointer<World> world, std::shared_ptr<ModelRouter> router, QString prompt,
                           quint64 generation, bool local) {
    std::optional<QString> reply = co_await router->generate(std::move(prompt), LLMTask::spontaneous);
    if (!world) co_return;
    if (generation != world->evolution.lifeGeneration) {
        // The pet was let go meanwhile: this dream belongs to a life it no longer has.
        world->spontaneous.dreamInFlight = false;
        co_return;
    }
    if (local && reply) reply = cleanLocalLine(*reply);
    const QString text = reply.value_or(QString()).trimmed();
    if (!text.isEmpty()) {
        world->deliverDream(text, true);
        co_return;
    }
    // An empty reply becomes a stock desire, passed with false so that it is not stored among the
    // grown lines as if a model had written it.
    const auto fallback = CannedGrowthStore::shared().pickRandom(SK::desire, CannedPool::desires);
    world->deliverDream(fallback.value_or(QStringLiteral("vorrei sognare qualcosa di nuovo")), false);
}

}  // namespace

// The early returns leave the schedule alone, so a moment that comes due while the pet is busy,
// speaking or showing a bubble stays due and fires on the first tick that finds it free. Once the
// delay has passed, each outcome schedules the next moment.
void World::tickSpontaneous(double) {
    auto& sp = spontaneous;
    if (!personality.spontaneousEnabled) return;
    if (!freePet(pet.state)) return;
    if (pet.bubble || !pet.bubbleQueue.empty()) return;
    if (services().voice->isBusy()) return;
    if (!pet.pendingFiles.empty()) return;
    if (clock().now() - sp.lastSpontaneousFire < sp.nextSpontaneousDelay) return;

    // With talkativeness 0.3, a draw of 0.5 skips this moment and a draw of 0.2 lets it through.
    // The skip must reschedule: otherwise the draw would be repeated on each tick and soon
    // succeed, whatever the talkativeness.
    if (personality.talkativeness < random().nextDouble()) {
        scheduleNextSpontaneous();
        return;
    }
    if (random().nextDouble() < 0.5) {
        const QString k = pickKaomoji();
        pet.showBubble(k, kKaomojiBubble, true);
        sp.lastSpontaneousText = k;
        services().eventLog->event(QStringLiteral("spontaneous-emoticon"), k);
        scheduleNextSpontaneous();
        return;
    }
    SK kind;
    if (pet.stats.ascensionPath == QStringLiteral("sage")) {
        // Draws 0 to 7 give sage wisdom; 8 and 9 are shared evenly between observation and
        // reflection. The sage path ignores both mood and affinity.
        const int d = random().intIn(0, 9);
        kind = d >= 8 ? (random().nextDouble() < 0.5 ? SK::observation : SK::reflection) : SK::sageWisdom;
    } else {
        kind = random().pick(kindsForMood(currentMood()));
        // The mood's kind is drawn first and stands unless the relationship offers one of its own.
        if (const auto relation = maybeAffinitySpontaneous()) kind = *relation;
    }
    fireSpontaneous(kind);
    scheduleNextSpontaneous();
}

// Affinity below 60 gives nothing, from 60 the chance is 0.22 and from 85 it is 0.38. A draw of
// 0.3 therefore yields a kind at affinity 90 but none at 70.
std::optional<SpontaneousKind> World::maybeAffinitySpontaneous() {
    const double a = pet.stats.affinity;
    if (a < 60) return std::nullopt;
    // Shared memories and play proposals have no canned lines to fall back on, so they are not
    // chosen when the zero brain serves the thought.
    if (LLMRouter::isZeroBrain(services().router->backend(LLMTask::spontaneous).get())) return std::nullopt;
    const double r = random().nextDouble();
    if (!(r < (a >= 85 ? 0.38 : 0.22))) return std::nullopt;
    // With no food and no milestones remembered there is nothing to recall, so only a proposal is
    // left.
    if (memory.food.empty() && memory.milestones.empty()) return SK::playProposal;
    return random().nextDouble() < 0.5 ? SK::sharedMemory : SK::playProposal;
}

// A thought on demand skips the talkativeness draw, the delay and the kaomoji, but still needs a
// free pet. Scheduling again afterwards keeps an automatic thought that was already due from
// following at once.
void World::forceSpontaneous() {
    if (!freePet(pet.state)) {
        pet.showBubble(QStringLiteral("aspetta, sono occupato!"), 1.8, false);
        return;
    }
    std::vector<SK> kinds = {SK::desire, SK::observation, SK::reflection};
    // Hunger is tested first: with hunger 80 and energy 10 the pet speaks of food, not of
    // tiredness.
    if (pet.stats.hunger > 75) kinds = {SK::hungerComplaint, SK::desire};
    else if (pet.stats.energy < 25) kinds = {SK::tiredComment, SK::reflection};
    fireSpontaneous(random().pick(kinds));
    scheduleNextSpontaneous();
}

void World::fireSpontaneous(SpontaneousKind kind) {
    // The flag lets only the first greeting of a session raise affinity; later ones are spoken
    // without the gain.
    if (kind == SK::greeting && !spontaneous.affinityGreetedThisSession) {
        spontaneous.affinityGreetedThisSession = true;
        applyAffinityGain(0.4, QStringLiteral("greeting"));
    }
    // The thought to come waits behind any answer on show or waiting; the pet's own lines give way.
    OwedAnswers::dropOwnLines(pet);
    std::shared_ptr<ModelRouter> router = services().router;
    const auto backend = router->backend(LLMTask::spontaneous);
    // The dots and the thinking state share one limit, so they are set to last equally long. A
    // local model gets 240, anything else, a null backend included, 60.
    const double wait = backend && backend->isLocal() ? 240 : 60;
    OwedAnswers::showWaiting(pet, QStringLiteral("…"), wait);
    pet.setState(PetState::thinking, wait);
    // The token and the thinking state are set before the request starts, because the coroutine
    // runs at once and a quick reply could reach deliverSpontaneous before this method returns. A
    // newer thought overwrites the token, which makes the older one late.
    const quint64 token = evolution.nextSpontaneousToken++;
    evolution.spontaneousToken = token;

    auto& transcript = TranscriptLogger::shared();
    transcript.startSession(QStringLiteral("spontaneous"), kindName(kind));
    transcript.section(QStringLiteral("SPONTANEOUS ") + kindName(kind));

    const QString prompt = spontaneousPromptFor(*this, backend.get(), kind);
    runSpontaneousThought(QPointer<World>(this), router, prompt, kind, token, speaksThroughLocalModel(backend));
}

void World::deliverSpontaneous(const std::optional<QString>& reply, SpontaneousKind kind, quint64 token) {
    // Only the thought the pet is still waiting for may end its thinking; a late one is shown only
    // when the pet is free and quiet, and never interrupts what it has started since.
    const bool awaited = evolution.spontaneousToken == token && pet.state == PetState::thinking;
    // Cleared only by its own reply: if thought 5 arrives while 6 is awaited, 6 keeps its claim on
    // the thinking state.
    if (evolution.spontaneousToken == token) evolution.spontaneousToken = 0;
    if (!awaited && !(freePet(pet.state) && !pet.bubble && pet.bubbleQueue.empty())) {
        services().eventLog->event(QStringLiteral("spontaneous"),
                                   QStringLiteral("late reply dropped (") + kindName(kind) + QStringLiteral(")"));
        return;
    }
    // Its thinking dots go; an answer that took their place stays, and the thought follows it.
    if (awaited) OwedAnswers::dropOwnLines(pet);
    // No reply and a reply of blanks count the same: both lead to the canned line.
    const QString trimmed = reply.value_or(QString()).trimmed();
    const bool fromBackend = !trimmed.isEmpty();
    const std::optional<QString> line = fromBackend ? std::optional<QString>(trimmed) : spontaneousCannedFallback(kind);
    // Shared memories and play proposals end here when the model gives nothing: the pet walks on
    // without a word.
    if (!line) {
        if (awaited) pet.setState(PetState::walk, 0);
        return;
    }
    OwedAnswers::sayOwn(pet, *line, kThoughtBubble);
    // Done thinking before speaking: a thinking pet keeps its voice quiet, so the other order
    // would never let a thought be heard.
    if (awaited) pet.setState(PetState::walk, 0);
    if (services().voice->maySpeak()) services().voice->speakInternal(*line);
    spontaneous.lastSpontaneousText = *line;
    // Only lines the model wrote are stored, so canned ones are not fed back. The two relationship
    // kinds are left out, as spontaneousCannedFallback would not draw on them.
    if (fromBackend && kind != SK::sharedMemory && kind != SK::playProposal) CannedGrowthStore::shared().add(kind, *line);
}

// An empty result means silence, and the caller must handle it. Sage lines come straight from the
// fixed pool, which is checked first because a pick needs at least one entry.
std::optional<QString> World::spontaneousCannedFallback(SpontaneousKind kind) {
    auto& grown = CannedGrowthStore::shared();
    switch (kind) {
    case SK::desire: return grown.pickRandom(kind, CannedPool::desires);
    case SK::observation: return grown.pickRandom(kind, CannedPool::observations);
    case SK::reflection: return grown.pickRandom(kind, CannedPool::reflections);
    case SK::hungerComplaint: return grown.pickRandom(kind, CannedPool::hungerLines);
    case SK::tiredComment: return grown.pickRandom(kind, CannedPool::tiredLines);
    case SK::greeting: return grown.pickRandom(kind, CannedPool::greetingLines);
    case SK::sageWisdom:
        if (CannedPool::sageWisdomLines.isEmpty()) return std::nullopt;
        return random().pick(CannedPool::sageWisdomLines);
    case SK::sharedMemory:
    case SK::playProposal: return std::nullopt;
    }
    return std::nullopt;
}

// On a tiny chat model, about three picks in ten come from its own English bubbles; the rest
// follow the mood. A serene pet keeps the general pool, and an empty pool yields one fixed face.
QString World::pickKaomoji() {
    if (isOnTinyLocal() && random().nextDouble() < 0.3 && !CannedPool::tinyBrainBubblesEN.isEmpty())
        return random().pick(CannedPool::tinyBrainBubblesEN);
    const QStringList* pool = &CannedPool::kaomojiBubbles;
    switch (currentMood()) {
    case Mood::affamato:
    case Mood::inquieto: pool = &CannedPool::kaomojiBubblesHot; break;
    case Mood::stanco:
    case Mood::triste: pool = &CannedPool::kaomojiBubblesTired; break;
    case Mood::giocoso:
    case Mood::curioso:
    case Mood::felicissimo: pool = &CannedPool::kaomojiBubblesHappy; break;
    case Mood::sereno: break;
    }
    if (pool->isEmpty()) return QStringLiteral("(・ω・)");
    return random().pick(*pool);
}

// Judged by the backend that serves chat, which need not be the one that serves spontaneous lines.
bool World::isOnTinyLocal() {
    const std::shared_ptr<LLMBackend> chat = services().router->resolvedChatBackend();
    const auto* local = dynamic_cast<const OllamaBackend*>(chat.get());
    return local && local->isLocal() && OllamaBackend::tier(local->model()) == LocalModelTier::tiny;
}

// ---- dreams -------------------------------------------------------------------------------

void World::generateDream() {
    auto& sp = spontaneous;
    // Raised before the request so that maybeStartDream cannot start a second dream during the
    // wait. The gap to the next one, drawn anew between 180 and 360, counts from this start and
    // not from the delivery.
    sp.dreamInFlight = true;
    sp.lastDreamAt = clock().now();
    sp.nextDreamGap = random().uniform(180, 360);
    std::shared_ptr<ModelRouter> router = services().router;
    if (LLMRouter::isZeroBrain(router->backend(LLMTask::spontaneous).get())) {
        auto dream = CannedGrowthStore::shared().pickRandom(SK::desire, CannedPool::desires);
        if (!dream && !CannedPool::desires.isEmpty()) dream = random().pick(CannedPool::desires);
        // With no desire to be had the text is empty, and deliverDream then only clears the flag.
        deliverDream(dream.value_or(QString()), false);
        return;
    }
    const std::shared_ptr<LLMBackend> backend = router->backend(LLMTask::spontaneous);
    const QString prompt = spontaneousPromptFor(*this, backend.get(), SK::desire);
    runDream(QPointer<World>(this), router, prompt, evolution.lifeGeneration, speaksThroughLocalModel(backend));
}

// Each way out clears dreamInFlight. A dream that arrives after the pet woke is logged but neither
// shown nor written to the diary.
void World::deliverDream(const QString& text, bool fromLLM) {
    const QString dream = text.trimmed();
    const QString llm = fromLLM ? QStringLiteral("true") : QStringLiteral("false");
    if (dream.isEmpty()) {
        spontaneous.dreamInFlight = false;
        return;
    }
    if (pet.state != PetState::sleep) {
        services().eventLog->event(QStringLiteral("dream"), QStringLiteral("delivered-while-awake :: scartato (fromLLM=") +
                                                                llm + QStringLiteral(") :: ") + dream);
        spontaneous.dreamInFlight = false;
        return;
    }
    // An answer the user is reading, or one still to come, is not cut short by a dream.
    OwedAnswers::sayOwn(pet, QStringLiteral("💤 ") + dream, 7.0);
    spontaneous.lastSpontaneousText = dream;
    // The counters and the dirty mark move only when addDream hands back a new diary text; the
    // bubble is shown either way.
    if (const auto diary = TarbikMDStore::addDream(dream, tarbikMD, 8, &CannedGrowthStore::isNearDuplicate)) {
        storeDiary(*diary);
        pet.stats.tarbikMDUpdates += 1;
        pet.stats.lastDreamWrittenAt = clock().wallNow();
        statsDirty = true;
    }
    // A model's dream joins the grown desires, from which later dreams and desire thoughts can
    // draw when a model gives nothing.
    if (fromLLM) CannedGrowthStore::shared().add(SK::desire, dream);
    services().eventLog->event(QStringLiteral("dream"), QStringLiteral("fromLLM=") + llm + QStringLiteral(" :: ") + dream);
    spontaneous.dreamInFlight = false;
}

// Asks for sleep with more than 5 on the state timer, no dream under way and the drawn gap
// exceeded; a gap exactly reached still waits.
void World::maybeStartDream() {
    const auto& sp = spontaneous;
    if (sp.dreamInFlight || pet.state != PetState::sleep || !(pet.stateTimer > 5)) return;
    if (!(clock().now() - sp.lastDreamAt > sp.nextDreamGap)) return;
    generateDream();
}
