#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <QCoro/QCoroTask>

#include "Brain/Embeddings/EmbeddingService.h"
#include "Core/World/Services/StoreSemanticMemory.h"
#include "Platform/Paths.h"
#include "Storage/VectorMemoryStore.h"
#include "support/EmbeddingFixtures.h"
#include "support/TempHome.h"

// What the chat does with the real semantic memory: embed a line with the user's key, store it,
// and find it again for a similar question.
TEST(StoreSemanticMemory, EmbedsStoresAndRecallsThroughTheRealStore) {
    TempHome home;
    FixtureEmbedServer server;
    home.defaults().setString("gemini.baseURL", server.baseUrl());
    VectorMemoryStore store(home.path() + "/vm.sqlite", &home.defaults());
    StoreSemanticMemory memory(&store);
    EXPECT_FALSE(memory.credentials().cloudReachable());
    EmbeddingService::setCredentialsProvider([] { return Embeddings::EmbedCredentials{QStringLiteral("test-key")}; });
    ASSERT_TRUE(memory.credentials().cloudReachable());

    const QDateTime then = QDateTime::currentDateTimeUtc().addSecs(-120);
    const auto line = QCoro::waitFor(memory.embedGemini("mi piacciono le carote crude", memory.credentials()));
    ASSERT_TRUE(line);
    memory.store("mi piacciono le carote crude", "user_chat", then, *line, EmbeddingModel::gemini, QStringLiteral("user"));
    const auto query = QCoro::waitFor(memory.embedGemini("mi piacciono le carote crude", memory.credentials()));
    ASSERT_TRUE(query);
    const auto hits = memory.search(*query, EmbeddingModel::gemini, 6, QDateTime::currentDateTimeUtc());
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(hits[0].promptLine(QDateTime::currentDateTimeUtc()).endsWith("tu hai detto «mi piacciono le carote crude»"));
    EXPECT_TRUE(memory.search(*query, EmbeddingModel::nomic, 6, QDateTime::currentDateTimeUtc()).empty());
    // The wipe is queued: a search asked after it finds nothing, and the file is empty once it ran.
    memory.wipe();
    EXPECT_TRUE(memory.search(*query, EmbeddingModel::gemini, 6, QDateTime::currentDateTimeUtc()).empty());
    memory.drain();
    EXPECT_EQ(store.countTotal(), 0);
    EmbeddingService::setCredentialsProvider({});
}

// The shared database is opened when a chat first needs it, not when the program starts.
TEST(StoreSemanticMemory, OpensTheSharedDatabaseOnlyOnFirstUse) {
    TempHome home;
    const QString file = Paths::dataFile(QStringLiteral("vector-memory.sqlite"));
    StoreSemanticMemory memory;
    EXPECT_FALSE(QFileInfo::exists(file));
}

// Rows are written on the store's own thread, in the order asked: store() returns at once, and a
// search asked after them, answered when the store's thread gets to it, finds the last one.
TEST(StoreSemanticMemory, WritesInTheBackgroundInOrderAndSearchesAfterThem) {
    TempHome home;
    VectorMemoryStore store(home.path() + "/vm.sqlite", &home.defaults());
    StoreSemanticMemory memory(&store);
    const QDateTime then = QDateTime::currentDateTimeUtc().addSecs(-600);
    QString last;
    for (int i = 0; i < 20; ++i) {
        last = QStringLiteral("riga di chat numero %1 da ricordare").arg(i);
        memory.store(last, "user_chat", then.addSecs(i), fixtureEmbedding(last), EmbeddingModel::gemini,
                     QStringLiteral("user"));
    }
    const auto hits = QCoro::waitFor(
        memory.searchAsync(fixtureEmbedding(last), EmbeddingModel::gemini, 1, QDateTime::currentDateTimeUtc()));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].text, last);
    EXPECT_EQ(store.count(Embeddings::EmbeddingModel::gemini), 20);
    const QStringList cloud{QStringLiteral("gemini")};
    const auto none = QCoro::waitFor(memory.searchPetReplyForAsync(fixtureEmbedding(last), EmbeddingModel::gemini, 0.85f,
                                                                   30, cloud, 8, QDateTime::currentDateTimeUtc()));
    EXPECT_FALSE(none);  // a user line with no pet reply after it
    // drain() returns once a row still queued is written.
    memory.store(QStringLiteral("l'ultima riga prima di chiudere"), "user_chat", then.addSecs(100),
                 fixtureEmbedding(QStringLiteral("ultima")), EmbeddingModel::gemini, QStringLiteral("user"));
    memory.drain();
    EXPECT_EQ(store.count(Embeddings::EmbeddingModel::gemini), 21);
}

// An indexing run that another program's lock keeps from the file says so, so that its mark is not
// set and nothing is lost if the pet quits; run again once the file is free, it stores every entry
// once.
TEST(StoreSemanticMemory, IndexingUnderALockSaysRowsWaitAndARerunStoresEachEntryOnce) {
    TempHome home;
    FixtureEmbedServer ollama;
    home.defaults().setString("ollama.baseURL", ollama.baseUrl());
    ollama.localAnswer = [](const nlohmann::json& body) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& t : body["input"])
            out.push_back(fixtureJsonVector(fixtureEmbedding(QString::fromStdString(t.get<std::string>()))));
        return FixtureEmbedServer::localVectors(out);
    };
    const QString path = home.path() + "/vm.sqlite";
    VectorMemoryStore store(path, &home.defaults());
    store.setBusyRetrySeconds(0);
    ASSERT_EQ(store.countTotal(), 0);
    StoreSemanticMemory memory(&store);
    PetMemory m;
    const QDateTime t0 = QDateTime::currentDateTimeUtc().addDays(-1);
    for (int i = 0; i < 3; ++i) m.chat.push_back({t0.addSecs(i * 60), true, QStringLiteral("una frase da ricordare numero %1").arg(i), {}});

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; UPDATE memories SET ts = ts WHERE 0;", nullptr, nullptr, nullptr), SQLITE_OK);
    QCoro::waitFor(memory.migrateFromMemory(m, EmbeddingModel::nomic));
    memory.drain();
    EXPECT_TRUE(memory.waitsForTheFile());
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(QCoro::waitFor(memory.migrateFromMemory(m, EmbeddingModel::nomic)), 0) << "the waiting rows count as held";
    store.retryWaiting();
    EXPECT_FALSE(memory.waitsForTheFile());
    EXPECT_EQ(store.countTotal(), 3);
}

// The count the memory settings show right after "Cancella tutti i ricordi semantici" is none, though
// the wipe is still queued, and stays none while another program's lock keeps the file from being
// emptied.
TEST(StoreSemanticMemory, AWipeShowsNoRowsAtOnceEvenUnderALock) {
    TempHome home;
    const QString path = home.path() + "/vm.sqlite";
    VectorMemoryStore store(path, &home.defaults());
    for (const QString& text : {QStringLiteral("una riga da dimenticare"), QStringLiteral("un'altra riga da dimenticare")})
        ASSERT_TRUE(store.store(text, "user_chat", QDateTime::currentDateTimeUtc().addSecs(-60), fixtureEmbedding(text),
                                Embeddings::EmbeddingModel::gemini, std::nullopt));
    ASSERT_EQ(store.countTotal(), 2);
    StoreSemanticMemory memory(&store);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE memories SET ts = ts WHERE 0;", nullptr, nullptr, nullptr), SQLITE_OK);
    memory.wipe();
    EXPECT_EQ(store.knownTotal(), 0) << "before the store's thread ran the wipe";
    memory.drain();
    EXPECT_TRUE(memory.waitsForTheFile());
    EXPECT_EQ(store.knownTotal(), 0) << "with the file still locked";
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    store.setBusyRetrySeconds(0);
    EXPECT_EQ(store.countTotal(), 0);
}
