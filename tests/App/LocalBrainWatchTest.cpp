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
