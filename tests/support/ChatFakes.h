#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <tuple>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QFuture>
#include <QStringList>

#include "Brain/LLMBackend.h"
#include "Brain/Tools/ToolRegistry.h"
#include "Core/Chat/ChatTracer.h"
#include "Brain/Router/ModelRouter.h"
#include "Core/World/Services/SemanticMemory.h"

// A model backend that answers from a script, one reply per request, after an optional delay, and
// remembers the prompts it was given. With an empty script it answers nothing.
class ScriptedBackend final : public LLMBackend {
public:
    std::deque<std::optional<QString>> replies;
    QStringList prompts;
    std::chrono::milliseconds delay{0};
    bool local = false;
    bool tools = false;

    QString displayName() const override { return QStringLiteral("scripted"); }
    bool isReady() const override { return true; }
    bool supportsTools() const override { return tools; }
    bool isLocal() const override { return local; }
    void warmup() override {}
    // With tools: the names of the tools offered at each request, and, when `callTool` is set,
    // the result of running that tool with its arguments before answering.
    QList<QStringList> offeredTools;
    std::optional<std::pair<QString, nlohmann::json>> callTool;
    std::vector<nlohmann::json> toolResults;
    QCoro::Task<std::optional<QString>> generateWithTools(QString prompt, std::shared_ptr<const QList<ToolSchema>> tools,
                                                          std::shared_ptr<ToolRegistry> registry, bool,
                                                          std::function<void(const QString&)> onToolStart) override {
        QStringList names;
        for (const ToolSchema& t : *tools) names << t.name;
        names.sort();
        offeredTools << names;
        if (callTool && registry && registry->entry(callTool->first)) {
            if (onToolStart) onToolStart(callTool->first);
            const nlohmann::json result = co_await registry->entry(callTool->first)->exec(callTool->second);
            toolResults.push_back(result);
        }
        const std::optional<QString> reply = co_await generate(std::move(prompt));
        co_return reply;
    }
    // When set, each prompt is answered by this instead of the script, after its own delay.
    std::function<std::pair<std::optional<QString>, std::chrono::milliseconds>(const QString& prompt)> answerFor;
    QCoro::Task<std::optional<QString>> generate(QString prompt) override {
        prompts << prompt;
        std::optional<QString> reply;
        std::chrono::milliseconds wait = delay;
        if (answerFor) {
            std::tie(reply, wait) = answerFor(prompt);
        } else if (!replies.empty()) {
            reply = replies.front();
            replies.pop_front();
        }
        if (wait.count() > 0) co_await QCoro::sleepFor(wait);
        co_return reply;
    }
};

// A model router whose chat goes to a scripted backend (or to the no-model brain when none is set).
class ScriptedModelRouter final : public BasicModelRouter {
public:
    explicit ScriptedModelRouter(LLMSettings settings = {}) : BasicModelRouter(std::move(settings)) {}
    std::shared_ptr<ScriptedBackend> backend;
    bool ollama = false;
    std::shared_ptr<LLMBackend> chatBackend() override {
        if (backend) return backend;
        return BasicModelRouter::chatBackend();
    }
    bool ollamaAvailable() const override { return ollama; }
};

// Remembers every call, in order: "begin: ciao", "step: regola ELIZA", "finish: Ciao! | chat-intercept".
class RecordingChatTracer final : public ChatTracer {
public:
    QStringList calls;
    int begins = 0;
    int finishes = 0;
    std::function<ChatTraceProbe(const QDateTime&)> probe;
    void begin(const QString& text, std::function<ChatTraceProbe(const QDateTime&)> p) override {
        ++begins;
        probe = std::move(p);
        calls << QStringLiteral("begin: ") + text;
    }
    void step(const QString& label) override { calls << QStringLiteral("step: ") + label; }
    void awaitAsync(const QString& label) override { calls << QStringLiteral("await: ") + label; }
    void finish(const std::optional<QString>& reply, const std::optional<QString>& path) override {
        ++finishes;
        calls << QStringLiteral("finish: ") + reply.value_or(QStringLiteral("—")) + QStringLiteral(" | ") +
                     path.value_or(QStringLiteral("—"));
    }
    QString lastFinish() const {
        for (auto it = calls.crbegin(); it != calls.crend(); ++it)
            if (it->startsWith(QLatin1String("finish: "))) return *it;
        return {};
    }
};

// A semantic memory that embeds every text to a fixed vector unless told to fail, and keeps rows.
class FakeSemanticMemory final : public SemanticMemory {
public:
    struct Row {
        QString text, kind;
        QDateTime ts;
        EmbeddingModel model;
        std::optional<QString> source;
    };
    std::vector<Row> rows;
    // The answers of successive credential checks; the last one repeats.
    std::deque<EmbedCredentials> creds{EmbedCredentials{}};
    bool embeddingFails = false;
    int embedCalls = 0;
    // What the searches find.
    std::vector<VectorHit> hits;
    std::optional<PetReplyMatch> earlierReply;
    QStringList searches;
    // When set, the chat's searches wait for it: a store another program keeps busy.
    std::optional<QFuture<void>> searchGate;

    EmbedCredentials credentials() override {
        EmbedCredentials c = creds.front();
        if (creds.size() > 1) creds.pop_front();
        return c;
    }
    QCoro::Task<std::optional<Embedding>> embedGemini(QString, EmbedCredentials) override {
        ++embedCalls;
        if (embeddingFails) co_return std::nullopt;
        co_return Embedding(768, 0.5f);
    }
    QCoro::Task<std::optional<Embedding>> embedNomic(QString) override {
        ++embedCalls;
        if (embeddingFails) co_return std::nullopt;
        co_return Embedding(768, 0.25f);
    }
    void store(const QString& text, const QString& kind, const QDateTime& ts, const Embedding&, EmbeddingModel model,
               const std::optional<QString>& source) override {
        rows.push_back({text, kind, ts, model, source});
    }
    std::vector<VectorHit> search(const Embedding&, EmbeddingModel model, int topK, const QDateTime&) override {
        searches << QStringLiteral("search %1 top %2").arg(model == EmbeddingModel::gemini ? "gemini" : "nomic").arg(topK);
        return hits;
    }
    QCoro::Task<std::vector<VectorHit>> searchAsync(Embedding query, EmbeddingModel model, int topK, QDateTime now) override {
        if (searchGate) {
            QFuture<void> gate = *searchGate;
            co_await gate;
        }
        co_return search(query, model, topK, now);
    }
    std::optional<PetReplyMatch> searchPetReplyFor(const Embedding&, EmbeddingModel, float minCosine, int maxAgeDays,
                                                    const QStringList& sources, double excludeSelfWithinSec,
                                                    const QDateTime&) override {
        searches << QStringLiteral("reply %1 %2d %3 %4s").arg(minCosine).arg(maxAgeDays).arg(sources.join(',')).arg(excludeSelfWithinSec);
        return earlierReply;
    }
};
