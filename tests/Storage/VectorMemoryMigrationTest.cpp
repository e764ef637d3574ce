#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include "Model/PetMemory.h"
#include "Storage/VectorMemoryStore.h"
#include "support/EmbeddingFixtures.h"
#include "support/TempHome.h"

using nlohmann::json;

namespace {

struct MigrationFixture : ::testing::Test {
    MigrationFixture() {
        home.defaults().setString("ollama.baseURL", ollama.baseUrl());
        ollama.localAnswer = [](const json& body) {
            json out = json::array();
            for (const json& t : body["input"]) {
                const QString text = QString::fromStdString(t.get<std::string>());
                out.push_back(text.contains("senza vettore") ? json::array() : fixtureJsonVector(fixtureEmbedding(text)));
            }
            return FixtureEmbedServer::localVectors(out);
        };
    }
    int migrate(const PetMemory& m) { return QCoro::waitFor(store.migrateFromMemory(m, Embeddings::EmbeddingModel::nomic)); }

    TempHome home;
    FixtureEmbedServer ollama;
    VectorMemoryStore store{home.path() + "/vm.sqlite", &home.defaults()};
    const QDateTime t0 = QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC);
};

}  // namespace

TEST_F(MigrationFixture, EmbedsInBatchesOfFiftyAndOnlyOnce) {
    EmbeddingLogCapture log;
    EXPECT_EQ(migrate(PetMemory{}), 0);
    EXPECT_TRUE(EmbeddingLogCapture::lines().isEmpty());

    PetMemory m;
    for (int i = 0; i < 110; ++i) m.chat.push_back({t0.addSecs(i * 10), i % 2 == 0, QStringLiteral("messaggio numero %1").arg(i), {}});
    m.chat.push_back({t0.addSecs(5000), true, "corto", {}});
    for (int i = 0; i < 5; ++i) m.milestones.push_back({t0.addSecs(6000 + i), QStringLiteral("traguardo raggiunto %1").arg(i)});
    m.food.push_back({t0.addSecs(7000), "nota.txt", "   una lista della spesa lunga", true});
    m.food.push_back({t0.addSecs(7001), "vuoto.txt", "", true});
    for (int i = 0; i < 4; ++i) m.food.push_back({t0.addSecs(7100 + i), "x.txt", QStringLiteral("un documento di prova %1").arg(i), true});
    EXPECT_EQ(migrate(m), 120);
    const auto bodies = ollama.bodies("/api/embed");
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(bodies[0]["input"].size(), 50u);
    EXPECT_EQ(bodies[2]["input"].size(), 20u);
    for (const auto& b : bodies)
        for (const auto& t : b["input"]) EXPECT_NE(t, "corto");
    EXPECT_EQ(store.count(Embeddings::EmbeddingModel::nomic), 120);
    const auto food = store.search(fixtureEmbedding("una lista della spesa lunga"), Embeddings::EmbeddingModel::nomic, 1,
                                   t0.addDays(1));
    ASSERT_EQ(food.size(), 1u);
    EXPECT_EQ(food[0].text, "una lista della spesa lunga");
    EXPECT_EQ(food[0].kind, "food");
    EXPECT_EQ(EmbeddingLogCapture::countStarting("VectorMemoryStore: migrating 120 entries with nomic"), 1);

    ollama.http.clearRequests();
    EXPECT_EQ(migrate(m), 0);
    EXPECT_TRUE(ollama.bodies("/api/embed").empty());
}

TEST_F(MigrationFixture, CountsOnlyWhatTheStoreKept) {
    PetMemory m;
    m.chat.push_back({t0, true, "la stessa frase due volte", {}});
    m.chat.push_back({t0.addMSecs(500), true, "la stessa frase due volte", {}});
    m.chat.push_back({t0.addSecs(3), false, "questa resta senza vettore", {}});
    EXPECT_EQ(migrate(m), 1);
    EXPECT_EQ(store.count(Embeddings::EmbeddingModel::nomic), 1);
    // The failed entry is tried again next time, and only it.
    ollama.http.clearRequests();
    EXPECT_EQ(migrate(m), 0);
    const auto bodies = ollama.bodies("/api/embed");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["input"], json::array({"questa resta senza vettore"}));
}
