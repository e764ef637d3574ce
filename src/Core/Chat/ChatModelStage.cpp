#include "Core/Chat/ChatModelStage.h"

#include "Brain/LLMBackend.h"
#include "Brain/ZeroBrain/FallbackBrain.h"
#include "Core/Chat/ChatTracer.h"
#include "Core/World/Services/ModelRouter.h"
#include "Core/World/Services/SemanticMemory.h"

namespace {

QString chatModelStagePrompt(const ChatModelRequest& r) {
    return QStringLiteral("L'utente ti ha appena scritto: \"") + r.text + QStringLiteral("\"");
}

// The whole stage as one coroutine: it owns its request, so nothing it reads dies while it waits.
QCoro::Task<> chatModelStageRun(ChatModelRequest r) {
    const QString prompt = chatModelStagePrompt(r);
    std::optional<QString> reply;
    const auto backend = r.router->chatBackend();
    reply = co_await backend->generate(prompt);
    if (World* world = r.world.data())
        world->deliverChatReply(reply, r.isAntiRepetitionRetry, r.text, r.isFallback, r.isLocal);
}

}  // namespace

namespace ChatModelStage {

void start(ChatModelRequest request) { chatModelStageRun(std::move(request)); }

int affinityTier(double affinity) {
    if (affinity < 15) return 0;
    if (affinity < 35) return 1;
    if (affinity < 60) return 2;
    if (affinity < 85) return 3;
    return 4;
}

QString englishMoodWord(World::Mood mood) {
    switch (mood) {
    case World::Mood::affamato: return QStringLiteral("hungry");
    case World::Mood::stanco: return QStringLiteral("tired");
    case World::Mood::inquieto: return QStringLiteral("restless");
    case World::Mood::giocoso: return QStringLiteral("playful");
    case World::Mood::curioso: return QStringLiteral("curious");
    case World::Mood::felicissimo: return QStringLiteral("very happy");
    case World::Mood::triste: return QStringLiteral("sad");
    case World::Mood::sereno: return QStringLiteral("chill");
    }
    return QStringLiteral("chill");
}

}  // namespace ChatModelStage
