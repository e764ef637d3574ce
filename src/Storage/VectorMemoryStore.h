#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

#include "Model/Embedding.h"
#include "Storage/VectorHit.h"

struct sqlite3;
struct PetMemory;
class Defaults;
class SerialQueue;

// A user message found for a question and the pet's reply to it.
struct VectorPetReply {
    QString userText;
    QString petReply;
    float cosine = 0;
    QDateTime ts;
};

// The pet's long memory: remembered texts with their 768-value embeddings in one SQLite file
// (vector-memory.sqlite, WAL). Every operation runs under one lock, so a backup or a replace
// never overlaps a search or an insert. The vectors of each model are also kept contiguous in
// memory, so a search scans floats instead of re-reading the database.
//
// Another program may hold the file locked. No statement waits for it longer than a short busy
// time-out: a read then finds nothing, a row to store waits in memory (a bounded number of them)
// and is written by a later operation once the file is free, and the set-up the lock prevented
// is tried again a little later. The file is opened by the first operation, not by the constructor.
class VectorMemoryStore {
public:
    // The process's store on Paths::dataFile("vector-memory.sqlite"), opened on first use.
    static VectorMemoryStore& shared();
    // `defaults` (for the ascension path) defaults to the process-wide one and must outlive the store.
    explicit VectorMemoryStore(QString path, Defaults* defaults = nullptr);
    ~VectorMemoryStore();
    VectorMemoryStore(const VectorMemoryStore&) = delete;
    VectorMemoryStore& operator=(const VectorMemoryStore&) = delete;

    static constexpr int kMinTextLength = 12;
    static constexpr int kCapPerModel = 5000;
    static constexpr int kPruneEvery = 100;
    // How long one statement waits for another program's lock.
    static constexpr int kBusyTimeoutMs = 250;
    // After a lock stopped the set-up or a write, how long before it is tried again.
    static constexpr double kBusyRetrySeconds = 3.0;
    // Rows kept in memory while the file is locked; older ones are dropped beyond this.
    static constexpr int kMaxWaitingRows = 200;

    // True when the row was written; a short text, a wrong dimension, a near duplicate or a
    // database error writes nothing. A row the lock of another program kept out waits for a later
    // operation and counts as not written.
    bool store(const QString& text, const QString& kind, const QDateTime& ts, const Embedding& embedding,
               Embeddings::EmbeddingModel model, const std::optional<QString>& source);
    // The `topK` distinct texts of the model ranked by similarity and recency, best first.
    std::vector<VectorHit> search(const Embedding& query, Embeddings::EmbeddingModel model, int topK, const QDateTime& now);
    std::optional<VectorPetReply> searchPetReplyFor(const Embedding& query, Embeddings::EmbeddingModel model, float minCosine,
                                                    double maxAgeDays, const QStringList& sourceFilter,
                                                    double excludeSelfWithinSec, const QDateTime& now);
    // Newest first; cosine and score 0.
    std::vector<VectorHit> recent(Embeddings::EmbeddingModel model, int limit);
    // -1 when another program's lock kept the count from being read.
    int count(Embeddings::EmbeddingModel model);
    int countTotal();
    // The last total this store read or changed, without touching the file or waiting for the
    // store's lock; -1 before it is known.
    int knownTotal() const { return knownTotal_.load(); }
    // Rows waiting for the file to be free.
    int waitingRows();
    // Whether a wipe or rows wait for the file, without waiting for the store's lock.
    bool hasWaiting() const { return hasWaiting_.load(); }
    // Writes what waits, when the file is free again.
    void retryWaiting();
    // The wait between attempts while the file is locked (tests shorten it).
    void setBusyRetrySeconds(double seconds);
    // Whether a row of the model holds this trimmed text within a second of `ts`.
    bool containsNear(const QString& trimmedText, Embeddings::EmbeddingModel model, const QDateTime& ts);
    // Forgets every row. When the file is locked the rows are gone from searches and from the known
    // total at once, and the file is emptied by a later operation.
    void wipe();
    // A wipe is queued behind other work: the total shown meanwhile is already none.
    void noteWipeQueued() { knownTotal_ = 0; }
    // A consistent copy of the database at `target`; false when none was written.
    bool backup(const QString& target);
    // Puts the database at `source` in place of the live one. The live data stays untouched unless
    // the new file was copied in full and reads as a memory database; false then.
    bool replaceDatabase(const QString& source);
    bool isOpen();
    // SQLite is opened with the first store; false when this machine does not have it (every store
    // then stays closed, finds nothing and stores nothing).
    static bool libraryAvailable();
    QString path() const { return path_; }
    // "wal" once opened.
    QString journalMode();

    // Embeds the memory's chat lines, milestones and meals not yet stored for the model and stores
    // them; the number of entries actually written. With a queue, every database step runs on it.
    QCoro::Task<int> migrateFromMemory(PetMemory memory, Embeddings::EmbeddingModel model, SerialQueue* queue = nullptr);

    // The ranking: similarity weighted 0.85 above a cosine of 0.85 (else 0.7), the rest recency,
    // which halves every 30 days.
    static float score(float cosine, double ageDays);

private:
    struct ModelRows {
        std::vector<float> vectors;  // kEmbeddingDims floats per row, row after row
        std::vector<float> norms;
        std::vector<qint64> ids;
        std::vector<double> ts;
        std::vector<QString> kinds;
        std::vector<QString> texts;
        void clear();
        size_t size() const { return ids.size(); }
    };
    struct Ranked {
        float score;
        float cosine;
        int row;
    };

    struct WaitingRow {
        QString text;
        QString kind;
        double ts;
        Embedding embedding;
        Embeddings::EmbeddingModel model;
        std::optional<QString> source;
    };
    enum class Insert { written, skipped, busy };

    // Opens the file when needed and finishes the set-up and the loading a lock left undone;
    // false while the rows in memory cannot be trusted (closed, or still locked).
    bool readyLocked();
    void openLocked();
    bool setupLocked();
    void closeLocked();
    bool loadLocked(Embeddings::EmbeddingModel model);
    void pruneLocked(Embeddings::EmbeddingModel model);
    bool containsNearLocked(const QString& text, Embeddings::EmbeddingModel model, double ts, bool* busy = nullptr);
    Insert insertLocked(const WaitingRow& row);
    // Writes the waiting wipe and rows in order; false when the lock still holds them back.
    bool flushWaitingLocked();
    void waitLocked(WaitingRow row);
    void backOffLocked();
    void refreshTotalLocked();
    ModelRows& rows(Embeddings::EmbeddingModel model) { return model == Embeddings::EmbeddingModel::gemini ? gemini_ : nomic_; }

    std::mutex lock_;
    QString path_;
    Defaults* defaults_;
    sqlite3* db_ = nullptr;
    bool openTried_ = false;
    bool setUp_ = false;
    bool loadedGemini_ = false;
    bool loadedNomic_ = false;
    std::chrono::steady_clock::time_point retryAt_{};
    double busyRetrySeconds_ = kBusyRetrySeconds;
    std::deque<WaitingRow> waiting_;
    bool wipeWaiting_ = false;
    std::atomic<int> knownTotal_{-1};
    std::atomic<bool> hasWaiting_{false};
    int insertsSinceLastPrune_ = 0;
    ModelRows gemini_;
    ModelRows nomic_;
    std::vector<Ranked> scratch_;
};
