#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

#include "Model/Embedding.h"
#include "Model/PetMemory.h"
#include "Storage/VectorHit.h"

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
    // Forgets every stored row; returns once it is done.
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
    // Embeds and stores the memory's entries not yet stored for the model; how many were stored.
    virtual QCoro::Task<int> migrateFromMemory(PetMemory memory, EmbeddingModel model) { co_return 0; }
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
