#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include "Brain/Embeddings/EmbeddingFiles.h"
#include "Brain/Embeddings/IntentEmbeddingStore.h"
#include "Brain/SpontaneousKind.h"
#include "Brain/ZeroBrain/CannedPool.h"

class CannedGrowthStore;

// One embedding per canned pool of the zero brain and per kind of spontaneous line, so the brain
// map can place them beside the intents. Kept in Gorvantile/pools.embeddings.json; guarded like the
// intent store, and a file that does not decode is moved aside.
class PoolEmbeddingStore {
public:
    struct KindRow {
        QString key;
        QString label;
        SpontaneousKind kind;
    };
    // The seven kinds that get a vector, in order.
    static const QList<KindRow>& kindRows();

    explicit PoolEmbeddingStore(QString filePath = {});
    static PoolEmbeddingStore& shared();

    void load();
    void save(const EmbeddingFiles::VectorMap& pools, const EmbeddingFiles::VectorMap& kinds, const QString& model);

    std::shared_ptr<const EmbeddingFiles::VectorMap> pools() const;
    std::shared_ptr<const EmbeddingFiles::VectorMap> kinds() const;
    std::optional<QString> modelName() const;
    std::optional<QDateTime> lastComputedAt() const;

    static QCoro::Task<int> computeAll(std::optional<QString> geminiKey, bool ollamaUp, EmbeddingFiles::Progress progress);
    static QCoro::Task<int> computeInto(PoolEmbeddingStore& store, QList<CannedPool::PoolInfo> catalogue,
                                        const CannedGrowthStore& grown, bool ollamaUp, bool localEnabled,
                                        EmbeddingFiles::Progress progress);
    static QString describePool(const CannedPool::PoolInfo& pool);
    static QString describeKind(const KindRow& row, const QStringList& grownLines);

    // The realm a pool is coloured with, from its id alone: 0, 1, 2, 3, 6 or 9.
    static int regnoForPool(const QString& poolId);
    // The intents nearest to a vector in the shared intent store (or `intents`), best first.
    static std::vector<IntentEmbeddingStore::Neighbour> topIntentsForVector(const Embedding& vector, int k,
                                                                            double minScore,
                                                                            const IntentEmbeddingStore* intents = nullptr);

    QString filePath() const;

private:
    QString path_;
    mutable std::mutex lock_;
    std::shared_ptr<const EmbeddingFiles::VectorMap> pools_;
    std::shared_ptr<const EmbeddingFiles::VectorMap> kinds_;
    std::optional<QString> modelName_;
    std::optional<QDateTime> lastComputedAt_;
};
