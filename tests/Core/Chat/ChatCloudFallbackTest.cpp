#include <gtest/gtest.h>

#include <QTest>

#include "Brain/Router/LLMRouter.h"
#include "Core/Chat/ChatRouter.h"
#include "support/ChatFakes.h"
#include "support/FakeGeminiServer.h"
#include "support/FakeOllamaServer.h"
#include "support/WorldFakes.h"

namespace {

// The real router and the real clients on "auto" with the user's cloud key: the cloud service
// behind `geminiBase` and the local server behind `local`.
struct CloudThenLocal {
    WorldHarness h;
    FakeOllamaServer local;
    std::shared_ptr<LLMRouter> router;

    explicit CloudThenLocal(const QString& geminiBase) {
        h.home.defaults().setString("gemini.baseURL", geminiBase);
        h.home.defaults().setString("ollama.baseURL", local.baseUrl());
        local.chatReply = QStringLiteral("risposta dal server locale");
        LLMSettings settings;
        settings.backend = LLMBackendKind::auto_;
        settings.geminiApiKey = QStringLiteral("chiave-di-prova");
        router = std::make_shared<LLMRouter>(settings, LLMRouterBackends::standard(), &h.home.defaults(), &h.clock);
        auto probe = router->probeOllama();
        for (int i = 0; i < 300 && !router->localBrainUsable(); ++i) QTest::qWait(10);
        h.router = router;
        h.responder = std::make_shared<ChatRouter>(std::make_shared<RecordingChatTracer>());
        World& w = h.world();
        w.pet.bubble.reset();
        w.pet.bubbleQueue.clear();
        w.pet.setState(PetState::walk, 0);
    }

    // The pet's line after the user's `text`, waiting up to ten seconds.
    QString answerTo(const QString& text) {
        World& w = h.world();
        w.sendUserChat(text);
        for (int i = 0; i < 1000; ++i) {
            const auto& chat = w.memory.chat;
            for (size_t k = 0; k + 1 < chat.size(); ++k)
                if (chat[k].isUser && chat[k].text == text && !chat[k + 1].isUser) return chat[k + 1].text;
            QTest::qWait(10);
        }
        return {};
    }
};

}  // namespace

TEST(ChatCloudFallback, AFailingCloudGoesOnToTheLocalServerBeforeTheZeroBrain) {
    // No network: nothing listens where the cloud should be.
    {
        CloudThenLocal rig(QStringLiteral("http://127.0.0.1:1"));
        ASSERT_TRUE(rig.router->localBrainUsable());
        EXPECT_EQ(rig.answerTo(QStringLiteral("raccontami una storia breve")), QStringLiteral("risposta dal server locale"));
        EXPECT_EQ(rig.local.bodies("/api/chat").size(), 1u);
    }
    // The service answers with an error.
    {
        FakeGeminiServer cloud;
        for (int i = 0; i < 3; ++i)
            cloud.scripted.push_back(FakeGeminiServer::answer(503, {{"error", {{"code", 503}, {"status", "UNAVAILABLE"}}}}));
        CloudThenLocal rig(cloud.baseUrl());
        EXPECT_EQ(rig.answerTo(QStringLiteral("raccontami una storia breve")), QStringLiteral("risposta dal server locale"));
    }
}

TEST(ChatCloudFallback, AWorkingCloudAnswersAlone) {
    FakeGeminiServer cloud;
    cloud.replyText = QStringLiteral("risposta dal cloud");
    cloud.key = QStringLiteral("chiave-di-prova");
    CloudThenLocal rig(cloud.baseUrl());
    EXPECT_EQ(rig.answerTo(QStringLiteral("raccontami una storia breve")), QStringLiteral("risposta dal cloud"));
    EXPECT_TRUE(rig.local.bodies("/api/chat").empty());
}
