#pragma once

#include <memory>

#include "Core/World/Services/SemanticMemory.h"
#include "Model/PetMemory.h"

class QTimer;
class SerialQueue;
class VectorMemoryStore;

// The semantic memory of the running program: embeddings from the embedding service, rows in a
// vector store (the process's shared one unless a test gives its own).
//
// The store works on a thread of its own, one operation after another in the order asked: opening
// the database (seconds on a large one), an insert, a prune of old rows and a search never hold up
// the frame. A row asked to be stored is written in the background; a search asked after it sees it.
class StoreSemanticMemory final : public SemanticMemory {
public:
    explicit StoreSemanticMemory(VectorMemoryStore* store = nullptr);
    // Finishes every operation still queued.
    ~StoreSemanticMemory() override;

    EmbedCredentials credentials() override;
    QCoro::Task<std::optional<Embedding>> embedGemini(QString text, EmbedCredentials creds) override;
    QCoro::Task<std::optional<Embedding>> embedNomic(QString text) override;
    QCoro::Task<std::optional<Embedding>> embedNomicWithin(QString text, double timeoutSeconds) override;
    // Queued: returns at once, and every search asked after it finds none of the old rows.
    void wipe() override;
    // Queued: returns at once.
    void store(const QString& text, const QString& kind, const QDateTime& ts, const Embedding& embedding,
               EmbeddingModel model, const std::optional<QString>& source) override;
    // These two wait for the store's thread; the chat uses the Async forms.
    std::vector<VectorHit> search(const Embedding& query, EmbeddingModel model, int topK, const QDateTime& now) override;
    std::optional<PetReplyMatch> searchPetReplyFor(const Embedding& query, EmbeddingModel model, float minCosine,
                                                   int maxAgeDays, const QStringList& sources,
                                                   double excludeSelfWithinSec, const QDateTime& now) override;
    QCoro::Task<std::vector<VectorHit>> searchAsync(Embedding query, EmbeddingModel model, int topK,
                                                    QDateTime now) override;
    QCoro::Task<std::optional<PetReplyMatch>> searchPetReplyForAsync(Embedding query, EmbeddingModel model,
                                                                    float minCosine, int maxAgeDays,
                                                                    QStringList sources, double excludeSelfWithinSec,
                                                                    QDateTime now) override;

    // Embeds and stores the memory's entries not yet stored for the model; how many were stored.
    QCoro::Task<int> migrateFromMemory(PetMemory memory, EmbeddingModel model);

    // Waits until every operation queued so far is done.
    void drain();
    // Whether rows (or a wipe) another program's lock kept out of the file still wait in memory.
    bool waitsForTheFile();

private:
    // The shared store is opened on first use (on the store's thread): a session without a chat
    // never loads the database.
    VectorMemoryStore& store();

    VectorMemoryStore* injected_;
    // One thread: the store's operations in the order they were asked for.
    std::unique_ptr<SerialQueue> worker_;
    // Now and then, rows another program's lock kept out are written once the file is free.
    std::unique_ptr<QTimer> retry_;
};
