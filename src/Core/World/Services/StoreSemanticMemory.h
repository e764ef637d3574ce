#pragma once

#include "Core/World/Services/SemanticMemory.h"
#include "Model/PetMemory.h"

class VectorMemoryStore;

// The semantic memory of the running program: embeddings from the embedding service, rows in a
// vector store (the process's shared one unless a test gives its own).
class StoreSemanticMemory final : public SemanticMemory {
public:
    explicit StoreSemanticMemory(VectorMemoryStore* store = nullptr);

    EmbedCredentials credentials() override;
    QCoro::Task<std::optional<Embedding>> embedGemini(QString text, EmbedCredentials creds) override;
    QCoro::Task<std::optional<Embedding>> embedNomic(QString text) override;
    void wipe() override;
    void store(const QString& text, const QString& kind, const QDateTime& ts, const Embedding& embedding,
               EmbeddingModel model, const std::optional<QString>& source) override;
    std::vector<VectorHit> search(const Embedding& query, EmbeddingModel model, int topK, const QDateTime& now) override;
    std::optional<PetReplyMatch> searchPetReplyFor(const Embedding& query, EmbeddingModel model, float minCosine,
                                                   int maxAgeDays, const QStringList& sources,
                                                   double excludeSelfWithinSec, const QDateTime& now) override;

    // Embeds and stores the memory's entries not yet stored for the model; how many were stored.
    QCoro::Task<int> migrateFromMemory(PetMemory memory, EmbeddingModel model);

private:
    // The shared store is opened on first use: a session without a chat never loads the database.
    VectorMemoryStore& store();

    VectorMemoryStore* injected_;
};
