// The end of every model answer to a chat message: the reply is cleaned, thrown away once when the
// pet would repeat one of its last two replies (the model is asked again with a note, unless tools
// already acted for it), and otherwise shown, spoken, remembered, indexed and counted; the pet then
// goes back to what it was doing.

#include <algorithm>
#include <cmath>

#include "Brain/Cleanup/ReplyCleanup.h"
#include "Core/Pet/OwedAnswers.h"
#include "Storage/ChatUpdates.h"
#include "Core/Text/MarkdownRenderer.h"
#include "Core/World/Services/ChatResponder.h"
#include "Core/World/Services/EventLog.h"
#include "Brain/Router/ModelRouter.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Storage/MemoryStore.h"
#include "Storage/TranscriptLogger.h"

namespace {

constexpr double kChatDeliveryRepetition = 0.65;
constexpr int kChatDeliveryMemoryCap = 700;

}  // namespace

bool World::inAbbiocco() const {
    if (!metabolism.abbioccoStartedAt) return false;
    const double minutes = metabolism.abbioccoStartedAt->secsTo(clock().wallNow()) / 60.0;
    return minutes <= double(evolutionConfig.abbioccoMinutes);
}

void World::deliverChatReply(const std::optional<QString>& whole, bool isAntiRepetitionRetry, const QString& text,
                             bool isFallback, bool isLocal, const QString& turnId, bool afterTools) {
    // Whatever was said meanwhile, this reply is the answer to its own line.
    std::optional<PetMemory::TurnScope> answering;
    std::optional<ChatEntryState::ReplyInFlight> wasInFlight;
    if (!turnId.isEmpty()) {
        auto& inFlight = chatEntry.repliesInFlight;
        const auto it = std::find_if(inFlight.begin(), inFlight.end(), [&](const auto& r) { return r.id == turnId; });
        if (it != inFlight.end()) {
            wasInFlight = *it;
            inFlight.erase(it);
            noteWaitingLines();
        }
        answering.emplace(memory, turnId);
    }
    // A model's reply is bounded where it enters: a runaway answer must not reach the memory, the
    // history window and the cleanup passes whole.
    constexpr qsizetype kMaxReplyChars = 20'000;
    std::optional<QString> reply = whole;
    if (reply && reply->size() > kMaxReplyChars) {
        qsizetype cut = kMaxReplyChars;
        if (reply->at(cut - 1).isHighSurrogate()) --cut;
        reply = reply->left(cut) + QStringLiteral("…");
    }

    const AffinitySplit split = splitAffinityTag(reply.value_or(QStringLiteral("...")));
    const QString cleaned = stripMarkdown(stripHardwareStatPrefix(split.clean));

    // A reply given after tools ran tells what they did: asking again would run them again (a line
    // appended twice, a file opened twice), so it is shown as it is.
    if (!isAntiRepetitionRetry && !afterTools && services_.router->hasCloudAccess() &&
        !(reply && isServiceNote(*reply))) {
        const QStringList lastTwo = lastTwoPetReplies();
        double maxSim = 0;
        for (const QString& earlier : lastTwo) maxSim = std::max(maxSim, jaccardSimilarity(cleaned, earlier));
        if (maxSim > kChatDeliveryRepetition) {
            const QString sim = QString::asprintf("%.2f", maxSim);
            services_.eventLog->event(QStringLiteral("anti-repetition"),
                                      QStringLiteral("sim=") + sim + QStringLiteral(" → retry with annotated message"));
            services_.chat->traceStep(QStringLiteral("anti-ripetizione (sim ") + sim + QStringLiteral(") → riprova"));
            const QString quoted = lastTwo.isEmpty() ? QString() : lastTwo.first().left(100);
            const QString retry =
                text +
                QStringLiteral("\n\n[⚠️ SISTEMA — RIPETIZIONE RILEVATA: la tua risposta che stavi per dare assomiglia "
                               "troppo a \"") +
                quoted +
                QStringLiteral("…\" già detta poco fa. RIFORMULA da zero con angolatura diversa, lessico diverso, "
                               "struttura diversa. Niente copy-paste, niente rimaneggiamenti minori.]");
            // Still being answered, as the line it was.
            if (wasInFlight) chatEntry.repliesInFlight.push_back(*wasInFlight);
            askLLMChat(retry, true, true, std::nullopt);
            return;
        }
    }

    TranscriptLogger& transcript = TranscriptLogger::shared();
    transcript.section(QStringLiteral("PET REPLY (shown in bubble)"));
    transcript.write(cleaned, false);

    const QString bubbleText = MarkdownRenderer::plain(cleaned);
    // In place of the thinking dots; an earlier answer the user has not read yet follows it.
    OwedAnswers::showNow(pet, bubbleText, 8);
    if (services_.voice->enabled()) services_.voice->speakInternal(bubbleText);

    if (reply && isServiceNote(*reply)) {
        // The backend speaking about itself: the user reads it, the pet's memory does not keep it.
        services_.chat->traceFinish(bubbleText, QStringLiteral("llm: nota del servizio"));
        if (!isAskingQuestion(pet.state)) {
            pet.setState(PetState::walk, 0);
            pet.stateTimer = 0;
        }
        bringBackHeldQuestion();
        // Yet the line has had its answer: off the waiting list on disk too, or the next start
        // would ask it again.
        MemoryStore::save(memory);
        ChatUpdates::shared().post();
        return;
    }

    const QString stored = isLocal ? capReplyForMemory(cleaned, kChatDeliveryMemoryCap) : cleaned;
    const QString chatSource = isFallback ? QStringLiteral("zero") : isLocal ? QStringLiteral("local") : QStringLiteral("cloud");
    const QString memorySource =
        isFallback ? QStringLiteral("zero") : isLocal ? QStringLiteral("ollama") : QStringLiteral("gemini");
    const QDateTime at = clock().wallNow();
    memory.addChat(ChatMessage{at, false, stored, chatSource}, PetMemory::chatLimit);
    MemoryStore::save(memory);
    indexMemoryEntry(stored, QStringLiteral("pet_chat"), at, memorySource);
    ChatUpdates::shared().post();
    services_.chat->traceFinish(bubbleText,
                                reply ? std::nullopt : std::optional<QString>(QStringLiteral("llm: nessuna risposta (…)")));

    // A pet asking its own question keeps waiting for the buttons, the question back on screen.
    if (isAskingQuestion(pet.state)) {
        bringBackHeldQuestion();
    } else if (inAbbiocco()) {
        const double elapsed = metabolism.abbioccoStartedAt->secsTo(clock().wallNow()) / 60.0;
        const double remaining = std::max(0.0, double(evolutionConfig.abbioccoMinutes) - elapsed) * 60.0;
        pet.heroLandingPreplayStart.reset();
        pet.setState(PetState::relaxing, std::max(10.0, std::floor(remaining)));
    } else {
        pet.setState(PetState::walk, 0);
        pet.perching = false;
        pet.pendingPerch = false;
        pet.heroLandingPreplayStart.reset();
    }

    ++diary.interactionsSinceEvolution;
    if (diary.autoEvolveEnabled && diary.interactionsSinceEvolution >= DiaryReflectionState::evolutionThreshold)
        evolvePersonality(QStringLiteral("auto"));

    if (isFallback || isLocal) applyAffinityGain(0.3, QStringLiteral("chat"));
    else applyAffinitySignal(split.tags);
}
