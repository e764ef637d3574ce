#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QList>
#include <QString>

#include "Brain/Embeddings/EmbeddingFiles.h"
#include "Brain/ZeroBrain/CannedPool.h"
#include "Intents/GeneratedPhrasingsStore.h"
#include "Intents/Intent.h"

class CannedGrowthStore;
class IntentEmbeddingStore;
class PoolEmbeddingStore;
struct PetStats;

// A picture of the brain map at one moment: every intent, pool and kind vector with what the
// explorer shows of them, and the pet's DNA and era, so the map's growth can be replayed later.
struct GalaxySnapshot {
    struct IntentMeta {
        QString id;
        QString category;
        int phrasings = 0;  // seed phrases plus model-written ones
    };
    struct PoolMeta {
        QString id;
        QString label;
        QString group;
        int regnoIdx = 0;
        int count = 0;  // built-in lines
    };
    struct KindMeta {
        QString id;
        QString label;
        int regnoIdx = 0;
        int count = 0;  // grown lines kept for the kind
    };

    QDateTime timestamp;
    QString modelName;
    EmbeddingFiles::VectorMap intentEmbeddings;
    EmbeddingFiles::VectorMap poolEmbeddings;
    EmbeddingFiles::VectorMap kindEmbeddings;
    std::vector<IntentMeta> intentMeta;
    std::vector<PoolMeta> poolMeta;
    std::vector<KindMeta> kindMeta;
    std::vector<double> dna;
    std::optional<QString> ascensionPath;
    int phoenixGenerations = 0;
    int currentEra = 1;

    // Where a capture reads from; the defaults are the process's stores.
    struct Sources {
        QList<Intent> intents;
        GeneratedPhrasingsStore::Map generated;
        const IntentEmbeddingStore* intentVectors = nullptr;
        const PoolEmbeddingStore* poolVectors = nullptr;
        const CannedGrowthStore* grown = nullptr;
        QList<CannedPool::PoolInfo> catalogue;
    };
    static Sources sharedSources();

    // The present moment; never fails (what is not stored gives empty maps and lists).
    static GalaxySnapshot captureCurrent(const PetStats& stats);
    static GalaxySnapshot capture(const PetStats& stats, const Sources& sources, const QDateTime& now);

    // The seven kinds shown on the map: (id, label with its emoji).
    static const QList<std::pair<QString, QString>>& kindLabels();
};

struct GalaxyTimelineEntry {
    QString filename;
    QDateTime timestamp;
    int nIntents = 0;
    int nPools = 0;
    int nKinds = 0;
    QString modelName;
};

// The brain-map timeline: snapshot files in Gorvantile/galaxy-snapshots and their index.json,
// newest first, the newest 30 kept. Used on the main thread only.
class GalaxyTimelineStore {
public:
    static constexpr int maxSnapshots = 30;

    // `baseDir` empty: Gorvantile/galaxy-snapshots.
    explicit GalaxyTimelineStore(QString baseDir = {});
    static GalaxyTimelineStore& shared();

    // The folder, made when missing.
    QString baseDir() const;
    const std::vector<GalaxyTimelineEntry>& entries() const { return entries_; }

    // Writes the snapshot's file, lists it first, trims the oldest beyond 30 and rewrites the index.
    // The file name written, or none (logged) when the snapshot could not be written.
    std::optional<QString> save(const GalaxySnapshot& snapshot);
    // The snapshot a listed entry names; none when it cannot be read or the name leaves the folder.
    std::optional<GalaxySnapshot> loadSnapshot(const QString& filename) const;

private:
    void load();
    void saveIndex();

    QString baseDir_;
    std::vector<GalaxyTimelineEntry> entries_;
};
