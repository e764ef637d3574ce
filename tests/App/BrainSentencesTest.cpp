#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include "App/BrainHandlers.h"
#include "App/LocalBrainWatch.h"
#include "Brain/Router/LLMRouter.h"
#include "Core/Chat/ChatRouter.h"
#include "Core/Settings/SettingsCommands.h"
#include "Storage/ChatUpdates.h"
#include "support/ChatFakes.h"
#include "support/FakeOllamaServer.h"
#include "support/WorldFakes.h"

using namespace std::chrono_literals;

namespace {

// The brain asked for in a chat sentence, through the real chat router and the chips' switch, as
// the application wires them: the real model router, the local server a fake on loopback that
// holds no model of the local brain, the cloud unreachable, and the pet on the zero brain.
struct BrainSentences : ::testing::Test {
    FakeOllamaServer ollama;
    WorldHarness h;
    std::shared_ptr<LLMRouter> router;
    int refreshes = 0;
    std::vector<LLMSettings> saved;
    std::unique_ptr<BrainHandlers> handlers;

    BrainSentences() {
        Defaults& d = h.home.defaults();
        d.setString("ollama.baseURL", ollama.baseUrl());
        d.setString("gemini.baseURL", "http://127.0.0.1:1");
        d.setString("Ollama.model", "gemma4");
        ollama.installed = {"qwen2.5:0.5b"};
        LLMSettings settings;
        settings.backend = LLMBackendKind::zero;
        router = std::make_shared<LLMRouter>(settings, LLMRouterBackends::standard(), &d, &h.clock);
        h.router = router;
        h.stats->saved = PetStats{};
        h.responder = std::make_shared<ChatRouter>(std::make_shared<RecordingChatTracer>());
        h.placeOnGround();
        handlers = std::make_unique<BrainHandlers>(
            h.world(), [this] { ++refreshes; }, [this](const LLMSettings& s) { saved.push_back(s); });
        handlers->keyPlace = [] { return KeyPlace::Place{KeyPlace::Kind::keyring, {}}; };
        SettingsCommands::Hooks hooks;
        hooks.switchBrain = [this](LLMBackendKind kind) { return handlers->switchAsked(kind); };
        SettingsCommands::setHooks(hooks);
    }
    ~BrainSentences() override { SettingsCommands::setHooks({}); }

    World& w() { return h.world(); }
    void free() {
        w().pet.bubble.reset();
        w().pet.bubbleQueue.clear();
        w().pet.setState(PetState::walk, 0);
    }
    // Sends the message and waits for the pet's own line after it.
    QString ask(const QString& text) {
        free();
        const size_t before = w().memory.chat.size();
        w().sendUserChat(text);
        auto answered = [&] {
            const auto& chat = w().memory.chat;
            return chat.size() > before && !chat.back().isUser;
        };
        if (!answered()) {
            QEventLoop loop;
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            auto c = QObject::connect(&ChatUpdates::shared(), &ChatUpdates::tarbikChatUpdated, &loop, [&] {
                if (answered()) loop.quit();
            });
            loop.exec();
            QObject::disconnect(c);
        }
        return answered() ? w().memory.chat.back().text : QStringLiteral("(nessuna risposta)");
    }
    // Whether the pet shows or has queued `line`.
    bool says(const QString& line) {
        const Pet& p = w().pet;
        if (p.bubble && p.bubble->text == line) return true;
        return std::any_of(p.bubbleQueue.begin(), p.bubbleQueue.end(), [&](const SpeechBubble& b) { return b.text == line; });
    }
};

}  // namespace

// Without a key of the user's own the cloud is refused in words as by its chip: the answer says
// why, and the brain, the saved settings and the panel stay as they were. With the key the
// sentence switches as before.
TEST_F(BrainSentences, TheCloudWithoutAKeyIsRefusedAndNothingChanges) {
    const QString refusal = QStringLiteral(
        "No. Per pensare nel cloud mi serve la tua chiave: mettila in Impostazioni → Cervello (la tengo nel "
        "portachiavi). Concentrati.");
    for (const char* sentence : {"usa gemini", "passa al cervello cloud"}) {
        SCOPED_TRACE(sentence);
        EXPECT_EQ(ask(QString::fromUtf8(sentence)), refusal);
        EXPECT_EQ(router->settings().backend, LLMBackendKind::zero);
        EXPECT_EQ(router->effectiveBackendKind(), LLMBackendKind::zero);
        EXPECT_TRUE(saved.empty());
        EXPECT_EQ(refreshes, 0);
        EXPECT_FALSE(says("ora penso nel cloud 🥕"));
    }

    LLMSettings withKey = router->settings();
    withKey.geminiApiKey = QStringLiteral("chiave-mia");
    router->setSettings(withKey);
    EXPECT_EQ(ask("usa gemini"), "Cervello in cloud. Adesso pretenderai pure risposte brillanti, immagino.");
    EXPECT_EQ(router->settings().backend, LLMBackendKind::gemini);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.back().backend, LLMBackendKind::gemini);
    EXPECT_EQ(refreshes, 1);
}

// The local brain is chosen in words as by its chip (stored, panel refreshed), and a server that
// answers without the local brain's model is told every time the user asks for it, never left for
// the next line to find out on the zero brain.
TEST_F(BrainSentences, TheLocalBrainWithoutItsModelIsToldEachTimeItIsChosen) {
    new LocalBrainWatch(w(), &w(), 60'000);
    const QString missing = LocalBrainWatch::missingModelLine(QStringLiteral("gemma4"));
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(ask("usa ollama"),
                  "Cervello locale. Penso in casa tua, quindi più lento: le tue attese sono affar tuo.");
        EXPECT_EQ(router->settings().backend, LLMBackendKind::ollama);
        ASSERT_FALSE(saved.empty());
        EXPECT_EQ(saved.back().backend, LLMBackendKind::ollama);
        EXPECT_TRUE(QTest::qWaitFor([&] { return says(missing); }, 10000)) << "the missing model was not told";
        EXPECT_EQ(ask("usa il cervello zero"), "Cervello a zero. Mi riduci all'osso e poi ti lamenti se sono conciso.");
        EXPECT_EQ(router->settings().backend, LLMBackendKind::zero);
    }
    EXPECT_EQ(refreshes, 4);
}
