#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include "Brain/Router/LLMRouter.h"
#include "Brain/Tools/FileTools.h"
#include "Core/Chat/ChatRouter.h"
#include "support/ChatFakes.h"
#include "support/FakeGeminiServer.h"
#include "support/WorldFakes.h"

namespace {

// The real router and the real cloud client with its tools, against the stand-in cloud.
struct CloudWithTools {
    WorldHarness h;
    FakeGeminiServer cloud;
    std::shared_ptr<RecordingChatTracer> tracer = std::make_shared<RecordingChatTracer>();

    CloudWithTools() {
        h.home.defaults().setString("gemini.baseURL", cloud.baseUrl());
        LLMSettings settings;
        settings.backend = LLMBackendKind::gemini;
        settings.geminiApiKey = cloud.key;
        h.router = std::make_shared<LLMRouter>(settings, LLMRouterBackends::standard(), &h.home.defaults(), &h.clock);
        h.responder = std::make_shared<ChatRouter>(tracer);
        World& w = h.world();
        w.pet.bubble.reset();
        w.pet.bubbleQueue.clear();
        w.pet.setState(PetState::walk, 0);
    }

    // The pet's line after the user's `text`, waiting up to twenty seconds.
    QString answerTo(const QString& text) {
        World& w = h.world();
        w.sendUserChat(text);
        for (int i = 0; i < 2000; ++i) {
            const auto& chat = w.memory.chat;
            for (size_t k = 0; k + 1 < chat.size(); ++k)
                if (chat[k].isUser && chat[k].text == text && !chat[k + 1].isUser) return chat[k + 1].text;
            QTest::qWait(10);
        }
        return {};
    }
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(ChatToolRetry, AReplyAfterAToolThatLooksLikeAnEarlierOneIsShownAndTheToolRunsOnce) {
    CloudWithTools rig;
    World& w = rig.h.world();
    const QDateTime t = rig.h.clock.wallNow();
    w.memory.addChat({t, false, "fatto! ho aggiunto la riga al file lista", "cloud"}, 300);
    w.memory.addChat({t, false, "ecco, il tempo oggi è bello", "cloud"}, 300);
    // The model appends, then tells it in words very like an earlier reply. A second round, had
    // the request been run again, would append again and say something new.
    rig.cloud.scripted = {
        FakeGeminiServer::functionCall("appendFile", {{"filename", "lista.txt"}, {"content", "latte\n"}}),
        FakeGeminiServer::text(QStringLiteral("Fatto! Ho aggiunto la riga al file lista.")),
        FakeGeminiServer::functionCall("appendFile", {{"filename", "lista.txt"}, {"content", "latte\n"}}),
        FakeGeminiServer::text(QStringLiteral("Aggiunta di nuovo, con parole diverse.")),
    };
    EXPECT_EQ(rig.answerTo(QStringLiteral("aggiungi latte al file lista")),
              QStringLiteral("Fatto! Ho aggiunto la riga al file lista."));
    EXPECT_EQ(readAll(FileTools::workspacePath() + QStringLiteral("/lista.txt")), QByteArray("latte\n"));
    EXPECT_EQ(rig.cloud.generateBodies().size(), 2u);
    EXPECT_TRUE(rig.h.log->texts("anti-repetition").isEmpty());
    EXPECT_EQ(rig.tracer->finishes, 1);

    // A reply given without tools still gets its one retry when it repeats.
    rig.cloud.scripted = {
        FakeGeminiServer::text(QStringLiteral("Fatto! Ho aggiunto la riga al file lista.")),
        FakeGeminiServer::text(QStringLiteral("Nessuna riga nuova questa volta.")),
    };
    EXPECT_EQ(rig.answerTo(QStringLiteral("raccontami cosa hai fatto")), QStringLiteral("Nessuna riga nuova questa volta."));
    EXPECT_EQ(rig.h.log->texts("anti-repetition").size(), 1);
    EXPECT_EQ(readAll(FileTools::workspacePath() + QStringLiteral("/lista.txt")), QByteArray("latte\n"));
}
