#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <limits>

#include <QDir>
#include <QFile>
#include <sqlite3.h>

#include "Storage/VectorMemoryStore.h"
#include "support/EmbeddingFixtures.h"
#include "support/TempHome.h"

namespace {

const QDateTime kNow(QDate(2026, 5, 10), QTime(12, 0, 0), Qt::UTC);

QDateTime vmAgo(double seconds) { return kNow.addMSecs(-qint64(seconds * 1000)); }

struct VectorStoreFixture : ::testing::Test {
    TempHome home;
    QString dbPath = home.path() + "/data/Gorvantile/vector-memory.sqlite";
    std::unique_ptr<VectorMemoryStore> store = std::make_unique<VectorMemoryStore>(dbPath, &home.defaults());

    bool put(const QString& text, const QDateTime& ts, const Embedding& e = fixtureAxis(),
             Embeddings::EmbeddingModel model = Embeddings::EmbeddingModel::gemini, const QString& kind = "user_chat") {
        return store->store(text, kind, ts, e, model, QStringLiteral("user"));
    }
};

}  // namespace

TEST(VectorMemoryRanking, ScoreAtItsThresholdsAndAges) {
    struct Case {
        float cosine;
        double days;
        float expected;
    };
    const std::vector<Case> cases = {
        {0.9f, 0, 0.915f},  {0.85f, 0, 0.895f}, {0.6f, 30, 0.57f},  {0.6f, 60, 0.495f},
        {0.86f, 0, 0.881f}, {0.6f, -2, 0.72f},  {0.0f, 90, 0.0375f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(VectorMemoryStore::score(c.cosine, c.days), c.expected, 1e-5f) << c.cosine << " " << c.days;
}

TEST(VectorMemoryRanking, RelativeTimeLabels) {
    const std::vector<std::pair<double, QString>> cases = {
        {59, "pochi secondi fa"}, {60, "1 min fa"},       {3599, "59 min fa"},      {3600, "1h fa"},
        {86340, "23h fa"},        {86400, "ieri"},        {172800, "2 giorni fa"}, {7 * 86400.0, "1 sett fa"},
        {35 * 86400.0, "1 mesi fa"}, {60 * 86400.0, "2 mesi fa"}, {-50, "pochi secondi fa"},
    };
    for (const auto& [age, text] : cases) EXPECT_EQ(VectorHit::relativeIT(age), text) << age;
    VectorHit hit;
    hit.kind = "worker_job";
    hit.text = "compilato il progetto";
    hit.ts = kNow.addSecs(30);
    EXPECT_EQ(hit.promptLine(kNow), QStringLiteral("pochi secondi fa: ho registrato «compilato il progetto»"));
}

TEST_F(VectorStoreFixture, RefusesShortRepeatedAndMisshapenEntries) {
    EmbeddingLogCapture log;
    EXPECT_FALSE(put("  undici cara  ", vmAgo(100)));  // 11 after trimming
    EXPECT_TRUE(put("  dodici carat\n", vmAgo(100)));
    EXPECT_EQ(store->recent(Embeddings::EmbeddingModel::gemini, 5).at(0).text, "dodici carat");
    EXPECT_TRUE(EmbeddingLogCapture::lines().isEmpty());

    EXPECT_FALSE(put("una frase lunga abbastanza", vmAgo(50), Embedding(767, 0.1f)));
    EXPECT_EQ(EmbeddingLogCapture::countStarting("VectorMemoryStore.store: bad embedding dim 767 ≠ 768"), 1);

    EXPECT_TRUE(put("frase ripetuta qui", vmAgo(40)));
    EXPECT_FALSE(put("frase ripetuta qui", vmAgo(39.5)));
    EXPECT_TRUE(put("frase ripetuta qui", vmAgo(39)));
    EXPECT_TRUE(put("frase ripetuta qui", vmAgo(39.5), fixtureAxis(), Embeddings::EmbeddingModel::nomic));
    EXPECT_EQ(store->count(Embeddings::EmbeddingModel::gemini), 3);
    EXPECT_EQ(store->countTotal(), 4);
    EXPECT_EQ(store->journalMode(), "wal");
}

TEST_F(VectorStoreFixture, SearchRanksDistinctTextsAndSkipsTheFreshAndMalformed) {
    ASSERT_TRUE(put("molto simile ma vecchio", vmAgo(60 * 86400.0), fixtureAtCosine(0.95f)));
    ASSERT_TRUE(put("abbastanza simile e nuovo", vmAgo(60), fixtureAtCosine(0.8f)));
    ASSERT_TRUE(put("lontano e nuovo di oggi", vmAgo(60), fixtureAtCosine(0.1f)));
    ASSERT_TRUE(put("appena detto adesso!", vmAgo(2), fixtureAtCosine(1.0f)));
    ASSERT_TRUE(put("testo doppio in memoria", vmAgo(86400), fixtureAtCosine(0.5f)));
    ASSERT_TRUE(put("testo doppio in memoria", vmAgo(2 * 86400.0), fixtureAtCosine(0.9f)));
    ASSERT_TRUE(put("altro modello stesso testo", vmAgo(60), fixtureAtCosine(1.0f), Embeddings::EmbeddingModel::nomic));

    EXPECT_TRUE(store->search(Embedding(767, 1.0f), Embeddings::EmbeddingModel::gemini, 6, kNow).empty());
    const auto hits = store->search(fixtureAxis(), Embeddings::EmbeddingModel::gemini, 6, kNow);
    QStringList texts;
    for (const auto& h : hits) texts << h.text;
    // 0.9 two days old: 0.765+0.15*0.955; 0.8 fresh: 0.56+0.3; 0.95 at 60 days: 0.8075+0.0375; …
    EXPECT_EQ(texts, QStringList({"testo doppio in memoria", "abbastanza simile e nuovo", "molto simile ma vecchio",
                                  "lontano e nuovo di oggi"}));
    EXPECT_NEAR(hits[0].cosine, 0.9f, 1e-5f);
    EXPECT_EQ(hits[0].model, "gemini");
    EXPECT_EQ(store->search(fixtureAxis(), Embeddings::EmbeddingModel::gemini, 2, kNow).size(), 2u);

    // A row written by another program with a short blob is skipped, not misread.
    store.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dbPath).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO memories (kind, text, ts, embedding, embedding_model) "
                           "VALUES ('user_chat', 'blob troppo corto', 1000, x'00000000', 'gemini');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    store = std::make_unique<VectorMemoryStore>(dbPath, &home.defaults());
    EXPECT_EQ(store->search(fixtureAxis(), Embeddings::EmbeddingModel::gemini, 10, kNow).size(), 4u);
}

TEST_F(VectorStoreFixture, PetReplyLookupFindsTheCloudAnswerWithinAMinute) {
    const QDateTime asked = vmAgo(3600);
    ASSERT_TRUE(put("che tempo fa domani a Roma?", asked, fixtureAtCosine(0.85f)));
    ASSERT_TRUE(store->store("Domani sole a Roma!", "pet_chat", asked.addSecs(5), fixtureEmbedding("r"),
                             Embeddings::EmbeddingModel::gemini, QStringLiteral("gemini")));
    ASSERT_TRUE(store->store("Risposta tardiva del cervello", "pet_chat", asked.addSecs(61), fixtureEmbedding("t"),
                             Embeddings::EmbeddingModel::gemini, QStringLiteral("gemini")));
    const auto found = store->searchPetReplyFor(fixtureAxis(), Embeddings::EmbeddingModel::gemini, 0.85f, 30, {"gemini"}, 8, kNow);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->petReply, "Domani sole a Roma!");
    EXPECT_EQ(found->userText, "che tempo fa domani a Roma?");
    EXPECT_FALSE(store->searchPetReplyFor(fixtureAxis(), Embeddings::EmbeddingModel::gemini, 0.9f, 30, {"gemini"}, 8, kNow));
    EXPECT_FALSE(store->searchPetReplyFor(fixtureAxis(), Embeddings::EmbeddingModel::gemini, 0.85f, 30, {"zero"}, 8, kNow));
    EXPECT_TRUE(store->searchPetReplyFor(fixtureAxis(), Embeddings::EmbeddingModel::gemini, 0.85f, 30, {}, 8, kNow));
    EXPECT_FALSE(store->searchPetReplyFor(fixtureAxis(), Embeddings::EmbeddingModel::gemini, 0.85f, 30, {}, 3700, kNow));
}

TEST_F(VectorStoreFixture, PruningKeepsTheNewestRowsOfTheInsertingModel) {
    // Filled behind the store's back, then 100 inserts through it trigger one prune check.
    ASSERT_TRUE(store->isOpen());  // the store makes the file on first use
    store.reset();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(dbPath).constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO memories (kind, text, ts, embedding, embedding_model) VALUES ('food', ?, ?, ?, 'gemini');",
                           -1, &ins, nullptr);
        const Embedding e = fixtureAxis();
        for (int i = 0; i < 4903; ++i) {
            const QByteArray text = QStringLiteral("riga precaricata %1").arg(i).toUtf8();
            sqlite3_bind_text(ins, 1, text.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(ins, 2, 1000.0 + i);
            sqlite3_bind_blob(ins, 3, e.data(), 3072, SQLITE_TRANSIENT);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    store = std::make_unique<VectorMemoryStore>(dbPath, &home.defaults());
    ASSERT_TRUE(put("una riga di altro modello", vmAgo(10), fixtureAxis(), Embeddings::EmbeddingModel::nomic));
    EmbeddingLogCapture log;
    for (int i = 0; i < 99; ++i) ASSERT_TRUE(put(QStringLiteral("nuova riga numero %1").arg(i), vmAgo(1000 - i)));
    EXPECT_EQ(store->count(Embeddings::EmbeddingModel::gemini), 5000);
    EXPECT_EQ(store->count(Embeddings::EmbeddingModel::nomic), 1);
    EXPECT_EQ(EmbeddingLogCapture::countStarting("VectorMemoryStore: pruned 2 old entries from gemini"), 1);
    const auto oldest = store->recent(Embeddings::EmbeddingModel::gemini, 5000).back();
    EXPECT_EQ(oldest.text, "riga precaricata 2");

    // On the sage path nothing is pruned, and the count starts again.
    home.defaults().setString("pet.ascensionPath", "sage");
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(put(QStringLiteral("riga del saggio %1").arg(i), vmAgo(500 - i)));
    EXPECT_EQ(store->count(Embeddings::EmbeddingModel::gemini), 5100);
}

TEST_F(VectorStoreFixture, BackupAndReplaceRoundTrip) {
    ASSERT_TRUE(put("prima memoria da salvare", vmAgo(100)));
    ASSERT_TRUE(put("seconda memoria da salvare", vmAgo(90)));
    const QString folder = home.path() + "/l'archivio";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString copy = folder + "/copia.sqlite";
    ASSERT_TRUE(store->backup(copy));
    ASSERT_TRUE(put("memoria dopo la copia", vmAgo(80)));
    store->wipe();
    EXPECT_EQ(store->countTotal(), 0);
    ASSERT_TRUE(put("memoria dopo lo svuotamento", vmAgo(70)));
    EXPECT_GT(store->recent(Embeddings::EmbeddingModel::gemini, 1).at(0).id, 3);

    EXPECT_FALSE(store->replaceDatabase(home.path() + "/manca.sqlite"));
    QFile junk(home.path() + "/rotto.sqlite");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("questo non è un database");
    junk.close();
    EXPECT_FALSE(store->replaceDatabase(junk.fileName()));
    EXPECT_EQ(store->countTotal(), 1) << "a refused replacement keeps the live memories";

    ASSERT_TRUE(store->replaceDatabase(copy));
    EXPECT_EQ(store->countTotal(), 2);
    EXPECT_EQ(store->search(fixtureAxis(), Embeddings::EmbeddingModel::gemini, 5, kNow).size(), 2u);
    EXPECT_EQ(store->journalMode(), "wal");
    EXPECT_TRUE(QFile::exists(copy));
}

TEST_F(VectorStoreFixture, VectorsWithUnusableValuesAreRefusedWhenStoredAndWhenRead) {
    ASSERT_TRUE(put("una frase qualunque buona", vmAgo(60), fixtureAtCosine(0.8f)));
    struct Case {
        const char* name;
        float value;
    };
    const Case bad[] = {{"NaN", std::numeric_limits<float>::quiet_NaN()},
                        {"infinity", std::numeric_limits<float>::infinity()},
                        {"huge", 1e30f},
                        {"all zero", 0.0f}};
    for (const Case& c : bad) {
        SCOPED_TRACE(c.name);
        Embedding e = fixtureAxis();
        for (float& x : e) x = c.name == std::string("all zero") ? 0.0f : x;
        e[3] = c.value;
        EXPECT_FALSE(put(QString("vettore rotto: ") + c.name, vmAgo(60), e));
        // As a query it finds nothing instead of ranking by NaN.
        EXPECT_TRUE(store->search(e, Embeddings::EmbeddingModel::gemini, 6, kNow).empty());
        EXPECT_FALSE(store->searchPetReplyFor(e, Embeddings::EmbeddingModel::gemini, 0.0f, 30, {}, 0, kNow));
    }
    EXPECT_EQ(store->count(Embeddings::EmbeddingModel::gemini), 1);

    // A row another program wrote with a NaN inside is skipped when the store reads it.
    store.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dbPath).constData(), &db), SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "INSERT INTO memories (kind, text, ts, embedding, embedding_model) "
                                 "VALUES ('user_chat', 'riga con un NaN dentro', 1000, ?, 'gemini');",
                                 -1, &insert, nullptr),
              SQLITE_OK);
    std::vector<float> nan(768, 0.5f);
    nan[10] = std::numeric_limits<float>::quiet_NaN();
    sqlite3_bind_blob(insert, 1, nan.data(), int(nan.size() * 4), SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    store = std::make_unique<VectorMemoryStore>(dbPath, &home.defaults());
    const auto hits = store->search(fixtureAxis(), Embeddings::EmbeddingModel::gemini, 10, kNow);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].text, "una frase qualunque buona");
    EXPECT_TRUE(std::isfinite(hits[0].score));
}

namespace {

// Another program holding the memory file: an exclusive transaction, or a write transaction on the
// file in WAL mode; ended by release() or when it goes out of scope.
struct ForeignLock {
    sqlite3* db = nullptr;
    ForeignLock(const QString& path, bool exclusive) {
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
        if (exclusive) {
            // In WAL mode only the exclusive locking mode keeps readers out as well.
            EXPECT_EQ(sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE memories SET ts = ts WHERE 0;", nullptr,
                                   nullptr, nullptr),
                      SQLITE_OK);
        } else {
            EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE; UPDATE memories SET ts = ts WHERE 0;", nullptr, nullptr, nullptr), SQLITE_OK);
        }
    }
    void release() {
        if (!db) return;
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
    }
    ~ForeignLock() { release(); }
};

}  // namespace

// A locked file stops neither the caller nor a row: reads find what they can, rows wait in memory
// and reach the file once it is free, and nothing is counted as written before it is. A WAL file
// can be locked against readers too only while no other connection has it open, so that lock is
// taken while the store is closed.
TEST_F(VectorStoreFixture, AFileLockedByAnotherProgramDelaysWritesWithoutLosingThem) {
    for (const bool exclusive : {true, false}) {
        SCOPED_TRACE(exclusive ? "exclusive" : "WAL writer");
        store = std::make_unique<VectorMemoryStore>(dbPath, &home.defaults());
        store->wipe();
        ASSERT_TRUE(put("una riga scritta prima del blocco", vmAgo(600)));
        if (exclusive) store.reset();
        ForeignLock lock(dbPath, exclusive);
        if (exclusive) store = std::make_unique<VectorMemoryStore>(dbPath, &home.defaults());
        store->setBusyRetrySeconds(0);
        EXPECT_FALSE(put("una riga detta durante il blocco", vmAgo(300), fixtureAtCosine(0.9f)));
        EXPECT_FALSE(put("un'altra riga durante il blocco", vmAgo(200), fixtureAtCosine(0.8f)));
        EXPECT_EQ(store->waitingRows(), 2);
        EXPECT_EQ(store->countTotal(), -1) << "a count the lock kept out is not a count";
        // Rows loaded before the lock are still found; a store that could not load finds nothing.
        EXPECT_EQ(store->search(fixtureAxis(), Embeddings::EmbeddingModel::gemini, 6, kNow).size(), exclusive ? 0u : 1u);
        lock.release();
        EXPECT_TRUE(put("la prima riga dopo il blocco", vmAgo(100), fixtureAtCosine(0.7f)));
        EXPECT_EQ(store->waitingRows(), 0);
        EXPECT_EQ(store->countTotal(), 4);
        EXPECT_EQ(store->knownTotal(), 4);
        EXPECT_EQ(store->search(fixtureAxis(), Embeddings::EmbeddingModel::gemini, 6, kNow).size(), 4u);
    }
}

// Opened while locked, the store loads nothing; it must load the rows once the lock is gone,
// instead of searching an empty memory for the rest of the session.
TEST_F(VectorStoreFixture, RowsALockKeptFromLoadingAreLoadedLater) {
    ASSERT_TRUE(put("un ricordo di ieri sulle carote", vmAgo(86400)));
    store.reset();
    ForeignLock lock(dbPath, true);
    store = std::make_unique<VectorMemoryStore>(dbPath, &home.defaults());
    store->setBusyRetrySeconds(0);
    EXPECT_TRUE(store->search(fixtureAxis(), Embeddings::EmbeddingModel::gemini, 6, kNow).empty());
    EXPECT_EQ(store->count(Embeddings::EmbeddingModel::gemini), -1);
    EXPECT_EQ(store->knownTotal(), -1);
    lock.release();
    const auto hits = store->search(fixtureAxis(), Embeddings::EmbeddingModel::gemini, 6, kNow);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].text, "un ricordo di ieri sulle carote");
    EXPECT_EQ(store->knownTotal(), 1);
}

// A wipe asked while locked forgets at once for searches and empties the file once it is free; the
// rows waiting meanwhile are bounded, the oldest going first.
TEST_F(VectorStoreFixture, WipeAndWaitingRowsUnderALock) {
    ASSERT_TRUE(put("un ricordo da dimenticare presto", vmAgo(600)));
    store->setBusyRetrySeconds(60);
    {
        ForeignLock lock(dbPath, false);
        store->wipe();
        EXPECT_TRUE(store->search(fixtureAxis(), Embeddings::EmbeddingModel::gemini, 6, kNow).empty());
        for (int i = 0; i < VectorMemoryStore::kMaxWaitingRows + 5; ++i)
            EXPECT_FALSE(put(QStringLiteral("riga in attesa numero %1").arg(i), vmAgo(500 - i)));
        EXPECT_EQ(store->waitingRows(), VectorMemoryStore::kMaxWaitingRows);
    }
    store->setBusyRetrySeconds(0);
    EXPECT_EQ(store->countTotal(), VectorMemoryStore::kMaxWaitingRows);
    const auto recent = store->recent(Embeddings::EmbeddingModel::gemini, 1000);
    ASSERT_EQ(int(recent.size()), VectorMemoryStore::kMaxWaitingRows);
    EXPECT_EQ(recent.back().text, "riga in attesa numero 5") << "the five oldest waiting rows were dropped";
    EXPECT_TRUE(std::none_of(recent.begin(), recent.end(), [](const VectorHit& h) { return h.text == "un ricordo da dimenticare presto"; }));
}

// Closing is the last chance for rows a lock kept out: a lock gone since the last failed attempt
// must not leave them to the wait between attempts, or a line said just before quitting is lost.
TEST_F(VectorStoreFixture, ClosingWritesTheRowsALockKeptOutEvenWithinTheWaitBetweenAttempts) {
    ASSERT_TRUE(put("una riga scritta prima del blocco", vmAgo(600)));
    {
        ForeignLock lock(dbPath, false);
        EXPECT_FALSE(put("una riga detta prima di chiudere", vmAgo(300), fixtureAtCosine(0.9f)));
        ASSERT_EQ(store->waitingRows(), 1);
    }
    // The lock is gone, but the store would try again only a few seconds from now.
    store.reset();
    store = std::make_unique<VectorMemoryStore>(dbPath, &home.defaults());
    EXPECT_EQ(store->countTotal(), 2);
}

// The memory database, the journal files SQLite makes beside it, a backup and a replacement chosen
// by the user (0644) are the user's alone from creation, whatever the umask.
TEST(VectorMemoryFiles, AreOwnerOnlyUnderAnyUmask) {
    const auto mode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    for (const mode_t mask : {mode_t(0), mode_t(022)}) {
        SCOPED_TRACE(mask);
        TempHome home;
        const QString db = home.path() + "/data/Gorvantile/vector-memory.sqlite";
        const QString copy = home.path() + "/copia.sqlite";
        const mode_t before = ::umask(mask);
        {
            VectorMemoryStore store(db, &home.defaults());
            ASSERT_TRUE(store.store("una memoria da tenere per me", "user_chat", kNow, fixtureAxis(),
                                    Embeddings::EmbeddingModel::gemini, "user"));
            for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(mode(db + suffix), 0600u) << suffix;
            ASSERT_TRUE(store.backup(copy));
            EXPECT_EQ(mode(copy), 0600u);
            ASSERT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
            ASSERT_TRUE(store.replaceDatabase(copy));
            EXPECT_EQ(store.countTotal(), 1);
            for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(mode(db + suffix), 0600u) << "replaced " << suffix;
        }
        ::umask(before);
        EXPECT_EQ(mode(QFileInfo(db).absolutePath()), 0700u);
    }
}
