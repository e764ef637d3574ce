#include <gtest/gtest.h>

#include <QTest>
#include <QCoro/QCoroTask>

#include "Brain/Ollama/OllamaBackend.h"
#include "Brain/Ollama/OllamaSetup.h"
#include "Brain/Router/LLMRouter.h"
#include "support/FakeOllamaServer.h"
#include "support/TempHome.h"

using nlohmann::json;

namespace {

struct OllamaFixture {
    TempHome home;
    FakeOllamaServer server;
    OllamaFixture() { home.defaults().setString("ollama.baseURL", server.baseUrl()); }
};

}  // namespace

TEST(OllamaBackend, ChatsWithTheServerAndReadsOnlyAnOkAnswer) {
    OllamaFixture f;
    OllamaBackend backend;
    EXPECT_EQ(backend.endpoint.toString(), f.server.baseUrl() + "/api/generate");
    EXPECT_EQ(QCoro::waitFor(backend.generate("prima riga\n\nciao")), "Ciao dal modello locale finto!");
    const json sent = f.server.bodies("/api/chat").at(0);
    EXPECT_EQ(sent["model"], "gemma4");
    EXPECT_EQ(sent["messages"], json::parse(R"([{"role":"user","content":"prima riga\n\nciao"}])"));
    EXPECT_EQ(sent["stream"], false);
    EXPECT_EQ(sent["keep_alive"], -1);
    EXPECT_EQ(sent["options"]["num_predict"], 600);

    EXPECT_EQ(QCoro::waitFor(backend.generateChat("", "solo utente", 50, 10)), "Ciao dal modello locale finto!");
    EXPECT_EQ(f.server.bodies("/api/chat").at(1)["messages"].size(), 1u);
    EXPECT_EQ(QCoro::waitFor(backend.generateChat("sistema", "utente", 50, 10)), "Ciao dal modello locale finto!");
    EXPECT_EQ(f.server.bodies("/api/chat").at(2)["messages"][0]["role"], "system");

    // A model the server lacks answers 404 with an error body: that is no reply, not an empty one.
    OllamaBackend missing(OllamaBackend::defaultEndpoint(), QString("nessuno:1b"));
    EXPECT_EQ(QCoro::waitFor(missing.generate("x")), std::nullopt);
    // An empty override means the default model, which answers.
    OllamaBackend empty(OllamaBackend::defaultEndpoint(), QString(" "));
    EXPECT_EQ(empty.model(), "gemma4");
    EXPECT_EQ(QCoro::waitFor(empty.generate("x")), "Ciao dal modello locale finto!");

    f.server.chatReply = "  \"\"  ";
    EXPECT_EQ(QCoro::waitFor(backend.generate("x")), std::nullopt);
}

TEST(OllamaBackend, SlowOrAbsentServerGivesNoReply) {
    OllamaFixture f;
    f.server.chatDelayMs = 1500;
    OllamaBackend backend;
    EXPECT_EQ(QCoro::waitFor(backend.generateChat("", "x", 10, 0.3)), std::nullopt);

    TempHome home;
    home.defaults().setString("ollama.baseURL", "http://127.0.0.1:1");
    OllamaBackend nowhere;
    EXPECT_EQ(QCoro::waitFor(nowhere.generate("x")), std::nullopt);
    EXPECT_FALSE(QCoro::waitFor(OllamaSetup::isDaemonUp()));
    EXPECT_TRUE(QCoro::waitFor(OllamaSetup::listInstalledModels()).isEmpty());
    nowhere.warmup();
}

TEST(OllamaBackend, WarmUpLoadsAndUnloadDropsTheModel) {
    OllamaFixture f;
    OllamaBackend backend;
    backend.warmup();
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.server.loaded.contains("gemma4"); }, 3000));
    EXPECT_EQ(QCoro::waitFor(OllamaSetup::listLoadedModels()), QStringList{"gemma4"});
    QCoro::waitFor(backend.unload());
    EXPECT_TRUE(f.server.loaded.isEmpty());
    const auto sent = f.server.bodies("/api/generate");
    EXPECT_EQ(sent.back()["keep_alive"], 0);
}

TEST(OllamaBackend, TiersFollowTheTableThenTheSizeMarks) {
    const struct {
        const char* id;
        LocalModelTier tier;
    } cases[] = {
        {"gemma4", LocalModelTier::medium},      {"gemma4:e2b", LocalModelTier::small},
        {"GEMMA3:270M", LocalModelTier::tiny},   {"qwen3:0.6b", LocalModelTier::tiny},
        {"phi3:14b", LocalModelTier::medium},    {"llama3:70b", LocalModelTier::small},
        {"mistral", LocalModelTier::small},      {"tinyllama", LocalModelTier::tiny},
    };
    for (const auto& c : cases) EXPECT_EQ(OllamaBackend::tier(c.id), c.tier) << c.id;
    EXPECT_EQ(emoji(LocalModelTier::tiny), "🐭");
    EXPECT_EQ(OllamaBackend::knownModels().size(), 10u);
}

TEST(OllamaSetup, ListsAndRecognisesInstalledModels) {
    OllamaFixture f;
    f.server.installed = {"gemma4:e2b", "gemma3:270m"};
    EXPECT_TRUE(QCoro::waitFor(OllamaSetup::isDaemonUp()));
    EXPECT_EQ(QCoro::waitFor(OllamaSetup::listInstalledModels()), (QStringList{"gemma4:e2b", "gemma3:270m"}));
    EXPECT_TRUE(QCoro::waitFor(OllamaSetup::isModelInstalled("gemma4")));
    // A name that only begins another model's name is another model: "gemma" is not gemma4.
    EXPECT_FALSE(QCoro::waitFor(OllamaSetup::isModelInstalled("gemma")));
    EXPECT_TRUE(QCoro::waitFor(OllamaSetup::isModelInstalled("gemma3:270m")));
    EXPECT_FALSE(QCoro::waitFor(OllamaSetup::isModelInstalled("gemma3:4b")));
    f.server.installed.clear();
    EXPECT_FALSE(QCoro::waitFor(OllamaSetup::isModelInstalled("gemma")));
    EXPECT_EQ(QCoro::waitFor(OllamaSetup::status()).kind, OllamaStatus::Kind::running);
}

TEST(OllamaSetup, PullReportsProgressAndTellsSuccessFromFailure) {
    OllamaFixture f;
    std::vector<OllamaPullProgress> seen;
    auto record = [&seen](const OllamaPullProgress& p) { seen.push_back(p); };

    EXPECT_TRUE(QCoro::waitFor(OllamaSetup::pullModel("gemma4", record)));
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[1].total, 2000);
    EXPECT_EQ(seen[1].completed, 1000);
    EXPECT_FALSE(seen[0].total);
    EXPECT_EQ(seen.back().status, "success");
    EXPECT_EQ(f.server.bodies("/api/pull").at(0), json::parse(R"({"name":"gemma4","stream":true})"));

    seen.clear();
    f.server.pullLines = {"{\"status\":\"pulling manifest\",\"error\":\"\"}\n", "\n", "non json\n",
                          "{\"error\":\"pull model manifest: file does not exist\"}\n", "{\"status\":\"success\"}\n"};
    EXPECT_FALSE(QCoro::waitFor(OllamaSetup::pullModel("nessuno", record)));
    EXPECT_EQ(seen.size(), 1u);

    seen.clear();
    f.server.pullLines = {"{\"status\":\"pulling manifest\"}\n", "{\"status\":\"pulling 8eeb\",\"total\":10,\"completed\":5}\n"};
    f.server.pullCutShort = true;
    EXPECT_FALSE(QCoro::waitFor(OllamaSetup::pullModel("gemma4", record)));
    EXPECT_EQ(seen.size(), 2u);

    seen.clear();
    f.server.pullStatus = 500;
    EXPECT_FALSE(QCoro::waitFor(OllamaSetup::pullModel("gemma4", record)));
    EXPECT_TRUE(seen.empty());
}

TEST(OllamaSetup, RouterUsesTheLocalServerWhenItHasTheModel) {
    OllamaFixture f;
    LLMSettings settings;
    settings.backend = LLMBackendKind::ollama;
    LLMRouter router(settings);
    QCoro::waitFor(router.probeOllama());
    EXPECT_TRUE(router.localBrainUsable());
    auto backend = router.backend(LLMTask::chat);
    EXPECT_EQ(backend->displayName(), "Locale (Ollama)");
    EXPECT_EQ(QCoro::waitFor(backend->generate("ciao")), "Ciao dal modello locale finto!");

    f.server.installed = {"gemma3:270m"};
    QCoro::waitFor(router.probeOllama());
    EXPECT_TRUE(LLMRouter::isZeroBrain(router.backend(LLMTask::chat).get()));
}
