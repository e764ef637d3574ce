#include "Core/World/Services/StoreSemanticMemory.h"

#include "Brain/Embeddings/EmbeddingService.h"
#include "Storage/VectorMemoryStore.h"

namespace {

// The chat's names for the model and the credentials and the store's are the same values.
Embeddings::EmbeddingModel storeSemanticModel(EmbeddingModel model) {
    return model == EmbeddingModel::gemini ? Embeddings::EmbeddingModel::gemini : Embeddings::EmbeddingModel::nomic;
}

Embeddings::EmbedCredentials storeSemanticCreds(const EmbedCredentials& creds) {
    return Embeddings::EmbedCredentials{creds.apiKey};
}

}  // namespace

StoreSemanticMemory::StoreSemanticMemory(VectorMemoryStore* store) : injected_(store) {}

VectorMemoryStore& StoreSemanticMemory::store() { return injected_ ? *injected_ : VectorMemoryStore::shared(); }

EmbedCredentials StoreSemanticMemory::credentials() { return EmbedCredentials{EmbeddingService::credentials().apiKey}; }

QCoro::Task<std::optional<Embedding>> StoreSemanticMemory::embedGemini(QString text, EmbedCredentials creds) {
    return EmbeddingService::embedGemini(std::move(text), storeSemanticCreds(creds));
}

QCoro::Task<std::optional<Embedding>> StoreSemanticMemory::embedNomic(QString text) {
    return EmbeddingService::embedNomic(std::move(text));
}

void StoreSemanticMemory::wipe() { store().wipe(); }

void StoreSemanticMemory::store(const QString& text, const QString& kind, const QDateTime& ts,
                                const Embedding& embedding, EmbeddingModel model, const std::optional<QString>& source) {
    store().store(text, kind, ts, embedding, storeSemanticModel(model), source);
}

std::vector<VectorHit> StoreSemanticMemory::search(const Embedding& query, EmbeddingModel model, int topK,
                                                   const QDateTime& now) {
    return store().search(query, storeSemanticModel(model), topK, now);
}

std::optional<PetReplyMatch> StoreSemanticMemory::searchPetReplyFor(const Embedding& query, EmbeddingModel model,
                                                                    float minCosine, int maxAgeDays,
                                                                    const QStringList& sources,
                                                                    double excludeSelfWithinSec, const QDateTime& now) {
    const auto found = store().searchPetReplyFor(query, storeSemanticModel(model), minCosine, maxAgeDays, sources,
                                                excludeSelfWithinSec, now);
    if (!found) return std::nullopt;
    return PetReplyMatch{found->userText, found->petReply, found->cosine, found->ts};
}

QCoro::Task<int> StoreSemanticMemory::migrateFromMemory(PetMemory memory, EmbeddingModel model) {
    return store().migrateFromMemory(std::move(memory), storeSemanticModel(model));
}
