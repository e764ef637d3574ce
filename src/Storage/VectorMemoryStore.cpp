/*
 * Keeps texts with their embeddings in a SQLite table and ranks them from a copy in memory, one
 * set of parallel arrays per model. Database operations run under lock_ and pass through
 * readyLocked, which opens, sets up and loads in stages, so another program's lock only postpones
 * what is left. Rows that cannot be written wait in a bounded queue and are flushed before newer
 * ones. search reads the arrays, while searchPetReplyFor and recent query the file. Helpers ending
 * in Locked expect lock_ to be held already.
 */
#include "Storage/VectorMemoryStore.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>
#include <QUuid>
#include <QtEndian>

#include "Brain/Embeddings/EmbeddingService.h"
#include "Platform/Defaults.h"
#include "Platform/LibSqlite.h"
#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"

TARBIK_DEFINE_LOG(lcVectorMemoryStore, "VectorMemoryStore")

namespace {

// Called only where a database handle exists, which needs the library.
const LibSqlite& vectorSqlite() { return *LibSqlite::get(); }

// Four bytes per dimension, one float each; loadLocked skips a blob of another size.
constexpr int kVectorBlobBytes = kEmbeddingDims * 4;

// The source column is not listed here: setupLocked adds it, so a new file and one that lacks the
// column end up alike.
const char* const kVectorSchema =
    "CREATE TABLE IF NOT EXISTS memories (\n"
    "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "    kind TEXT NOT NULL,\n"
    "    text TEXT NOT NULL,\n"
    "    ts REAL NOT NULL,\n"
    "    embedding BLOB NOT NULL,\n"
    "    embedding_model TEXT NOT NULL\n"
    ");\n"
    "CREATE INDEX IF NOT EXISTS idx_model_ts ON memories(embedding_model, ts);";

// One prepared statement, finalised when it goes out of scope.
class VectorStatement {
public:
    // A null handle or a failed prepare leaves stmt_ null, so test the object before binding or
    // stepping. With a null handle prepared_ stays SQLITE_OK, which keeps a missing database from
    // looking like a locked one.
    VectorStatement(sqlite3* db, const char* sql) {
        if (db) prepared_ = vectorSqlite().sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~VectorStatement() {
        if (stmt_) vectorSqlite().sqlite3_finalize(stmt_);
    }
    // A copy would finalise the same statement twice.
    VectorStatement(const VectorStatement&) = delete;
    VectorStatement& operator=(const VectorStatement&) = delete;
    explicit operator bool() const { return stmt_ != nullptr; }
    // What preparing the statement answered (a lock of another program may stop even that).
    int prepared() const { return prepared_; }
    sqlite3_stmt* get() const { return stmt_; }

    // Parameters count from 1, columns from 0. SQLITE_TRANSIENT makes SQLite take its own copy,
    // needed because utf8 is gone when this returns.
    void bind(int i, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        vectorSqlite().sqlite3_bind_text(stmt_, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bind(int i, double v) { vectorSqlite().sqlite3_bind_double(stmt_, i, v); }
    void bindInt(int i, qint64 v) { vectorSqlite().sqlite3_bind_int64(stmt_, i, v); }
    void bindBlob(int i, const QByteArray& blob) {
        vectorSqlite().sqlite3_bind_blob(stmt_, i, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
    }
    void bindNull(int i) { vectorSqlite().sqlite3_bind_null(stmt_, i); }
    int step() { return vectorSqlite().sqlite3_step(stmt_); }
    QString text(int col) const {
        // The text is fetched before its length, so that the byte count is that of the UTF-8 form.
        // A NULL column gives an empty string.
        const auto* p = reinterpret_cast<const char*>(vectorSqlite().sqlite3_column_text(stmt_, col));
        return p ? QString::fromUtf8(p, vectorSqlite().sqlite3_column_bytes(stmt_, col)) : QString();
    }
    bool isNull(int col) const { return vectorSqlite().sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int prepared_ = SQLITE_OK;
};

// Another connection holds the lock the statement needed, past the busy time-out.
bool vectorBusy(int rc) {
    // The low byte is the primary code, so extended codes match too: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xff is 5, SQLITE_BUSY.
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

QString vectorError(sqlite3* db) { return db ? QString::fromUtf8(vectorSqlite().sqlite3_errmsg(db)) : QStringLiteral("no database"); }

QByteArray vectorBlob(const Embedding& v) {
    // The byte order is fixed, so the file reads the same on a machine of either endianness.
    QByteArray blob(qsizetype(v.size() * 4), Qt::Uninitialized);
    char* out = blob.data();
    for (size_t i = 0; i < v.size(); ++i) qToLittleEndian<float>(v[i], out + i * 4);
    return blob;
}

// A vector whose values are not finite, or so large that their squares overflow, would give NaN
// rankings: it is refused when stored and skipped when read.
bool vectorUsable(const float* v, int n) {
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > 1e6f) return false;
        sum += double(v[i]) * double(v[i]);
    }
    // A zero vector is refused as well: it has no direction, and its norm could not serve as a
    // divisor.
    return sum > 0 && std::isfinite(float(std::sqrt(sum)));
}

// The caller provides room for bytes / 4 floats in out. The blob needs no float alignment, as the
// values are read bytewise.
void vectorFromBlob(const void* blob, int bytes, float* out) {
    const auto* in = static_cast<const char*>(blob);
    for (int i = 0; i < bytes / 4; ++i) out[i] = qFromLittleEndian<float>(in + i * 4);
}

double vectorSeconds(const QDateTime& t) { return double(t.toMSecsSinceEpoch()) / 1000.0; }

// Rounded rather than truncated, because dividing milliseconds by 1000 can leave a double just
// below the exact value and lose one millisecond on the way back.
QDateTime vectorDate(double seconds) { return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)), Qt::UTC); }

// Characters as a reader counts them: an emoji or an accented letter is one.
int vectorGraphemes(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

}  // namespace

// Index i means the same row in each array, with vectors holding kEmbeddingDims floats per row, so
// they must be emptied and extended together.
void VectorMemoryStore::ModelRows::clear() {
    vectors.clear();
    norms.clear();
    ids.clear();
    ts.clear();
    kinds.clear();
    texts.clear();
}

VectorMemoryStore& VectorMemoryStore::shared() {
    static VectorMemoryStore store(Paths::dataFile(QStringLiteral("vector-memory.sqlite")));
    return store;
}

// Only notes the path; the file is opened by the first operation that needs it.
VectorMemoryStore::VectorMemoryStore(QString path, Defaults* defaults)
    : path_(std::move(path)), defaults_(defaults ? defaults : &Defaults::shared()) {}

VectorMemoryStore::~VectorMemoryStore() {
    std::lock_guard guard(lock_);
    // A last chance for rows that waited for another program's lock, whatever the wait between
    // attempts still asks: there is no later attempt.
    retryAt_ = {};
    // db_ is tested first, so a store that was never opened is not opened just to be closed.
    if (db_ && (wipeWaiting_ || !waiting_.empty()) && readyLocked() && !flushWaitingLocked())
        qCWarning(lcVectorMemoryStore).noquote()
            << QStringLiteral("VectorMemoryStore: the database is still locked; %1 rows not written").arg(waiting_.size());
    closeLocked();
}

// Until this time passes, operations give up at once. Otherwise each of them could sit through the
// whole busy time-out while holding lock_.
void VectorMemoryStore::backOffLocked() {
    retryAt_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(qint64(busyRetrySeconds_ * 1000));
}

void VectorMemoryStore::setBusyRetrySeconds(double seconds) {
    std::lock_guard guard(lock_);
    busyRetrySeconds_ = seconds;
    // A wait computed with the old interval is dropped, so the next operation tries immediately.
    retryAt_ = {};
}

// True means the file is open, its schema step is done and both models are in memory. Each
// finished stage is remembered, so a call after a lock resumes at the first one missing.
bool VectorMemoryStore::readyLocked() {
    // Opening is tried once; after a failure the store stays closed until closeLocked resets
    // openTried_.
    if (!db_ && !openTried_) openLocked();
    if (!db_) return false;
    if (setUp_ && loadedGemini_ && loadedNomic_) return true;
    if (std::chrono::steady_clock::now() < retryAt_) return false;
    bool ok = setUp_ || (setUp_ = setupLocked());
    // A model already marked as loaded is not read again; wipe relies on this to keep old rows out
    // of memory.
    if (ok && !loadedGemini_) ok = loadedGemini_ = loadLocked(Embeddings::EmbeddingModel::gemini);
    if (ok && !loadedNomic_) ok = loadedNomic_ = loadLocked(Embeddings::EmbeddingModel::nomic);
    if (ok) {
        refreshTotalLocked();
        return true;
    }
    qCWarning(lcVectorMemoryStore).noquote()
        << QStringLiteral("VectorMemoryStore: the database is locked by another program; trying again later");
    backOffLocked();
    return false;
}

void VectorMemoryStore::openLocked() {
    // Set before anything can fail, so a missing library or a refused path is not examined and
    // logged again by each call.
    openTried_ = true;
    if (!LibSqlite::get()) {
        qCWarning(lcVectorMemoryStore).noquote()
            << QStringLiteral("VectorMemoryStore: the SQLite library is missing; the semantic memory stays closed");
        return;
    }
    // SQLite opens whatever has the name: it would read a device as an empty database and write its
    // journals beside the device. Only a regular file, or none, is the memory.
    if (const FileUtil::Kind kind = FileUtil::kindOf(path_); kind == FileUtil::Kind::folder || kind == FileUtil::Kind::other) {
        qCWarning(lcVectorMemoryStore).noquote()
            << QStringLiteral("VectorMemoryStore: %1 non leggibile (%2): la memoria semantica resta chiusa")
                   .arg(path_, FileUtil::refusal(kind));
        return;
    }
    FileUtil::makePrivateDir(QFileInfo(path_).absolutePath());
    // Made private before SQLite opens it: its journal files (-wal, -shm) take the database's mode.
    if (!QFileInfo(path_).exists()) FileUtil::createPrivateFile(path_);
    const QByteArray file = QFile::encodeName(path_);
    const int rc = vectorSqlite().sqlite3_open_v2(file.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        qCWarning(lcVectorMemoryStore).noquote()
            << QStringLiteral("VectorMemoryStore: failed to open ") + path_ + QStringLiteral(": ") + vectorError(db_);
        // SQLite usually hands back a handle even when opening fails. The error message is read
        // from it first, then it is released.
        vectorSqlite().sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // From here on a statement that meets a lock waits this long before it reports busy.
    vectorSqlite().sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

// False means a lock got in the way and the whole setup is to be repeated; the steps can run again
// without harm. Other errors do not stop it.
bool VectorMemoryStore::setupLocked() {
    const auto exec = [this](const char* sql) { return vectorSqlite().sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); };
    // Readers (a backup, a search) never wait for a writer, and a crash mid-insert loses nothing.
    if (vectorBusy(exec("PRAGMA journal_mode=WAL;"))) return false;
    const int schema = exec(kVectorSchema);
    if (vectorBusy(schema)) return false;
    if (schema != SQLITE_OK)
        qCWarning(lcVectorMemoryStore).noquote() << QStringLiteral("VectorMemoryStore: schema error: ") + vectorError(db_);
    // Fails harmlessly once the column exists.
    if (vectorBusy(exec("ALTER TABLE memories ADD COLUMN source TEXT;"))) return false;
    // This index names the source column, so it has to come after the ALTER.
    return !vectorBusy(exec("CREATE INDEX IF NOT EXISTS idx_kind_source_ts ON memories(kind, source, ts);"));
}

// Resets openTried_ as well, so the store can be opened again. Waiting rows, a pending wipe and
// knownTotal_ are left for the caller to settle.
void VectorMemoryStore::closeLocked() {
    if (db_) vectorSqlite().sqlite3_close_v2(db_);
    db_ = nullptr;
    openTried_ = false;
    setUp_ = loadedGemini_ = loadedNomic_ = false;
    retryAt_ = {};
    gemini_.clear();
    nomic_.clear();
}

// If the query fails, knownTotal_ keeps its former value.
void VectorMemoryStore::refreshTotalLocked() {
    VectorStatement q(db_, "SELECT COUNT(*) FROM memories;");
    if (q && q.step() == SQLITE_ROW) knownTotal_ = vectorSqlite().sqlite3_column_int(q.get(), 0);
}

// Rebuilds one model's arrays from the file. The order by id makes the array position follow
// insertion order, which search uses to break ties. Rows with a missing field, a wrong blob size
// or unusable values are passed over.
bool VectorMemoryStore::loadLocked(Embeddings::EmbeddingModel model) {
    ModelRows& r = rows(model);
    r.clear();
    VectorStatement q(db_, "SELECT id, kind, text, ts, embedding FROM memories WHERE embedding_model = ? ORDER BY id;");
    // Only a lock asks for another try; after any other failure the model counts as loaded, with
    // no rows.
    if (!q) return !vectorBusy(q.prepared());
    q.bind(1, Embeddings::embeddingModelTag(model));
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
        if (q.isNull(1) || q.isNull(2) || q.isNull(4)) continue;
        const void* blob = vectorSqlite().sqlite3_column_blob(q.get(), 4);
        if (!blob || vectorSqlite().sqlite3_column_bytes(q.get(), 4) != kVectorBlobBytes) continue;
        const size_t at = r.vectors.size();
        r.vectors.resize(at + kEmbeddingDims);
        vectorFromBlob(blob, kVectorBlobBytes, r.vectors.data() + at);
        if (!vectorUsable(r.vectors.data() + at, kEmbeddingDims)) {
            // Takes back the space just added, or the vectors would shift against the other
            // arrays.
            r.vectors.resize(at);
            continue;
        }
        r.norms.push_back(EmbeddingMath::norm(r.vectors.data() + at, kEmbeddingDims));
        r.ids.push_back(vectorSqlite().sqlite3_column_int64(q.get(), 0));
        r.kinds.push_back(q.text(1));
        r.texts.push_back(q.text(2));
        r.ts.push_back(vectorSqlite().sqlite3_column_double(q.get(), 3));
    }
    // A load cut short by a lock is dropped whole, so that search does not rank half a memory as
    // if it were complete.
    if (vectorBusy(rc)) {
        r.clear();
        return false;
    }
    return true;
}

bool VectorMemoryStore::libraryAvailable() { return LibSqlite::get() != nullptr; }

// Opens the file if that was not tried yet. The answer is about the handle alone, so it can be
// true while setup or loading still waits for a lock.
bool VectorMemoryStore::isOpen() {
    std::lock_guard guard(lock_);
    readyLocked();
    return db_ != nullptr;
}

void VectorMemoryStore::retryWaiting() {
    std::lock_guard guard(lock_);
    if (readyLocked()) flushWaitingLocked();
}

int VectorMemoryStore::waitingRows() {
    std::lock_guard guard(lock_);
    return int(waiting_.size());
}

QString VectorMemoryStore::journalMode() {
    std::lock_guard guard(lock_);
    readyLocked();
    VectorStatement q(db_, "PRAGMA journal_mode;");
    return q && q.step() == SQLITE_ROW ? q.text(0) : QString();
}

float VectorMemoryStore::score(float cosine, double ageDays) {
    const float recency = ageDays >= 0 ? float(std::exp(-0.693147180559945 * ageDays / 30.0)) : 1.0f;
    const float w = cosine > 0.85f ? 0.85f : 0.7f;
    return w * cosine + (1.0f - w) * recency;
}

// The same text for the same model less than one second apart counts as the same memory. busy lets
// the caller tell "not there" from "could not look", since both return false.
bool VectorMemoryStore::containsNearLocked(const QString& text, Embeddings::EmbeddingModel model, double ts, bool* busy) {
    VectorStatement q(db_,
                      "SELECT 1 FROM memories\nWHERE embedding_model = ? AND text = ? AND ABS(ts - ?) < 1.0\nLIMIT 1;");
    if (!q) {
        if (busy) *busy = vectorBusy(q.prepared());
        return false;
    }
    q.bind(1, Embeddings::embeddingModelTag(model));
    q.bind(2, text);
    q.bind(3, ts);
    const int rc = q.step();
    if (busy) *busy = vectorBusy(rc);
    return rc == SQLITE_ROW;
}

// Looks in the file, not among waiting rows, and answers false when the store is not ready. The
// text must be trimmed, because rows are saved trimmed and compared exactly.
bool VectorMemoryStore::containsNear(const QString& trimmedText, Embeddings::EmbeddingModel model, const QDateTime& ts) {
    std::lock_guard guard(lock_);
    if (!readyLocked()) return false;
    return containsNearLocked(trimmedText, model, vectorSeconds(ts));
}

// True means this call wrote the row. False covers a refused text or vector, a duplicate, a closed
// store and a row that was set aside to be written later.
bool VectorMemoryStore::store(const QString& text, const QString& kind, const QDateTime& ts,
                              const Embedding& embedding, Embeddings::EmbeddingModel model, const std::optional<QString>& source) {
    const QString trimmed = text.trimmed();
    // The checks on the arguments come before the lock, so a refused entry does not wait for
    // another thread.
    if (vectorGraphemes(trimmed) < kMinTextLength) return false;
    if (int(embedding.size()) != kEmbeddingDims) {
        qCWarning(lcVectorMemoryStore).noquote()
            << QStringLiteral("VectorMemoryStore.store: bad embedding dim %1 ≠ 768").arg(embedding.size());
        return false;
    }
    if (!vectorUsable(embedding.data(), kEmbeddingDims)) {
        qCWarning(lcVectorMemoryStore).noquote() << "VectorMemoryStore.store: embedding with unusable values refused";
        return false;
    }
    std::lock_guard guard(lock_);
    WaitingRow row{trimmed, kind, vectorSeconds(ts), embedding, model, source};
    if (!readyLocked()) {
        // Rows wait only for a locked database. When none could be opened the row is let go, as no
        // flush would come for it.
        if (db_) waitLocked(std::move(row));
        return false;
    }
    // Older rows go first; if they are still held back, this one queues behind them and the order
    // of insertion is kept.
    if (!flushWaitingLocked()) {
        waitLocked(std::move(row));
        return false;
    }
    // insertLocked takes the row by reference and leaves it intact, so it can still be moved into
    // the queue when the answer is busy.
    switch (insertLocked(row)) {
    case Insert::written: return true;
    case Insert::skipped: return false;
    case Insert::busy:
        backOffLocked();
        waitLocked(std::move(row));
        return false;
    }
    return false;
}

VectorMemoryStore::Insert VectorMemoryStore::insertLocked(const WaitingRow& row) {
    bool busy = false;
    // Checked again for rows coming from the queue, so two equal ones that waited together end as
    // one.
    if (containsNearLocked(row.text, row.model, row.ts, &busy)) return Insert::skipped;
    if (busy) return Insert::busy;
    VectorStatement insert(db_,
                           "INSERT INTO memories (kind, text, ts, embedding, embedding_model, source)\n"
                           "VALUES (?, ?, ?, ?, ?, ?);");
    if (!insert) return vectorBusy(insert.prepared()) ? Insert::busy : Insert::skipped;
    insert.bind(1, row.kind);
    insert.bind(2, row.text);
    insert.bind(3, row.ts);
    insert.bindBlob(4, vectorBlob(row.embedding));
    insert.bind(5, Embeddings::embeddingModelTag(row.model));
    if (row.source) insert.bind(6, *row.source);
    else insert.bindNull(6);
    const int rc = insert.step();
    if (rc != SQLITE_DONE) {
        if (vectorBusy(rc)) return Insert::busy;
        qCWarning(lcVectorMemoryStore).noquote() << QStringLiteral("VectorMemoryStore.store SQL error: ") + vectorError(db_);
        return Insert::skipped;
    }
    // The arrays grow only after the file has accepted the row, and all of them at once. The row
    // id is read before any other insert on this connection can change it.
    ModelRows& r = rows(row.model);
    r.vectors.insert(r.vectors.end(), row.embedding.begin(), row.embedding.end());
    r.norms.push_back(EmbeddingMath::norm(row.embedding.data(), kEmbeddingDims));
    r.ids.push_back(vectorSqlite().sqlite3_last_insert_rowid(db_));
    r.kinds.push_back(row.kind);
    r.texts.push_back(row.text);
    r.ts.push_back(row.ts);
    // A negative total means unknown and stays so until the rows are counted.
    if (knownTotal_ >= 0) ++knownTotal_;

    // Comes after the arrays are extended: pruning may reload them from the file, which already
    // holds this row, and appending afterwards would put it there twice. The counter restarts even
    // when the setting skips the pruning.
    if (++insertsSinceLastPrune_ >= kPruneEvery) {
        if (defaults_->stringValue(QStringLiteral("pet.ascensionPath")) != QLatin1String("sage")) pruneLocked(row.model);
        insertsSinceLastPrune_ = 0;
    }
    return Insert::written;
}

// Bounds the memory used during a long lock by giving up the oldest row for the newest.
void VectorMemoryStore::waitLocked(WaitingRow row) {
    if (int(waiting_.size()) >= kMaxWaitingRows) {
        waiting_.pop_front();
        qCWarning(lcVectorMemoryStore).noquote()
            << QStringLiteral("VectorMemoryStore: the database stays locked; the oldest waiting row was dropped");
    }
    waiting_.push_back(std::move(row));
    hasWaiting_ = true;
    // Logged for the first row that waits, not for each one that joins it.
    if (waiting_.size() == 1)
        qCInfo(lcVectorMemoryStore).noquote()
            << QStringLiteral("VectorMemoryStore: the database is locked; rows wait to be written");
}

// True means nothing is waiting any more. False means a lock, or the pause after one, still holds
// something back.
bool VectorMemoryStore::flushWaitingLocked() {
    if (!wipeWaiting_ && waiting_.empty()) return true;
    if (std::chrono::steady_clock::now() < retryAt_) return false;
    // The wipe goes before the rows: wipe() empties the queue, so whatever waits now was stored
    // after it and must survive it.
    if (wipeWaiting_) {
        const int rc = vectorSqlite().sqlite3_exec(db_, "DELETE FROM memories;", nullptr, nullptr, nullptr);
        if (vectorBusy(rc)) {
            backOffLocked();
            return false;
        }
        if (rc != SQLITE_OK)
            qCWarning(lcVectorMemoryStore).noquote() << QStringLiteral("VectorMemoryStore.wipe SQL error: ") + vectorError(db_);
        // A reader of another program may keep the file from shrinking; the rows are gone anyway.
        vectorSqlite().sqlite3_exec(db_, "VACUUM;", nullptr, nullptr, nullptr);
        gemini_.clear();
        nomic_.clear();
        wipeWaiting_ = false;
        knownTotal_ = 0;
        qCInfo(lcVectorMemoryStore).noquote() << QStringLiteral("VectorMemoryStore: the waiting wipe is done");
    }
    const size_t before = waiting_.size();
    while (!waiting_.empty()) {
        // On busy the row stays at the front and is tried first next time; a written or skipped
        // row leaves the queue.
        if (insertLocked(waiting_.front()) == Insert::busy) {
            backOffLocked();
            return false;
        }
        waiting_.pop_front();
    }
    hasWaiting_ = false;
    if (before > 0)
        qCInfo(lcVectorMemoryStore).noquote() << QStringLiteral("VectorMemoryStore: %1 waiting rows written").arg(before);
    return true;
}

// Counts the model's rows in the file and deletes those beyond kCapPerModel, oldest date first:
// three over the cap removes the three with the smallest ts. The arrays are then reloaded, since
// their positions no longer match.
void VectorMemoryStore::pruneLocked(Embeddings::EmbeddingModel model) {
    const QString tag = Embeddings::embeddingModelTag(model);
    VectorStatement countQuery(db_, "SELECT COUNT(*) FROM memories WHERE embedding_model = ?;");
    if (!countQuery) return;
    countQuery.bind(1, tag);
    if (countQuery.step() != SQLITE_ROW) return;
    const qint64 excess = vectorSqlite().sqlite3_column_int64(countQuery.get(), 0) - kCapPerModel;
    if (excess < 1) return;
    VectorStatement del(db_,
                        "DELETE FROM memories WHERE id IN (\n    SELECT id FROM memories\n    WHERE embedding_model = ?\n"
                        "    ORDER BY ts ASC\n    LIMIT ?\n);");
    if (!del) return;
    del.bind(1, tag);
    // The bound value is a 32 bit int, so a larger excess is clamped instead of wrapping round.
    vectorSqlite().sqlite3_bind_int(del.get(), 2, int(std::min<qint64>(excess, INT32_MAX)));
    if (del.step() != SQLITE_DONE) {
        qCWarning(lcVectorMemoryStore).noquote() << QStringLiteral("VectorMemoryStore.prune SQL error: ") + vectorError(db_);
        return;
    }
    qCInfo(lcVectorMemoryStore).noquote() << QStringLiteral("VectorMemoryStore: pruned %1 old entries from ").arg(excess) + tag;
    // A reload the lock stops is tried again by the next operation.
    const bool loaded = loadLocked(model);
    (model == Embeddings::EmbeddingModel::gemini ? loadedGemini_ : loadedNomic_) = loaded;
    refreshTotalLocked();
}

// Compares the query with every loaded row of the model, so rows still waiting are not found. The
// result is empty for a wrong dimension, an unusable query, a topK of zero or less, or a store
// that is not ready.
std::vector<VectorHit> VectorMemoryStore::search(const Embedding& query, Embeddings::EmbeddingModel model, int topK,
                                                 const QDateTime& now) {
    std::vector<VectorHit> hits;
    if (int(query.size()) != kEmbeddingDims || topK <= 0 || !vectorUsable(query.data(), kEmbeddingDims)) return hits;
    std::lock_guard guard(lock_);
    if (!readyLocked()) return hits;
    const ModelRows& r = rows(model);
    const double nowSeconds = vectorSeconds(now);
    // Rows from the last three seconds, and any dated later than now, are left out, so a text
    // stored just before the search does not come back as its own best match.
    const double cutoff = nowSeconds - 3.0;
    const float queryNorm = EmbeddingMath::norm(query.data(), kEmbeddingDims);
    // The buffer is a member so that its capacity is reused by later searches; lock_ guards it.
    scratch_.clear();
    scratch_.reserve(r.size());
    const float* vectors = r.vectors.data();
    for (size_t i = 0; i < r.size(); ++i) {
        if (r.ts[i] > cutoff) continue;
        const float denom = queryNorm * r.norms[i];
        const float cosine =
            denom > 0 ? EmbeddingMath::dot(query.data(), vectors + i * kEmbeddingDims, kEmbeddingDims) / denom : 0.0f;
        const double ageDays = (nowSeconds - r.ts[i]) / 86400.0;
        scratch_.push_back(Ranked{score(cosine, ageDays), cosine, int(i)});
    }
    // Best score first; equal scores keep the rows' stored order.
    const auto better = [](const Ranked& a, const Ranked& b) { return a.score != b.score ? a.score > b.score : a.row < b.row; };
    // Sort only the head the answer is likely to need; sort the rest only when duplicates ate it.
    size_t sorted = std::min(scratch_.size(), size_t(topK) * 4);
    // For a topK of 5 the best 20 are put in order. The loop gets past them only if repeated texts
    // left fewer than 5 hits.
    std::partial_sort(scratch_.begin(), scratch_.begin() + qsizetype(sorted), scratch_.end(), better);
    hits.reserve(size_t(topK));
    for (size_t k = 0; k < scratch_.size() && int(hits.size()) < topK; ++k) {
        if (k == sorted) {
            // partial_sort leaves nothing better behind the head, so sorting the tail by itself
            // completes the order.
            std::sort(scratch_.begin() + qsizetype(sorted), scratch_.end(), better);
            sorted = scratch_.size();
        }
        const Ranked& ranked = scratch_[k];
        const QString& text = r.texts[size_t(ranked.row)];
        // The same text may be stored at several dates; the first one met has the best score and
        // stands for them all.
        const bool seen = std::any_of(hits.begin(), hits.end(), [&](const VectorHit& h) { return h.text == text; });
        if (seen) continue;
        const size_t i = size_t(ranked.row);
        hits.push_back(VectorHit{r.ids[i], text, r.kinds[i], vectorDate(r.ts[i]), Embeddings::embeddingModelTag(model),
                                 ranked.cosine, ranked.score});
    }
    return hits;
}

// Works in two steps: find the past user message closest to the query, then the pet's line stored
// around the same time. The result holds both texts, the cosine of the first and the date of the
// second.
std::optional<VectorPetReply> VectorMemoryStore::searchPetReplyFor(const Embedding& query, Embeddings::EmbeddingModel model,
                                                                   float minCosine, double maxAgeDays,
                                                                   const QStringList& sourceFilter,
                                                                   double excludeSelfWithinSec, const QDateTime& now) {
    std::lock_guard guard(lock_);
    if (query.empty() || !vectorUsable(query.data(), int(query.size())) || !readyLocked()) return std::nullopt;
    const double nowSeconds = vectorSeconds(now);
    const QString tag = Embeddings::embeddingModelTag(model);
    VectorStatement users(db_,
                          "SELECT id, text, ts, embedding FROM memories\n"
                          "WHERE embedding_model = ? AND kind = 'user_chat' AND ts >= ?\nORDER BY ts DESC;");
    if (!users) return std::nullopt;
    users.bind(1, tag);
    users.bind(2, nowSeconds - maxAgeDays * 86400.0);
    const double selfCutoff = nowSeconds - excludeSelfWithinSec;
    const float queryNorm = EmbeddingMath::norm(query.data(), int(query.size()));
    // The comparison with best is strict and starts at 0, so a cosine of 0 or below is not chosen
    // whatever minCosine says. Rows come newest first, so the newer one wins a tie.
    float best = 0;
    std::optional<std::pair<QString, double>> chosen;
    std::vector<float> row(query.size());
    while (users.step() == SQLITE_ROW) {
        if (users.isNull(1) || users.isNull(3)) continue;
        const double ts = vectorSqlite().sqlite3_column_double(users.get(), 2);
        if (ts > selfCutoff) continue;
        const int bytes = vectorSqlite().sqlite3_column_bytes(users.get(), 3);
        // The buffer has the query's length, so a blob of another length is skipped before it is
        // decoded.
        if (bytes / 4 != int(query.size())) continue;
        vectorFromBlob(vectorSqlite().sqlite3_column_blob(users.get(), 3), bytes, row.data());
        if (!vectorUsable(row.data(), int(row.size()))) continue;
        const float denom = queryNorm * EmbeddingMath::norm(row.data(), int(row.size()));
        const float cosine = denom > 0 ? EmbeddingMath::dot(query.data(), row.data(), int(row.size())) / denom : 0.0f;
        if (cosine > best) {
            best = cosine;
            chosen = std::make_pair(users.text(1), ts);
        }
    }
    if (!chosen || best < minCosine) return std::nullopt;

    QByteArray sql = "SELECT text, source, ts FROM memories\nWHERE embedding_model = ? AND kind = 'pet_chat'\n"
                     "  AND ts BETWEEN ? AND ?";
    if (!sourceFilter.isEmpty()) {
        QByteArrayList marks;
        // One mark for each source; the names are bound below and do not enter the SQL text. With
        // a filter, a reply whose source is NULL does not match.
        for (qsizetype i = 0; i < sourceFilter.size(); ++i) marks << "?";
        sql += " AND source IN (" + marks.join(",") + ")";
    }
    sql += " ORDER BY ts ASC LIMIT 1;";
    VectorStatement replies(db_, sql.constData());
    if (!replies) return std::nullopt;
    replies.bind(1, tag);
    // The reply may be stamped from 2 seconds before the message to 60 after it: for a message at
    // 100 that is 98 to 160. The earliest in that window is taken.
    replies.bind(2, chosen->second - 2.0);
    replies.bind(3, chosen->second + 60.0);
    // Parameters 1 to 3 are the model and the two times, so the sources begin at 4.
    for (qsizetype i = 0; i < sourceFilter.size(); ++i) replies.bind(int(i) + 4, sourceFilter[i]);
    if (replies.step() != SQLITE_ROW || replies.isNull(0)) return std::nullopt;
    return VectorPetReply{chosen->first, replies.text(0), best, vectorDate(vectorSqlite().sqlite3_column_double(replies.get(), 2))};
}

// Reads the file by date, newest first. There is no query to compare with, so cosine and score are
// 0.
std::vector<VectorHit> VectorMemoryStore::recent(Embeddings::EmbeddingModel model, int limit) {
    std::vector<VectorHit> hits;
    std::lock_guard guard(lock_);
    if (!readyLocked()) return hits;
    VectorStatement q(db_, "SELECT id, kind, text, ts FROM memories\nWHERE embedding_model = ?\nORDER BY ts DESC LIMIT ?;");
    if (!q) return hits;
    q.bind(1, Embeddings::embeddingModelTag(model));
    // SQLite takes a negative limit as no limit.
    vectorSqlite().sqlite3_bind_int(q.get(), 2, limit);
    while (q.step() == SQLITE_ROW) {
        if (q.isNull(1) || q.isNull(2)) continue;
        hits.push_back(VectorHit{vectorSqlite().sqlite3_column_int64(q.get(), 0), q.text(2), q.text(1),
                                 vectorDate(vectorSqlite().sqlite3_column_double(q.get(), 3)), Embeddings::embeddingModelTag(model), 0, 0});
    }
    return hits;
}

// -1 means the number cannot be known now because of a lock; 0 also stands for a store without a
// database.
int VectorMemoryStore::count(Embeddings::EmbeddingModel model) {
    std::lock_guard guard(lock_);
    if (!readyLocked()) return db_ ? -1 : 0;
    // Rows still waiting would make the file's count a wrong answer.
    if (!flushWaitingLocked()) return -1;
    VectorStatement q(db_, "SELECT COUNT(*) FROM memories WHERE embedding_model = ?;");
    if (!q) return vectorBusy(q.prepared()) ? -1 : 0;
    q.bind(1, Embeddings::embeddingModelTag(model));
    const int rc = q.step();
    if (rc == SQLITE_ROW) return vectorSqlite().sqlite3_column_int(q.get(), 0);
    return vectorBusy(rc) ? -1 : 0;
}

int VectorMemoryStore::countTotal() {
    std::lock_guard guard(lock_);
    if (!readyLocked()) return db_ ? -1 : 0;
    if (!flushWaitingLocked()) return -1;
    VectorStatement q(db_, "SELECT COUNT(*) FROM memories;");
    if (!q) return vectorBusy(q.prepared()) ? -1 : 0;
    const int rc = q.step();
    // An exact count is at hand, so the remembered total is brought up to date with it.
    if (rc == SQLITE_ROW) return knownTotal_ = vectorSqlite().sqlite3_column_int(q.get(), 0);
    return vectorBusy(rc) ? -1 : 0;
}

void VectorMemoryStore::wipe() {
    std::lock_guard guard(lock_);
    // Only the handle is needed here: going through readyLocked first would let a lock stop the
    // wipe before memory is cleared.
    if (!db_ && !openTried_) openLocked();
    if (!db_) return;
    // Forgotten at once for every search; the file follows as soon as no lock holds it back.
    waiting_.clear();
    gemini_.clear();
    nomic_.clear();
    // Marked as loaded though nothing was read, or readyLocked would bring the old rows back into
    // memory while the delete is still pending.
    loadedGemini_ = loadedNomic_ = true;
    knownTotal_ = 0;
    insertsSinceLastPrune_ = 0;
    wipeWaiting_ = true;
    hasWaiting_ = true;
    // Drops any pause left from an earlier lock, so the delete is tried now.
    retryAt_ = {};
    if (readyLocked() && flushWaitingLocked()) return;
    qCWarning(lcVectorMemoryStore).noquote()
        << QStringLiteral("VectorMemoryStore.wipe: the database is locked; it is emptied once it is free");
}

bool VectorMemoryStore::backup(const QString& target) {
    std::lock_guard guard(lock_);
    // Rows that waited for a lock belong in the copy; the copy itself needs only a read.
    if (readyLocked()) flushWaitingLocked();
    if (!db_) return false;
    // Written beside the target and renamed over it, so a failed copy never leaves a torn file
    // under the final name. The path is bound, not spliced into the SQL.
    const QString partial = target + QStringLiteral(".partial-") + QUuid::createUuid().toString(QUuid::Id128);
    // An empty file is what VACUUM INTO accepts besides none: the copy is private from the start.
    VectorStatement vacuum(db_, "VACUUM INTO ?;");
    // Both the empty private file and the prepared statement are needed; if either fails, the
    // branch below removes the partial file.
    bool ok = FileUtil::createPrivateFile(partial) && bool(vacuum);
    if (ok) {
        vacuum.bind(1, partial);
        ok = vacuum.step() == SQLITE_DONE;
    }
    if (!ok) {
        qCWarning(lcVectorMemoryStore).noquote()
            << QStringLiteral("VectorMemoryStore.backup: VACUUM INTO failed: ") + vectorError(db_);
        QFile::remove(partial);
        return false;
    }
    // QFile::rename does not replace an existing file, so the old copy is removed first, once the
    // new one is complete.
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        qCWarning(lcVectorMemoryStore).noquote() << QStringLiteral("VectorMemoryStore.backup: cannot move the copy to ") + target;
        QFile::remove(partial);
        return false;
    }
    return true;
}

// A false answer before closeLocked leaves the live database open and untouched. After a
// successful move the arrays are loaded from the new file.
bool VectorMemoryStore::replaceDatabase(const QString& source) {
    std::lock_guard guard(lock_);
    if (!QFileInfo(source).isFile()) return false;
    // The new file is copied next to the live one and checked before anything live is touched.
    const QString incoming = path_ + QStringLiteral(".incoming-") + QUuid::createUuid().toString(QUuid::Id128);
    // Not QFile::copy, which gives the copy the chosen file's mode (often 0644).
    if (const auto error = FileUtil::copyToPrivateFile(source, incoming)) {
        qCWarning(lcVectorMemoryStore).noquote()
            << QStringLiteral("VectorMemoryStore.replaceDatabase: copy failed: ") + *error;
        QFile::remove(incoming);
        return false;
    }
    bool readable = false;
    {
        sqlite3* probe = nullptr;
        // The library is checked first because vectorSqlite() dereferences it. The probe is
        // read-only, so the check does not alter the copy.
        if (LibSqlite::get() && vectorSqlite().sqlite3_open_v2(QFile::encodeName(incoming).constData(), &probe, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            // The statement ends with this block, before the probe's handle is closed.
            VectorStatement q(probe, "SELECT COUNT(*) FROM memories;");
            readable = q && q.step() == SQLITE_ROW;
        }
        if (probe) vectorSqlite().sqlite3_close_v2(probe);
    }
    if (!readable) {
        qCWarning(lcVectorMemoryStore).noquote()
            << QStringLiteral("VectorMemoryStore.replaceDatabase: ") + source + QStringLiteral(" is not a memory database");
        QFile::remove(incoming);
        return false;
    }
    // Closing the last connection folds the journal back into the file; the journal files of the
    // old database must not outlive it, or they would be replayed onto the new one.
    closeLocked();
    if (!waiting_.empty() || wipeWaiting_)
        qCInfo(lcVectorMemoryStore).noquote()
            << QStringLiteral("VectorMemoryStore.replaceDatabase: %1 rows waiting for a lock belonged to the old memory").arg(waiting_.size());
    waiting_.clear();
    // A wipe still pending was meant for the old memory; left set, it would empty the new one.
    wipeWaiting_ = false;
    hasWaiting_ = false;
    // Unknown again until readyLocked has counted the new file.
    knownTotal_ = -1;
    QFile::remove(path_ + QStringLiteral("-wal"));
    QFile::remove(path_ + QStringLiteral("-shm"));
    const QByteArray from = QFile::encodeName(incoming);
    const QByteArray to = QFile::encodeName(path_);
    // Both names are in the same folder, so this is a plain rename within one file system; on
    // POSIX it replaces the old file in one step.
    const bool moved = std::rename(from.constData(), to.constData()) == 0;
    if (!moved) {
        qCWarning(lcVectorMemoryStore).noquote() << QStringLiteral("VectorMemoryStore.replaceDatabase: copy failed: ") +
                                                        QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(incoming);
    }
    // Opened again whether or not the move worked, so after a failure the old memory goes on being
    // used.
    openLocked();
    readyLocked();
    insertsSinceLastPrune_ = 0;
    // True once the new file is in place and open, even if a lock still delays its loading.
    return moved && db_ != nullptr;
}
