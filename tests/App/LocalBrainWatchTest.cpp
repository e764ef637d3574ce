#include <gtest/gtest.h>

#include <QTest>

#include "App/LocalBrainWatch.h"
#include "Brain/Router/LLMRouter.h"
#include "support/FakeOllamaServer.h"
#include "support/WorldFakes.h"

namespace {

// A pet on the real router whose local server is a fake on loopback, watched every 20 ms: a tenth
// of a second of the watch stands for minutes of the real one.
struct WatchedPet {
    WorldHarness h;
    FakeOllamaServer server;
    std::shared_ptr<LLMRouter> router;

    explicit WatchedPet(LLMBackendKind kind) {
        h.home.defaults().setString("ollama.baseURL", server.baseUrl());
        h.home.defaults().setString("Ollama.model", "gemma4");
        LLMSettings settings;
        settings.backend = kind;
        router = std::make_shared<LLMRouter>(settings, LLMRouterBackends::standard(), &h.home.defaults(), &h.clock);
        h.router = router;
    }
    size_t requests() const { return server.http.requests().size(); }
};

}  // namespace

TEST(LocalBrainWatch, TheZeroBrainLeavesTheLocalServerAlone) {
    WatchedPet pet(LLMBackendKind::zero);
    LocalBrainWatch watch(pet.h.world(), nullptr, 20);
    auto first = watch.probe(true);
    QTest::qWait(600);
    EXPECT_EQ(pet.requests(), 0u);
    EXPECT_FALSE(pet.router->ollamaAvailable());

    // Memories embedded by the local server are a use of it: it is asked at once.
    pet.h.home.defaults().setBool("f4.localEnabled", true);
    for (int i = 0; i < 1000 && !pet.router->ollamaAvailable(); ++i) QTest::qWait(10);
    EXPECT_TRUE(pet.router->ollamaAvailable());
    EXPECT_GT(pet.requests(), 0u);
}

TEST(LocalBrainWatch, TheLocalBrainIsWatchedAtTheWatchPaceOnly) {
    WatchedPet pet(LLMBackendKind::ollama);
    LocalBrainWatch watch(pet.h.world(), nullptr, 100);
    auto first = watch.probe(true);
    QTest::qWait(1050);
    EXPECT_TRUE(pet.router->localBrainUsable());
    // The start-up probe of the router and the watch's: two requests (is it up, which models) each,
    // and no more than the watch's ten looks since.
    EXPECT_LE(pet.requests(), 2u * 12u + 4u);
    EXPECT_GE(pet.requests(), 2u * 5u);
}

// The server answers with five models and not the one the local brain would run: the pet names that
// model (the saved one, or the default when none is saved), once, and only when the local brain is
// the user's choice; a saved model the server holds is not missing at all.
TEST(LocalBrainWatch, AMissingModelIsNamedAsTheRouterRunsItAndOnlyForTheLocalBrain) {
    struct Row {
        const char* name;
        LLMBackendKind kind;
        std::optional<QString> saved;
        std::optional<QString> told;  // the model named, or none
    };
    const Row rows[] = {
        {"local brain, nothing saved", LLMBackendKind::ollama, std::nullopt, QStringLiteral("gemma4")},
        {"local brain, saved with spaces", LLMBackendKind::ollama, QStringLiteral(" phi3:mini "), QStringLiteral("phi3:mini")},
        {"local brain, saved and held", LLMBackendKind::ollama, QStringLiteral("llama3.2:1b"), std::nullopt},
        // Another tag of the default is another model for the server.
        {"local brain, only another tag", LLMBackendKind::ollama, QStringLiteral("gemma4"), QStringLiteral("gemma4")},
        {"automatic brain", LLMBackendKind::auto_, std::nullopt, std::nullopt},
        {"cloud brain", LLMBackendKind::gemini, std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WatchedPet pet(row.kind);
        pet.server.installed = {"llama3.2:1b", "qwen2.5:0.5b", "qwen2.5:1.5b", "gemma4:e2b", "mistral:7b"};
        Defaults& d = pet.h.home.defaults();
        if (row.saved) d.setString("Ollama.model", *row.saved);
        else d.remove("Ollama.model");
        LocalBrainWatch watch(pet.h.world(), nullptr, 20);
        auto first = watch.probe(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pet.router->ollamaAvailable(); }, 10000));
        QTest::qWait(300);  // several more looks: a line is told once
        QStringList said;
        const Pet& p = pet.h.world().pet;
        if (p.bubble) said << p.bubble->text;
        for (const SpeechBubble& b : p.bubbleQueue) said << b.text;
        said = said.filter(QStringLiteral("non ha il modello"));
        if (row.told) {
            EXPECT_EQ(pet.router->localModelId(), *row.told);
            EXPECT_EQ(said, QStringList{LocalBrainWatch::missingModelLine(*row.told)});
        } else {
            EXPECT_TRUE(said.isEmpty()) << said.join(" | ").toStdString();
        }
    }
}
