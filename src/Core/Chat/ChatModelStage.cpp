#include "Core/Chat/ChatModelStage.h"

#include "Brain/LLMBackend.h"
#include "Brain/Ollama/OllamaBackend.h"
#include "Brain/Prompts/SpontaneousPrompt.h"
#include "Brain/Prompts/PromptBuilder.h"
#include "Brain/Tools/FileTools.h"
#include "Brain/Tools/ToolRegistry.h"
#include "Brain/ZeroBrain/FallbackBrain.h"
#include "Core/Chat/ChatTracer.h"
#include "Core/Chat/DiaryToolGate.h"
#include "Core/Pet/OwedAnswers.h"
#include "Core/Settings/SettingsCommands.h"
#include "Core/World/Services/EventLog.h"
#include "Brain/Router/ModelRouter.h"
#include "Core/World/Services/SemanticMemory.h"
#include "Platform/Log.h"

#include <QPromise>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>
#include "Storage/TranscriptLogger.h"

TARBIK_DEFINE_LOG(lcChatModelStage, "F4")

namespace {

struct ChatModelStageRecall {
    std::optional<Embedding> vector;
    EmbeddingModel model = EmbeddingModel::nomic;
};

// Recalled memories only add to an answer: the pet does not keep the user waiting for them longer
// than this, however slow the local server is to embed (loading its model, busy answering).
constexpr double kChatRecallLocalTimeout = 4.0;
// Nor for the store: another program holding its file, or a long queue of writes before the
// search, gives an answer without recalled memories after this long.
constexpr int kChatRecallStoreDeadlineMs = 1500;

// The first of the search's result and the deadline. A search past its deadline goes on in the
// background and its result is dropped.
template <class T>
struct ChatRecallRace {
    QPromise<std::optional<T>> promise;
    bool settled = false;
    void settle(std::optional<T> value) {
        if (settled) return;
        settled = true;
        promise.addResult(std::move(value));
        promise.finish();
    }
};

template <class T>
QCoro::Task<> chatRecallRelay(QCoro::Task<T> search, std::shared_ptr<ChatRecallRace<T>> race) {
    T result = co_await search;
    race->settle(std::move(result));
}

template <class T>
QCoro::Task<std::optional<T>> chatRecallWithin(QCoro::Task<T> search, int deadlineMs) {
    auto race = std::make_shared<ChatRecallRace<T>>();
    QFuture<std::optional<T>> first = race->promise.future();
    race->promise.start();
    QTimer::singleShot(deadlineMs, [race] { race->settle(std::nullopt); });
    chatRecallRelay(std::move(search), race);
    std::optional<T> result = co_await first;
    co_return result;
}

// One embedding of the message, from the cloud when the user's key reaches it, else from the
// local server when local embeddings are on; none otherwise or on failure.
QCoro::Task<ChatModelStageRecall> chatModelStageEmbed(std::shared_ptr<SemanticMemory> semantic, QString text,
                                                      bool ollamaAvailable, bool localEnabled) {
    ChatModelStageRecall recall;
    if (semantic->credentials().cloudReachable()) {
        recall.model = EmbeddingModel::gemini;
        const EmbedCredentials fresh = semantic->credentials();
        if (fresh.cloudReachable()) recall.vector = co_await semantic->embedGemini(text, fresh);
    } else if (ollamaAvailable && localEnabled) {
        recall.vector = co_await semantic->embedNomicWithin(text, kChatRecallLocalTimeout);
    }
    co_return recall;
}

void chatModelStageLogHits(const std::vector<VectorHit>& hits, const QDateTime& now) {
    qCDebug(lcChatModelStage).noquote() << QStringLiteral("F4: retrieved %1 memories, top cos=%2")
                                              .arg(hits.size())
                                              .arg(QString::asprintf("%.2f", hits.front().cosine));
    TranscriptLogger& transcript = TranscriptLogger::shared();
    transcript.section(QStringLiteral("F4 SEMANTIC RECALL"));
    for (const VectorHit& hit : hits)
        transcript.write(QString::asprintf("  cos=%.2f score=%.2f [", hit.cosine, hit.score) + hit.kind +
                             QStringLiteral("] ") + hit.promptLine(now),
                         false);
}

QCoro::Task<nlohmann::json> chatModelStageDiaryLine(QPointer<World> world, QString sezione, QString riga) {
    if (!world) co_return nlohmann::json{{"error", "diario non disponibile"}};
    const QVariantMap result = DiaryToolGate::writeDiaryLineFromTool(*world, sezione, riga);
    nlohmann::json out = nlohmann::json::object();
    for (auto it = result.cbegin(); it != result.cend(); ++it) {
        if (it.value().typeId() == QMetaType::Bool) out[it.key().toStdString()] = it.value().toBool();
        else out[it.key().toStdString()] = it.value().toString().toStdString();
    }
    co_return out;
}

QCoro::Task<nlohmann::json> chatModelStageSetting(QPointer<World> world, QString cosa, QString valore) {
    if (!world) co_return nlohmann::json{{"ok", false}, {"errore", "impostazioni non disponibili"}};
    const SettingsChangeResult r = SettingsCommands::apply(cosa, valore, *world);
    if (r.ok)
        co_return nlohmann::json{{"ok", true}, {"impostazione", r.etichetta.toStdString()}, {"valore", r.nuovoValore.toStdString()}};
    const QString error = r.errore.value_or(QStringLiteral("non sono riuscito a cambiare ") + r.etichetta);
    co_return nlohmann::json{{"ok", false}, {"impostazione", r.etichetta.toStdString()}, {"errore", error.toStdString()}};
}

QCoro::Task<nlohmann::json> chatModelStageDelegate(QPointer<World> world, QString task, std::optional<QString> folder) {
    if (!world) co_return nlohmann::json{{"error", "il worker non è disponibile ora"}};
    const QMap<QString, QString> result = world->delegateToWorker(task, folder);
    nlohmann::json out = nlohmann::json::object();
    for (auto it = result.cbegin(); it != result.cend(); ++it) out[it.key().toStdString()] = it.value().toStdString();
    co_return out;
}

// The pet's tools, made once for the process. The settings, diary and worker handlers follow the
// world of the conversation at hand.
std::shared_ptr<ToolRegistry> chatModelStageTools(QPointer<World> world) {
    static const std::shared_ptr<ToolRegistry> registry = FileTools::makeRegistry();
    registry->delegateHandler = [world](QString task, std::optional<QString> folder) {
        return chatModelStageDelegate(world, std::move(task), std::move(folder));
    };
    registry->diaryHandler = [world](QString sezione, QString riga) {
        return chatModelStageDiaryLine(world, std::move(sezione), std::move(riga));
    };
    registry->settingsHandler = [world](QString cosa, QString valore) {
        return chatModelStageSetting(world, std::move(cosa), std::move(valore));
    };
    return registry;
}

// The system text of a local model of the small or medium class: a short Italian identity.
QString chatModelStageLocalSystem(const ChatModelRequest& r, const QDateTime& now) {
    const PersonalitySettings& p = r.prompt.personality;
    const QString mood = r.prompt.mood.value_or(QString());
    const QString memories = PromptBuilder::semanticMemoryBlock(r.prompt.relevantMemories, now);
    const QString place = r.prompt.realWorldContext.value_or(QString());
    if (r.localTier == LocalModelTier::small)
        return QStringLiteral("Sei ") + p.name +
               QStringLiteral(", un piccolo pet virtuale sul desktop dell'utente.\nTua identità: ") +
               PromptBuilder::styleSummaryIT(p) + QStringLiteral("\nUmore: ") + mood + QStringLiteral(".") + memories +
               place +
               QStringLiteral("\nRispondi in italiano, 1–3 frasi brevi (~30–60 parole MAX), finisci il pensiero!\nNO "
                              "markdown, NO \"sono un'AI\".");
    return QStringLiteral("Sei ") + p.name +
           QStringLiteral(", un piccolo pet virtuale sul desktop Linux dell'utente.\nPersonalità: ") +
           PromptBuilder::smartTruncate(p.personality, 200) + QStringLiteral("\nStile: ") +
           PromptBuilder::smartTruncate(p.style, 160) + QStringLiteral("\nInteressi: ") +
           p.interests.join(QStringLiteral(", ")) + QStringLiteral("\nUmore: ") + mood + QStringLiteral(".") + memories +
           place +
           QStringLiteral("\n\nRispondi in italiano: DEFAULT 2-4 frasi. Ti allunghi (mai oltre ~120 parole) SOLO se ti ha "
                          "chiesto una spiegazione o un elenco. Finisci sempre il pensiero.\nNO markdown grezzo, NO \"sono "
                          "un'AI\".");
}

// The local model's user turn: the line and what came with it (a dropped file's text), which the
// model must read as much as a cloud one does or it answers about a text it never saw.
QString chatModelStageLocalUser(const ChatModelRequest& r) {
    return r.text + PromptBuilder::attachedContextBlock(r.prompt.extraUserContext);
}

// The whole stage as one coroutine: it owns its request, so nothing it reads dies while it waits.
QCoro::Task<> chatModelStageRun(ChatModelRequest r) {
    const QDateTime now = r.prompt.now;
    std::optional<QString> reused;
    // A local model of the tiny class gets no recalled memories: its English prompt has no room.
    const bool localModel = r.isLocal && r.localTier && r.localBackend;
    // The zero brain reads no recalled memories: for it the recall serves only to find an earlier
    // cloud answer to reuse, and without that it would only keep the user waiting.
    const bool wantsRecall = r.isFallback ? r.zeroRetrieval : r.localTier != LocalModelTier::tiny;
    if (!r.isAntiRepetitionRetry && wantsRecall) {
        const ChatModelStageRecall recall =
            co_await chatModelStageEmbed(r.semantic, r.text, r.ollamaAvailable, r.localEmbeddingsEnabled);
        if (recall.vector) {
            // On the store's own thread: a large memory never holds up the pet's frames.
            const std::optional<std::vector<VectorHit>> hits = co_await chatRecallWithin(
                r.semantic->searchAsync(*recall.vector, recall.model, 6, now), kChatRecallStoreDeadlineMs);
            if (!hits) {
                qCInfo(lcChatModelStage).noquote() << QStringLiteral("F4: the memory store is busy; answering without recall");
                r.tracer->step(QStringLiteral("memoria occupata: rispondo senza ricordi"));
            } else if (!hits->empty()) {
                r.prompt.relevantMemories = *hits;
                chatModelStageLogHits(*hits, now);
            }
            if (hits && r.zeroRetrieval) {
                const QStringList cloudReplies{QStringLiteral("gemini")};
                const std::optional<std::optional<PetReplyMatch>> lookup = co_await chatRecallWithin(
                    r.semantic->searchPetReplyForAsync(*recall.vector, recall.model, 0.85f, 30, cloudReplies, 8, now),
                    kChatRecallStoreDeadlineMs);
                const std::optional<PetReplyMatch> found = lookup ? *lookup : std::nullopt;
                if (found) {
                    reused = found->petText;
                    const QString cos = QString::asprintf("%.2f", found->cosine);
                    qCInfo(lcChatModelStage).noquote()
                        << QStringLiteral("Zero-retrieval HIT: cos=") + cos + QStringLiteral(" user='") +
                               found->userText.left(40) + QStringLiteral("' → reply='") + found->petText.left(40) +
                               QStringLiteral("'");
                    r.eventLog->event(QStringLiteral("zero-retrieval"),
                                      QStringLiteral("HIT cos=") + cos + QStringLiteral(" user='") +
                                          found->userText.left(60) + QStringLiteral("' reply='") +
                                          found->petText.left(80) + QStringLiteral("'"));
                    r.tracer->step(QStringLiteral("riuso risposta cloud (cos ") + cos + QStringLiteral(")"));
                }
            }
        }
    }

    if (r.supportsTools && r.prompt.recentFilesBlock.isEmpty()) {
        QFuture<QString> recent = QtConcurrent::run(FileTools::recentFilesPromptBlock);
        r.prompt.recentFilesBlock = co_await recent;
    }
    const QString prompt = PromptBuilder::chatPrompt(r.prompt);
    std::optional<QString> reply;
    // Set once the model had a tool run for this line: what the tool did is done, and the reply
    // tells of it.
    const auto toolRan = std::make_shared<bool>(false);
    if (reused) {
        reply = reused;
    } else if (localModel) {
        // The local model server answers a system text of its size class and the user's turn.
        const QString system = r.localTier == LocalModelTier::tiny
                                   ? PromptBuilder::tinyEnglishSystem(r.prompt.personality.name, r.englishPersonality,
                                                                      r.moodEnglish)
                                   : chatModelStageLocalSystem(r, now);
        const auto* local = static_cast<const OllamaBackend*>(r.localBackend.get());
        reply = co_await local->generateChat(system, chatModelStageLocalUser(r), 600, 240);
    } else {
        // Asked again now: the user may have changed brains while the memories were recalled.
        const auto backend = r.router->chatBackend();
        if (!r.supportsTools) {
            reply = co_await backend->generate(prompt);
        } else {
            QPointer<World> world = r.world;
            auto onToolStart = [world, toolRan, turnId = r.turnId](const QString& tool) {
                *toolRan = true;
                if (!world) return;
                if (!turnId.isEmpty()) world->noteToolRunFor(turnId);
                OwedAnswers::showWaitingNow(world->pet, ToolMessages::bubble(tool), 30);
            };
            const std::shared_ptr<ToolRegistry> registry = chatModelStageTools(world);
            QList<ToolSchema> offered = registry->schemas();
            // The hand-off tool is offered only while the worker is switched on.
            if (!world || !world->workerEnabled())
                offered.removeIf([](const ToolSchema& s) { return s.name == QLatin1String("delegaAlWorker"); });
            auto schemas = std::make_shared<const QList<ToolSchema>>(std::move(offered));
            reply = co_await backend->generateWithTools(prompt, schemas, registry, r.forceFirstTool, onToolStart);
        }
        if (!reply && !backend->isLocal()) {
            // A cloud call that failed (no network, a refused key) goes on to the local server
            // when the chosen brain lists it next, before the zero brain.
            if (const auto local = r.router->localAfterCloud()) {
                r.tracer->step(QStringLiteral("nessuna risposta dal cloud → server locale"));
                if (const auto* ollama = dynamic_cast<const OllamaBackend*>(local.get())) {
                    const LocalModelTier tier = OllamaBackend::tier(ollama->model());
                    // The tiny class's English text needs the English personality, read only for a
                    // local choice: the short Italian identity serves it here.
                    r.localTier = tier == LocalModelTier::tiny ? LocalModelTier::small : tier;
                    reply = co_await ollama->generateChat(chatModelStageLocalSystem(r, now), chatModelStageLocalUser(r),
                                                          600, 240);
                } else {
                    reply = co_await local->generate(prompt);
                }
                r.isLocal = true;
            }
        }
    }
    if (!reply && !reused && !r.isFallback) {
        // The model is missing, slow or wrong this time: the zero brain answers instead.
        r.tracer->step(QStringLiteral("nessuna risposta dal modello → cervello zero"));
        auto zero = std::make_shared<FallbackBrain>(r.router->zero());
        reply = co_await zero->generate(prompt);
        r.isFallback = true;
        r.isLocal = true;
    }
    if (World* world = r.world.data())
        world->deliverChatReply(reply, r.isAntiRepetitionRetry, r.text, r.isFallback, r.isLocal, r.turnId, *toolRan);
}

}  // namespace

namespace ChatModelStage {

void start(ChatModelRequest request) { chatModelStageRun(std::move(request)); }

}  // namespace ChatModelStage
