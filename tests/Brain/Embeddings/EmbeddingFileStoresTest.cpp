#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <nlohmann/json.hpp>

#include "Brain/Embeddings/EmbeddingService.h"
#include "Brain/Embeddings/IntentEmbeddingStore.h"
#include "Brain/Embeddings/PoolEmbeddingStore.h"
#include "Brain/ZeroBrain/CannedGrowthStore.h"
#include "Platform/Paths.h"
#include "support/EmbeddingFixtures.h"
#include "support/TempHome.h"

using nlohmann::json;
using EmbeddingFiles::VectorMap;

namespace {

void efWrite(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

json efRead(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    return json::parse(f.readAll().toStdString(), nullptr, false);
}

Intent efIntent(const QString& id, QStringList examples) {
    Intent i;
    i.id = id;
    i.examples = std::move(examples);
    return i;
}

class EmbeddingFileFixture : public ::testing::Test {
protected:
    EmbeddingFileFixture() {
        home.defaults().setString("gemini.baseURL", server.baseUrl());
        home.defaults().setString("ollama.baseURL", server.baseUrl());
    }
    ~EmbeddingFileFixture() override { EmbeddingService::setCredentialsProvider({}); }
    void cloudKey() {
        EmbeddingService::setCredentialsProvider([] { return Embeddings::EmbedCredentials{QStringLiteral("test-key")}; });
    }
    QString intentsFile() const { return Paths::dataFile("intents.embeddings.json"); }
    QString poolsFile() const { return Paths::dataFile("pools.embeddings.json"); }

    TempHome home;
    FixtureEmbedServer server;
};

}  // namespace

TEST_F(EmbeddingFileFixture, IntentFileRoundTripsAndBadFilesAreSetAside) {
    EmbeddingLogCapture log;
    {
        IntentEmbeddingStore store(intentsFile());
        EXPECT_TRUE(store.byIntent()->empty());
        EXPECT_FALSE(store.modelName());
        EXPECT_TRUE(EmbeddingLogCapture::lines().isEmpty());
        store.save({{"a", fixtureAxis()}, {"b", fixtureAtCosine(0.5f)}}, "gemini");
    }
    const json file = efRead(intentsFile());
    ASSERT_TRUE(file.is_object());
    EXPECT_EQ(file["model"], "gemini");
    EXPECT_TRUE(file["createdAt"].is_number());
    // Seconds since 2001: today is well past 7e8.
    EXPECT_GT(file["createdAt"].get<double>(), 7e8);
    ASSERT_EQ(file["entries"].size(), 2u);
    EXPECT_EQ(file["entries"][0]["model"], "gemini");

    IntentEmbeddingStore reread(intentsFile());
    EXPECT_EQ(reread.byIntent()->size(), 2u);
    EXPECT_EQ(reread.byIntent()->at("b"), fixtureAtCosine(0.5f));
    EXPECT_EQ(reread.modelName(), "gemini");
    ASSERT_TRUE(reread.lastComputedAt());
    EXPECT_LT(std::abs(reread.lastComputedAt()->secsTo(QDateTime::currentDateTimeUtc())), 5);
    EXPECT_EQ(EmbeddingLogCapture::countStarting("IntentEmbeddingStore: loaded 2 embeddings (gemini)"), 1);

    efWrite(intentsFile(), R"({"entries":[],"createdAt":1.5,"model":"nomic"})");
    IntentEmbeddingStore empty(intentsFile());
    EXPECT_TRUE(empty.byIntent()->empty());
    EXPECT_EQ(empty.modelName(), "nomic");
    EXPECT_EQ(EmbeddingLogCapture::countStarting("IntentEmbeddingStore: loaded 0 embeddings (nomic)"), 1);

    for (const char* bad : {R"({"entries":[],"model":"nomic"})",
                            R"({"entries":[{"id":"a","vec":[1,2]}],"createdAt":1,"model":"nomic"})",
                            R"({"entries":[{"id":"a","vec":[1,"x"],"model":"nomic"}],"createdAt":1,"model":"nomic"})",
                            "non è json"}) {
        efWrite(intentsFile(), bad);
        IntentEmbeddingStore store(intentsFile());
        EXPECT_TRUE(store.byIntent()->empty()) << bad;
        EXPECT_FALSE(store.modelName()) << bad;
        EXPECT_FALSE(QFile::exists(intentsFile())) << "moved aside, not left to be replaced: " << bad;
    }
    const QStringList aside = QDir(Paths::dataDir()).entryList({"intents.embeddings.json*"});
    EXPECT_GE(aside.size(), 1);
}

TEST_F(EmbeddingFileFixture, NeighboursAndEdges) {
    IntentEmbeddingStore store(intentsFile());
    EXPECT_TRUE(store.allEdges(4, 0.55).empty());
    Embedding shortVec = {1.0f, 0.0f};
    store.save({{"a", fixtureAxis()},
                {"b", fixtureAtCosine(0.9f)},
                {"c", fixtureAtCosine(0.6f)},
                {"d", fixtureAtCosine(-0.9f)},
                {"e", shortVec}},
               "nomic");
    const auto top = store.topK("a", 2, 0.55);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].id, "b");
    EXPECT_NEAR(top[0].score, 0.9, 1e-6);
    EXPECT_EQ(top[1].id, "c");
    EXPECT_TRUE(store.topK("a", 0, 0.0).empty());
    EXPECT_TRUE(store.topK("zzz", 3, 0.0).empty());
    for (const auto& n : store.topK("a", 10, -1.0)) EXPECT_NE(n.id, "a");
    // A vector of another length scores 0: it passes only a threshold of 0 or less.
    const auto all = store.topK("a", 10, 0.0);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto& n) { return n.id == "e"; }), 1);

    const auto edges = store.allEdges(4, 0.55);
    // a-b, a-c, b-c: each unordered pair once, from the smaller id whose list holds the other.
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_EQ(edges[0].from, "a");
    EXPECT_EQ(edges[0].to, "b");
    EXPECT_EQ(edges[1].from, "a");
    EXPECT_EQ(edges[1].to, "c");
    EXPECT_EQ(edges[2].from, "b");
    EXPECT_EQ(edges[2].to, "c");
}

TEST_F(EmbeddingFileFixture, IntentComputationTextsModelAndFailures) {
    EmbeddingLogCapture log;
    const QList<Intent> intents = {efIntent("mac.battery-status", {"batteria", "quanta batteria ho"}),
                                   efIntent("vuoto", {}), efIntent("lungo", {QString(801, u'x')}),
                                   efIntent("net.ip", {"che ip ho"})};
    const GeneratedPhrasingsStore::Map generated = {{"net.ip", {"dimmi l'ip"}}};
    IntentEmbeddingStore store(intentsFile());
    std::vector<std::pair<int, int>> calls;
    auto progress = [&](int done, int total) { calls.emplace_back(done, total); };

    // No key, the local server not allowed or not up: nothing happens.
    EXPECT_EQ(QCoro::waitFor(IntentEmbeddingStore::computeInto(store, intents, generated, true, false, progress)), 0);
    EXPECT_EQ(QCoro::waitFor(IntentEmbeddingStore::computeInto(store, intents, generated, false, true, progress)), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(server.http.requests().empty());

    EXPECT_EQ(IntentEmbeddingStore::describe(intents[0], {}), "mac / battery-status · batteria · quanta batteria ho");
    EXPECT_EQ(IntentEmbeddingStore::describe(intents[1], {}), "vuoto · ");
    EXPECT_EQ(IntentEmbeddingStore::describe(intents[3], generated["net.ip"]), "net / ip · che ip ho · dimmi l'ip");
    EXPECT_EQ(IntentEmbeddingStore::describe(intents[2], {}).size(), 800);

    // The local model, with the second text failing on the server.
    server.localAnswer = [](const json& body) {
        json out = json::array();
        for (const json& t : body["input"]) {
            const QString text = QString::fromStdString(t.get<std::string>());
            out.push_back(text.startsWith("vuoto") ? json::array() : fixtureJsonVector(fixtureEmbedding(text)));
        }
        return FixtureEmbedServer::localVectors(out);
    };
    EXPECT_EQ(QCoro::waitFor(IntentEmbeddingStore::computeInto(store, intents, generated, true, true, progress)), 3);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 4}, {1, 4}, {2, 4}, {3, 4}}));
    EXPECT_EQ(EmbeddingLogCapture::countStarting("IntentEmbeddingStore: computing 4 embeddings via nomic…"), 1);
    EXPECT_EQ(store.modelName(), "nomic");
    EXPECT_EQ(store.byIntent()->size(), 3u);
    EXPECT_EQ(store.byIntent()->count("vuoto"), 0u);
    EXPECT_EQ(store.byIntent()->at("net.ip"), fixtureEmbedding("net / ip · che ip ho · dimmi l'ip"));
    EXPECT_EQ(efRead(intentsFile())["entries"].size(), 3u);

    // The cloud key wins over the local switch; every text failing keeps the previous vectors.
    cloudKey();
    server.cloudAnswer = [](const QString&) { return FixtureEmbedServer::answer(500, json::object()); };
    calls.clear();
    EXPECT_EQ(QCoro::waitFor(IntentEmbeddingStore::computeInto(store, intents, generated, true, true, progress)), 0);
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls.back(), std::make_pair(0, 4));
    EXPECT_EQ(store.modelName(), "nomic");
    EXPECT_EQ(IntentEmbeddingStore(intentsFile()).byIntent()->size(), 3u);
}

TEST(PoolEmbeddingRealm, ByPoolId) {
    const std::pair<const char*, int> cases[] = {
        {"cpuHotLines", 1},         {"batteryLowLines", 1},       {"realWorldBatteryLowLines", 0},
        {"musicAmbientLines", 6},   {"sageWisdomLines", 9},       {"tinyBrainFarewellLines", 0},
        {"clipboardHexColorLines", 3}, {"clipboardIPLines", 2},   {"clipboardUUIDLines", 3},
        {"clipboardBase64Lines", 3}, {"clipboardDateLines", 9},   {"clipboardNumberLines", 9},
        {"clipboardMarkdownLines", 9}, {"clipboardLongLines", 9}, {"clipboardPhoneLines", 0},
        {"clipboardURLLines", 1},   {"clipboardPythonLines", 1},  {"", 0},
        {"CPUHOTLINES", 1},         {"greetingMusicLines", 0},
    };
    for (const auto& [id, realm] : cases) EXPECT_EQ(PoolEmbeddingStore::regnoForPool(id), realm) << id;
}

TEST_F(EmbeddingFileFixture, PoolComputationAndFile) {
    EmbeddingLogCapture log;
    CannedGrowthStore grown(Paths::dataFile("canned-growth.json"), nullptr, nullptr);
    ASSERT_TRUE(grown.add(SpontaneousKind::greeting, "ciao di nuovo, mi sei mancato"));
    const QList<CannedPool::PoolInfo> catalogue = {
        {"carrotSpawnLines", "Carote spuntate", "🥕 Carote", {"uno", "due", "tre", "quattro"}},
        {"emptyLines", "Vuoto", "Niente", {}}};
    EXPECT_EQ(PoolEmbeddingStore::describePool(catalogue[0]), "Carote spuntate · 🥕 Carote · uno · due · tre");
    EXPECT_EQ(PoolEmbeddingStore::describePool(catalogue[1]), "Vuoto · Niente · ");
    EXPECT_EQ(PoolEmbeddingStore::describeKind(PoolEmbeddingStore::kindRows()[0], {}), "Desideri");

    PoolEmbeddingStore store(poolsFile());
    std::vector<std::pair<int, int>> calls;
    // The kind texts fail: the pools are kept, the kinds end up empty.
    server.localAnswer = [](const json& body) {
        json out = json::array();
        int i = 0;
        for (const json& t : body["input"])
            out.push_back(i++ < 2 ? fixtureJsonVector(fixtureEmbedding(QString::fromStdString(t.get<std::string>())))
                                  : json::array());
        return FixtureEmbedServer::localVectors(out);
    };
    const int kept = QCoro::waitFor(PoolEmbeddingStore::computeInto(
        store, catalogue, grown, true, true, [&](int d, int t) { calls.emplace_back(d, t); }));
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls.back(), std::make_pair(2, 9));
    EXPECT_EQ(EmbeddingLogCapture::countStarting("PoolEmbeddingStore: computing 9 embeddings via nomic…"), 1);
    const json file = efRead(poolsFile());
    EXPECT_EQ(file["pools"].size(), 2u);
    EXPECT_TRUE(file["kinds"].is_object());
    EXPECT_TRUE(file["kinds"].empty());
    const auto sent = server.bodies("/api/embed");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["input"][7], "Saluti · ciao di nuovo, mi sei mancato");

    PoolEmbeddingStore reread(poolsFile());
    EXPECT_EQ(reread.pools()->size(), 2u);
    EXPECT_TRUE(reread.kinds()->empty());
    EXPECT_EQ(EmbeddingLogCapture::countStarting("PoolEmbeddingStore: loaded 2 pools + 0 kinds (nomic)"), 1);

    efWrite(poolsFile(), R"({"pools":{},"createdAt":1,"model":"nomic"})");
    PoolEmbeddingStore bad(poolsFile());
    EXPECT_TRUE(bad.pools()->empty());
    EXPECT_FALSE(bad.modelName());
    EXPECT_FALSE(QFile::exists(poolsFile()));
}

TEST_F(EmbeddingFileFixture, KindsFindTheirNearestIntents) {
    IntentEmbeddingStore intents(intentsFile());
    EXPECT_TRUE(PoolEmbeddingStore::topIntentsForVector(fixtureAxis(), 3, 0.5, &intents).empty());
    intents.save({{"a", fixtureAtCosine(0.4f)}, {"b", fixtureAtCosine(0.8f)}, {"c", fixtureAtCosine(0.95f)}}, "gemini");
    const auto top = PoolEmbeddingStore::topIntentsForVector(fixtureAxis(), 3, 0.5, &intents);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].id, "c");
    EXPECT_EQ(top[1].id, "b");
    EXPECT_TRUE(PoolEmbeddingStore::topIntentsForVector({}, 3, 0.5, &intents).empty());
}
