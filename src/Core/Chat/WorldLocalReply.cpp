// Every answer the pet gives without a model is delivered the same way, so that local answers look,
// sound and are remembered alike; and every line of conversation reaches the semantic memory
// through one door that decides, before any work starts, whether an embedding can be made at all.

#include <QTextBoundaryFinder>

#include "Core/Pet/OwedAnswers.h"
#include "Storage/ChatUpdates.h"
#include "Core/World/Services/ChatResponder.h"
#include "Core/World/Services/EventLog.h"
#include "Brain/Router/ModelRouter.h"
#include "Core/World/Services/SemanticMemory.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Storage/MemoryStore.h"

namespace {

constexpr int kLocalReplyMinIndexed = 12;

// Off the caller's path: embeds one entry and stores it; a failure stores nothing and says nothing.
// Holds the semantic memory itself, so the world may go away meanwhile.
QCoro::Task<> worldLocalReplyIndexTask(std::shared_ptr<SemanticMemory> memory, QString text, QString kind,
                                       QDateTime ts, std::optional<QString> source, bool local) {
    std::optional<Embedding> embedding;
    EmbeddingModel model = EmbeddingModel::nomic;
    if (local) {
        embedding = co_await memory->embedNomic(text);
    } else {
        // The key may have been removed since the entry was accepted.
        const EmbedCredentials creds = memory->credentials();
        if (!creds.cloudReachable()) co_return;
        model = EmbeddingModel::gemini;
        embedding = co_await memory->embedGemini(text, creds);
    }
    if (!embedding) co_return;
    memory->store(text, kind, ts, *embedding, model, source);
}

}  // namespace

void World::chatMemoryChanged() {
    MemoryStore::save(memory);
    ChatUpdates::shared().post();
}

void World::popInterceptReply(const QString& reply, const QString& logCategory, const QString& userMessage,
                              double duration, bool speak) {
    const QDateTime userDate = clock().wallNow();
    memory.addChat(ChatMessage{userDate, true, userMessage, std::nullopt}, PetMemory::chatLimit);
    services_.eventLog->event(logCategory, QStringLiteral("q: \"") + userMessage + QStringLiteral("\" → ") + reply);
    // The pet's own lines planned earlier must not follow the answer; an earlier answer still does.
    OwedAnswers::showNow(pet, reply, duration);
    if (speak && services_.voice->enabled()) services_.voice->speakInternal(reply);
    const QDateTime petDate = clock().wallNow();
    memory.addChat(ChatMessage{petDate, false, reply, QStringLiteral("zero")}, PetMemory::chatLimit);
    MemoryStore::save(memory);
    indexMemoryEntry(userMessage, QStringLiteral("user_chat"), userDate, QStringLiteral("user"));
    indexMemoryEntry(reply, QStringLiteral("pet_chat"), petDate, QStringLiteral("zero"));
    ChatUpdates::shared().post();
    services_.chat->traceFinish(reply, logCategory);
}

void World::popInterceptReplyPublic(const QString& reply, const QString& category, const QString& user,
                                    bool speak) {
    popInterceptReply(reply, category, user, 6.0, speak);
}

QString World::truncateForBubble(const QString& text, int max) {
    const QString trimmed = text.trimmed();
    // Count what a reader counts: an emoji or an accented letter is one character.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    int count = 0;
    qsizetype cut = -1;
    while (finder.toNextBoundary() != -1) {
        ++count;
        if (count == max) cut = finder.position();
    }
    if (count <= max) return trimmed;
    return trimmed.left(max > 0 ? cut : 0) + QStringLiteral("\n…[output troncato a %1 char]").arg(max);
}

void World::indexMemoryEntry(const QString& text, const QString& kind, const QDateTime& ts,
                             const std::optional<QString>& source) {
    const QString trimmed = text.trimmed();
    if (trimmed.size() < kLocalReplyMinIndexed) return;
    const bool ollama = services_.router->ollamaAvailable();
    const bool cloud = services_.semantic->credentials().cloudReachable();
    if (!cloud && (!defaults().boolValue(QStringLiteral("f4.localEnabled"), false) || !ollama)) return;
    worldLocalReplyIndexTask(services_.semantic, trimmed, kind, ts, source, !cloud);
}
