#include "Core/World/Services/StoreSemanticMemory.h"

#include <QFuture>
#include <QPromise>
#include <QTimer>
#include <QCoro/QCoroFuture>

#include "Brain/Embeddings/EmbeddingService.h"
#include "Storage/SerialQueue.h"
#include "Storage/VectorMemoryStore.h"

namespace {

// The chat's names for the model and the credentials and the store's are the same values.
Embeddings::EmbeddingModel storeSemanticModel(EmbeddingModel model) {
    return model == EmbeddingModel::gemini ? Embeddings::EmbeddingModel::gemini : Embeddings::EmbeddingModel::nomic;
}

Embeddings::EmbedCredentials storeSemanticCreds(const EmbedCredentials& creds) {
    return Embeddings::EmbedCredentials{creds.apiKey};
}

std::optional<PetReplyMatch> storeSemanticReply(const std::optional<VectorPetReply>& found) {
    if (!found) return std::nullopt;
    return PetReplyMatch{found->userText, found->petReply, found->cosine, found->ts};
}

}  // namespace

namespace {
constexpr int kStoreRetryMs = 5000;
}

StoreSemanticMemory::StoreSemanticMemory(VectorMemoryStore* store)
    : injected_(store), worker_(std::make_unique<SerialQueue>()), retry_(std::make_unique<QTimer>()) {
    retry_->setInterval(kStoreRetryMs);
    QObject::connect(retry_.get(), &QTimer::timeout, [this] {
        if (this->store().hasWaiting()) worker_->async([this] { this->store().retryWaiting(); });
    });
    retry_->start();
}

// The timer stops first; the queue runs what is left before its thread ends.
StoreSemanticMemory::~StoreSemanticMemory() { retry_.reset(); }

VectorMemoryStore& StoreSemanticMemory::store() { return injected_ ? *injected_ : VectorMemoryStore::shared(); }

void StoreSemanticMemory::drain() { worker_->drain(); }

bool StoreSemanticMemory::waitsForTheFile() { return store().hasWaiting(); }

EmbedCredentials StoreSemanticMemory::credentials() { return EmbedCredentials{EmbeddingService::credentials().apiKey}; }

QCoro::Task<std::optional<Embedding>> StoreSemanticMemory::embedGemini(QString text, EmbedCredentials creds) {
    return EmbeddingService::embedGemini(std::move(text), storeSemanticCreds(creds));
}

QCoro::Task<std::optional<Embedding>> StoreSemanticMemory::embedNomic(QString text) {
    return EmbeddingService::embedNomic(std::move(text));
}

QCoro::Task<std::optional<Embedding>> StoreSemanticMemory::embedNomicWithin(QString text, double timeoutSeconds) {
    return EmbeddingService::embedNomic(std::move(text), timeoutSeconds);
}

void StoreSemanticMemory::wipe() {
    // A count shown before the store's thread gets to the wipe must not show the old rows.
    store().noteWipeQueued();
    worker_->async([this] { store().wipe(); });
}

void StoreSemanticMemory::store(const QString& text, const QString& kind, const QDateTime& ts,
                                const Embedding& embedding, EmbeddingModel model, const std::optional<QString>& source) {
    worker_->async([this, text, kind, ts, embedding, model = storeSemanticModel(model), source] {
        store().store(text, kind, ts, embedding, model, source);
    });
}

std::vector<VectorHit> StoreSemanticMemory::search(const Embedding& query, EmbeddingModel model, int topK,
                                                   const QDateTime& now) {
    std::vector<VectorHit> hits;
    worker_->sync([&, this, storeModel = storeSemanticModel(model)] { hits = store().search(query, storeModel, topK, now); });
    return hits;
}

std::optional<PetReplyMatch> StoreSemanticMemory::searchPetReplyFor(const Embedding& query, EmbeddingModel model,
                                                                    float minCosine, int maxAgeDays,
                                                                    const QStringList& sources,
                                                                    double excludeSelfWithinSec, const QDateTime& now) {
    std::optional<PetReplyMatch> found;
    worker_->sync([&, this, storeModel = storeSemanticModel(model)] {
        found = storeSemanticReply(
            store().searchPetReplyFor(query, storeModel, minCosine, maxAgeDays, sources, excludeSelfWithinSec, now));
    });
    return found;
}

// The work is handed to the store's thread as a plain future held in a named variable: gcc 12
// mishandles a temporary awaited inside a coroutine's return statement.
QCoro::Task<std::vector<VectorHit>> StoreSemanticMemory::searchAsync(Embedding query, EmbeddingModel model, int topK,
                                                                     QDateTime now) {
    const Embeddings::EmbeddingModel storeModel = storeSemanticModel(model);
    QFuture<std::vector<VectorHit>> search = worker_->later<std::vector<VectorHit>>(
        [this, query, storeModel, topK, now] { return store().search(query, storeModel, topK, now); });
    std::vector<VectorHit> hits = co_await search;
    co_return hits;
}

QCoro::Task<std::optional<PetReplyMatch>> StoreSemanticMemory::searchPetReplyForAsync(
    Embedding query, EmbeddingModel model, float minCosine, int maxAgeDays, QStringList sources,
    double excludeSelfWithinSec, QDateTime now) {
    const Embeddings::EmbeddingModel storeModel = storeSemanticModel(model);
    QFuture<std::optional<PetReplyMatch>> search = worker_->later<std::optional<PetReplyMatch>>(
        [this, query, storeModel, minCosine, maxAgeDays, sources, excludeSelfWithinSec, now] {
            return storeSemanticReply(
                store().searchPetReplyFor(query, storeModel, minCosine, maxAgeDays, sources, excludeSelfWithinSec, now));
        });
    std::optional<PetReplyMatch> found = co_await search;
    co_return found;
}

QCoro::Task<int> StoreSemanticMemory::migrateFromMemory(PetMemory memory, EmbeddingModel model) {
    // Rows already queued come first, so the migration sees them and does not store them twice.
    QFuture<bool> queued = worker_->later<bool>([] { return true; });
    co_await queued;
    // Every step that reads or writes the file runs on the store's thread; only the embedding
    // requests are made from here.
    const int stored = co_await store().migrateFromMemory(std::move(memory), storeSemanticModel(model), worker_.get());
    co_return stored;
}
