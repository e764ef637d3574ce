#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

#include "Storage/VectorHit.h"

// The model that made an embedding; a search compares only vectors of the same model.
enum class EmbeddingModel { gemini, nomic };

using Embedding = std::vector<float>;

// What a cloud embedding call needs; reachable when the user's own cloud key is set.
struct EmbedCredentials {
    std::optional<QString> apiKey;
    bool cloudReachable() const { return apiKey && !apiKey->isEmpty(); }
};

// An earlier exchange found for a question: what the user asked then and what the pet answered.
struct PetReplyMatch {
    QString userText;
    QString petText;
    float cosine = 0;
    QDateTime ts;
};

// The semantic memory as the chat sees it: embeddings of single texts and the vector store.
// Embeddings run as coroutines on the caller's thread and give nothing on failure.
class SemanticMemory {
public:
    virtual ~SemanticMemory() = default;
    // The current embedding credentials, asked afresh at every call.
    virtual EmbedCredentials credentials() = 0;
    virtual QCoro::Task<std::optional<Embedding>> embedGemini(QString text, EmbedCredentials creds) = 0;
    virtual QCoro::Task<std::optional<Embedding>> embedNomic(QString text) = 0;
    // The same for someone who waits on it: nothing once `timeoutSeconds` have passed.
    virtual QCoro::Task<std::optional<Embedding>> embedNomicWithin(QString text, double timeoutSeconds) {
        Q_UNUSED(timeoutSeconds);
        return embedNomic(std::move(text));
    }
    // Forgets every stored row: a search asked afterwards finds none of them.
    virtual void wipe() {}
    // Stores one row; the store itself skips wrong dimensions and near duplicates.
    virtual void store(const QString& text, const QString& kind, const QDateTime& ts, const Embedding& embedding,
                       EmbeddingModel model, const std::optional<QString>& source) = 0;
    // The `topK` memories of the model nearest the query, best first; none by default.
    virtual std::vector<VectorHit> search(const Embedding& query, EmbeddingModel model, int topK,
                                          const QDateTime& now) {
        return {};
    }
    // The user message most like the query (cosine at least `minCosine`, at most `maxAgeDays` old,
    // not within `excludeSelfWithinSec` of now) and the pet's reply to it from one of `sources`.
    virtual std::optional<PetReplyMatch> searchPetReplyFor(const Embedding& query, EmbeddingModel model,
                                                           float minCosine, int maxAgeDays,
                                                           const QStringList& sources, double excludeSelfWithinSec,
                                                           const QDateTime& now) {
        return std::nullopt;
    }
    // The same two searches for a caller that must not wait for the disk: a store that works on a
    // thread of its own answers when the search is done; by default they answer at once.
    virtual QCoro::Task<std::vector<VectorHit>> searchAsync(Embedding query, EmbeddingModel model, int topK,
                                                            QDateTime now) {
        co_return search(query, model, topK, now);
    }
    virtual QCoro::Task<std::optional<PetReplyMatch>> searchPetReplyForAsync(Embedding query, EmbeddingModel model,
                                                                            float minCosine, int maxAgeDays,
                                                                            QStringList sources,
                                                                            double excludeSelfWithinSec,
                                                                            QDateTime now) {
        co_return searchPetReplyFor(query, model, minCosine, maxAgeDays, sources, excludeSelfWithinSec, now);
    }
};

// No semantic memory: no credentials, no embeddings, nothing stored.
class NullSemanticMemory final : public SemanticMemory {
public:
    EmbedCredentials credentials() override { return {}; }
    QCoro::Task<std::optional<Embedding>> embedGemini(QString, EmbedCredentials) override { co_return std::nullopt; }
    QCoro::Task<std::optional<Embedding>> embedNomic(QString) override { co_return std::nullopt; }
    void store(const QString&, const QString&, const QDateTime&, const Embedding&, EmbeddingModel,
               const std::optional<QString>&) override {}
};
