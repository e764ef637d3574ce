// The pet's memory file into the vector store: chat lines, milestones and meals not yet stored
// for one embedding model, embedded 50 at a time.

#include <QTextBoundaryFinder>
#include <QCoro/QCoroFuture>

#include "Brain/Embeddings/EmbeddingService.h"
#include "Model/PetMemory.h"
#include "Platform/Log.h"
#include "Storage/SerialQueue.h"
#include "Storage/VectorMemoryStore.h"

TARBIK_DEFINE_LOG(lcVectorMemoryMigration, "VectorMemoryStore")

namespace {

constexpr qsizetype kMigrationBatch = 50;

struct MigrationPending {
    QString text;
    QString kind;
    QDateTime ts;
};

// Stops counting at the minimum, so a long text is not scanned to its end.
bool migrationLongEnough(const QString& trimmed) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    int count = 0;
    while (count < VectorMemoryStore::kMinTextLength && finder.toNextBoundary() != -1) ++count;
    return count >= VectorMemoryStore::kMinTextLength;
}

}  // namespace

namespace {

// `work` on the queue when there is one (awaited without holding up the caller's thread), else here.
template <class T, class Work>
QCoro::Task<T> migrationOn(SerialQueue* queue, Work work) {
    // Without a queue the work runs at once on the calling thread, before the coroutine can
    // suspend.
    if (!queue) co_return work();
    QFuture<T> done = queue->later<T>(std::move(work));
    T result = co_await done;
    co_return result;
}

}  // namespace

// The memory is taken by value, so the coroutine's frame owns it across suspensions. The store and
// the queue must outlive the task: the lambdas hold this, and the queue is used again after each
// batch.
QCoro::Task<int> VectorMemoryStore::migrateFromMemory(PetMemory memory, Embeddings::EmbeddingModel model, SerialQueue* queue) {
    std::vector<MigrationPending> collected;
    for (const ChatMessage& m : memory.chat)
        collected.push_back({m.text, m.isUser ? QStringLiteral("user_chat") : QStringLiteral("pet_chat"), m.date});
    for (const Milestone& m : memory.milestones) collected.push_back({m.text, QStringLiteral("milestone"), m.date});
    for (const FoodEvent& f : memory.food) {
        const QString description = f.description.trimmed();
        if (migrationLongEnough(description)) collected.push_back({description, QStringLiteral("food"), f.date});
    }
    // Runs as one job because each containsNear is a database query. It is mutable since it moves
    // the kept entries out of its own list.
    const auto notYetStored = [this, model, collected = std::move(collected)]() mutable {
        std::vector<MigrationPending> pending;
        for (MigrationPending& p : collected) {
            // Compared in trimmed form because that is how store() saves a row; the entry itself
            // keeps its text, which store() trims again.
            const QString trimmed = p.text.trimmed();
            if (!migrationLongEnough(trimmed) || containsNear(trimmed, model, p.ts)) continue;
            pending.push_back(std::move(p));
        }
        return pending;
    };
    const std::vector<MigrationPending> pending = co_await migrationOn<std::vector<MigrationPending>>(queue, notYetStored);
    if (pending.empty()) co_return 0;
    const QString tag = Embeddings::embeddingModelTag(model);
    qCInfo(lcVectorMemoryMigration).noquote()
        << QStringLiteral("VectorMemoryStore: migrating %1 entries with ").arg(pending.size()) + tag;

    int added = 0;
    // With 120 entries the batches are 0 to 49, 50 to 99 and 100 to 119.
    for (size_t start = 0; start < pending.size(); start += size_t(kMigrationBatch)) {
        const size_t end = std::min(pending.size(), start + size_t(kMigrationBatch));
        QStringList texts;
        for (size_t i = start; i < end; ++i) texts << pending[i].text;
        const std::vector<EmbeddingService::OptionalEmbedding> vectors = co_await EmbeddingService::embedBatch(texts, model);
        // Keeps the loop below inside both lists if the service answers with fewer vectors than
        // texts.
        const size_t paired = std::min(vectors.size(), end - start);
        std::vector<std::pair<MigrationPending, Embedding>> batch;
        // An entry without a vector is left out, and since it is not stored, a later migration
        // picks it up again.
        for (size_t k = 0; k < paired; ++k)
            if (vectors[k]) batch.emplace_back(pending[start + k], *vectors[k]);
        const auto storeBatch = [this, model, batch = std::move(batch)] {
            int stored = 0;
            // Only what the store actually kept counts: a refused entry is not in the memory.
            for (const auto& [p, vector] : batch)
                if (store(p.text, p.kind, p.ts, vector, model, std::nullopt)) ++stored;
            return stored;
        };
        // Each batch is stored before the next is embedded, so an interruption keeps the earlier
        // ones. A row that store() sets aside for a lock is not counted, though it may be written
        // later.
        added += co_await migrationOn<int>(queue, storeBatch);
    }
    qCInfo(lcVectorMemoryMigration).noquote() << QStringLiteral("VectorMemoryStore: migration done, %1 added").arg(added);
    co_return added;
}
