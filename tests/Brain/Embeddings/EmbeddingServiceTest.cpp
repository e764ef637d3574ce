#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QCoro/QCoroTask>

#include "Brain/Embeddings/EmbeddingService.h"
#include "support/EmbeddingFixtures.h"
#include "support/TempHome.h"

using nlohmann::json;
using Embeddings::EmbedCredentials;
using Embeddings::EmbeddingModel;

namespace {

class EmbeddingServiceFixture : public ::testing::Test {
protected:
    EmbeddingServiceFixture() {
        home.defaults().setString("gemini.baseURL", server.baseUrl());
        home.defaults().setString("ollama.baseURL", server.baseUrl());
        EmbeddingService::setCredentialsProvider([] { return EmbedCredentials{QStringLiteral("test-key")}; });
    }
    ~EmbeddingServiceFixture() override { EmbeddingService::setCredentialsProvider({}); }

    static EmbedCredentials key() { return EmbedCredentials{QStringLiteral("test-key")}; }

    int cloudRequests() const { return int(server.bodies(FixtureEmbedServer::cloudPath).size()); }

    TempHome home;
    FixtureEmbedServer server;
};

}  // namespace

TEST_F(EmbeddingServiceFixture, CloudRequestCarriesTheKeyInAHeaderOnly) {
    EmbeddingLogCapture log;
    const auto request = EmbeddingService::makeEmbedRequest(QStringLiteral("  ciao  "), key());
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->url.toString().contains("test-key"));
    EXPECT_TRUE(request->url.path().endsWith("/v1beta/models/gemini-embedding-001:embedContent"));
    const json body = json::parse(request->body.toStdString());
    EXPECT_EQ(body["content"]["parts"][0]["text"], "  ciao  ");
    EXPECT_EQ(body["outputDimensionality"], 768);
    EXPECT_FALSE(EmbeddingService::makeEmbedRequest("x", EmbedCredentials{}));
    EXPECT_FALSE(EmbeddingService::makeEmbedRequest("x", EmbedCredentials{QString()}));

    const auto v = QCoro::waitFor(EmbeddingService::embedGemini(QStringLiteral("una frase da ricordare"), key()));
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, fixtureEmbedding("una frase da ricordare"));
    ASSERT_EQ(server.http.requests().size(), 1u);
    EXPECT_EQ(server.http.requests()[0].headers.value("x-goog-api-key"), QByteArray("test-key"));
    EXPECT_TRUE(server.http.requests()[0].query.isEmpty());
    for (const QString& line : EmbeddingLogCapture::lines()) EXPECT_FALSE(line.contains("test-key")) << line.toStdString();
}

TEST_F(EmbeddingServiceFixture, CloudAnswersOfTheWrongShapeGiveNothing) {
    struct Case {
        const char* name;
        json values;
        bool logged;
    };
    json withText = fixtureJsonVector(fixtureEmbedding("a"));
    withText[5] = "zero";
    json tooLong = fixtureJsonVector(fixtureEmbedding("b"));
    tooLong.push_back(0.5);
    const std::vector<Case> cases = {
        {"767 values", fixtureJsonVector(Embedding(767, 0.25f)), false},
        {"769 values", tooLong, false},
        {"a text among the numbers", withText, false},
        {"all zeros", fixtureJsonVector(Embedding(768, 0.0f)), true},
        {"all equal", fixtureJsonVector(Embedding(768, 0.5f)), true},
    };
    for (const Case& c : cases) {
        const json values = c.values;
        server.cloudAnswer = [values](const QString&) { return FixtureEmbedServer::cloudValues(values); };
        EmbeddingLogCapture log;
        EXPECT_FALSE(QCoro::waitFor(EmbeddingService::embedGemini("testo qualsiasi", key()))) << c.name;
        EXPECT_EQ(EmbeddingLogCapture::countStarting("EmbeddingService: embedding Gemini DEGENERE"), c.logged ? 1 : 0)
            << c.name;
    }
    server.cloudAnswer = [](const QString&) { return FakeHttpServer::Response{500, "guasto"}; };
    EmbeddingLogCapture log;
    EXPECT_FALSE(QCoro::waitFor(EmbeddingService::embedGemini("testo qualsiasi", key())));
    EXPECT_EQ(EmbeddingLogCapture::countStarting("EmbeddingService embed HTTP 500 (proxy=false): guasto"), 1);
}

TEST_F(EmbeddingServiceFixture, CloudBatchKeepsOrderAndTheGapOfAFailure) {
    QStringList texts;
    for (int i = 0; i < 12; ++i) texts << QStringLiteral("frase numero %1").arg(i);
    server.cloudAnswer = [](const QString& text) {
        if (text == "frase numero 6") return FakeHttpServer::Response{503, "occupato"};
        return FixtureEmbedServer::cloudValues(fixtureJsonVector(fixtureEmbedding(text)));
    };
    const auto vectors = QCoro::waitFor(EmbeddingService::embedBatch(texts, EmbeddingModel::gemini));
    ASSERT_EQ(vectors.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        if (i == 6) EXPECT_FALSE(vectors[size_t(i)]);
        else EXPECT_EQ(vectors[size_t(i)], fixtureEmbedding(texts[i])) << i;
    }
    EXPECT_EQ(cloudRequests(), 12);
}

TEST_F(EmbeddingServiceFixture, BulkEntryWithoutCloudKeySendsNothing) {
    EmbeddingService::setCredentialsProvider({});
    const auto vectors = QCoro::waitFor(EmbeddingService::embedBatch({"uno", "due"}, EmbeddingModel::gemini));
    EXPECT_EQ(vectors.size(), 2u);
    EXPECT_FALSE(vectors[0] || vectors[1]);
    EXPECT_TRUE(QCoro::waitFor(EmbeddingService::embedBatch({}, EmbeddingModel::nomic)).empty());
    EXPECT_TRUE(server.http.requests().empty());
}

TEST_F(EmbeddingServiceFixture, LocalBatchReadsTheServersList) {
    server.localAnswer = [](const json& body) {
        json out = json::array();
        for (const json& t : body["input"]) {
            const QString text = QString::fromStdString(t.get<std::string>());
            out.push_back(text == "corto" ? json::array({0.1, 0.2}) : fixtureJsonVector(fixtureEmbedding(text)));
        }
        return FixtureEmbedServer::localVectors(out);
    };
    const auto vectors = QCoro::waitFor(EmbeddingService::embedNomicBatch({"primo testo", "corto", "terzo testo"}));
    ASSERT_EQ(vectors.size(), 3u);
    EXPECT_EQ(vectors[0], fixtureEmbedding("primo testo"));
    EXPECT_FALSE(vectors[1]);
    EXPECT_EQ(vectors[2], fixtureEmbedding("terzo testo"));
    const auto bodies = server.bodies("/api/embed");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["model"], "nomic-embed-text");
    EXPECT_EQ(bodies[0]["keep_alive"], -1);
    EXPECT_EQ(bodies[0]["input"].size(), 3u);

    server.localAnswer = [](const json&) { return FixtureEmbedServer::localVectors(json::array()); };
    EXPECT_TRUE(QCoro::waitFor(EmbeddingService::embedNomicBatch({"uno due tre", "quattro cinque"})).empty());
    EXPECT_FALSE(QCoro::waitFor(EmbeddingService::embedNomic("uno due tre")));
}

TEST_F(EmbeddingServiceFixture, ALocalServerTooSlowForTheCallerGivesNothing) {
    server.localAnswer = [](const json& body) {
        json out = json::array();
        for (const json& t : body["input"]) out.push_back(fixtureJsonVector(fixtureEmbedding(QString::fromStdString(t))));
        FakeHttpServer::Response r = FixtureEmbedServer::localVectors(out);
        r.delayMs = 1500;
        return r;
    };
    EXPECT_FALSE(QCoro::waitFor(EmbeddingService::embedNomic("uno due tre", 0.2)));
    EXPECT_EQ(QCoro::waitFor(EmbeddingService::embedNomic("uno due tre", 10)), fixtureEmbedding("uno due tre"));
}

TEST_F(EmbeddingServiceFixture, LocalFailuresGiveOneGapPerText) {
    server.installed = {QStringLiteral("gemma4:latest")};
    EmbeddingLogCapture log;
    const auto missing = QCoro::waitFor(EmbeddingService::embedNomicBatch({"uno", "due"}));
    EXPECT_EQ(missing.size(), 2u);
    EXPECT_FALSE(missing[0] || missing[1]);
    ASSERT_EQ(EmbeddingLogCapture::countStarting("EmbeddingService Ollama HTTP 404: "), 1);

    home.defaults().setString("ollama.baseURL", "http://127.0.0.1:1");
    EXPECT_EQ(QCoro::waitFor(EmbeddingService::embedNomicBatch({"uno"})).size(), 1u);
    EXPECT_EQ(EmbeddingLogCapture::countStarting("EmbeddingService Ollama error: "), 1);
    EXPECT_FALSE(QCoro::waitFor(EmbeddingService::isNomicInstalled()));
}

TEST_F(EmbeddingServiceFixture, LocalModelCountsOnlyUnderItsExactNames) {
    const std::vector<std::pair<QString, bool>> cases = {{"nomic-embed-text:latest", true},
                                                         {"nomic-embed-text", true},
                                                         {"nomic-embed-text:v1.5", false},
                                                         {"Nomic-Embed-Text", false}};
    for (const auto& [name, expected] : cases) {
        server.installed = {QStringLiteral("gemma4:latest"), name};
        EXPECT_EQ(QCoro::waitFor(EmbeddingService::isNomicInstalled()), expected) << name.toStdString();
    }
}

TEST(EmbeddingMath, CosineAndDegeneracy) {
    const Embedding a = fixtureEmbedding("a");
    EXPECT_NEAR(EmbeddingMath::cosine(a, a), 1.0f, 1e-5f);
    EXPECT_NEAR(EmbeddingMath::cosine(fixtureAxis(), fixtureAtCosine(0.6f)), 0.6f, 1e-6f);
    EXPECT_EQ(EmbeddingMath::cosine(a, Embedding(767, 1.0f)), 0.0f);
    EXPECT_EQ(EmbeddingMath::cosine(Embedding{}, Embedding{}), 0.0f);
    EXPECT_EQ(EmbeddingMath::cosine(a, Embedding(768, 0.0f)), 0.0f);

    EXPECT_TRUE(EmbeddingService::isDegenerate({}));
    EXPECT_TRUE(EmbeddingService::isDegenerate(Embedding(768, 0.0f)));
    EXPECT_TRUE(EmbeddingService::isDegenerate(Embedding(768, 0.5f)));
    EXPECT_FALSE(EmbeddingService::isDegenerate(a));
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        Embedding v = a;
        v[400] = bad;
        EXPECT_TRUE(EmbeddingService::isDegenerate(v));
    }
}
