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
#include "Intents/GeneratedPhrasingsStore.h"
#include "Intents/Intent.h"

// One embedding per intent, so the brain map can place intents by meaning and link the close ones.
// Kept in Gorvantile/intents.embeddings.json; computed in one batch on request. The vectors are
// written by the computing task and read on the main thread, so every access takes the lock; a
// file that does not decode is moved aside rather than replaced by the next save.
class IntentEmbeddingStore {
public:
    struct Neighbour {
        QString id;
        double score = 0;
    };
    struct Edge {
        QString from;
        QString to;
        double score = 0;
    };

    // `filePath` empty: Gorvantile/intents.embeddings.json, formed at each load and save.
    explicit IntentEmbeddingStore(QString filePath = {});
    static IntentEmbeddingStore& shared();

    void load();
    void save(const EmbeddingFiles::VectorMap& byIntent, const QString& model);

    // A consistent copy of the vectors (cheap: shared until the next save).
    std::shared_ptr<const EmbeddingFiles::VectorMap> byIntent() const;
    std::optional<QString> modelName() const;
    std::optional<QDateTime> lastComputedAt() const;

    std::vector<Neighbour> topK(const QString& intentId, int k, double minScore) const;
    std::vector<Edge> allEdges(int k, double minScore) const;

    // Embeds every registered intent with the chosen model and saves what came back into the
    // shared store; the number of vectors stored, 0 when none (then nothing changes).
    static QCoro::Task<int> computeAll(std::optional<QString> geminiKey, bool ollamaUp, EmbeddingFiles::Progress progress);
    // The same over given intents and phrasings, into `store`, with the local switch given.
    static QCoro::Task<int> computeInto(IntentEmbeddingStore& store, QList<Intent> intents,
                                        GeneratedPhrasingsStore::Map generated, bool ollamaUp, bool localEnabled,
                                        EmbeddingFiles::Progress progress);
    // The text that stands for an intent: its label and its phrasings.
    static QString describe(const Intent& intent, const QStringList& generated);

    QString filePath() const;

private:
    QString path_;
    mutable std::mutex lock_;
    std::shared_ptr<const EmbeddingFiles::VectorMap> byIntent_;
    std::optional<QString> modelName_;
    std::optional<QDateTime> lastComputedAt_;
};
