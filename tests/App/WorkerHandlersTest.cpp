/*
 * Checks that choices made in the worker settings are stored in the defaults, confirmed by the pet
 * and passed on to the jobs, and that picking a local model starts its preparation. Hooks replace
 * the panel, the settings tab and the download, so a test can see when they are called. The last
 * test connects the download hook to the real LocalModelHandlers with a fake Ollama server and
 * plays the world frame by frame to follow the lines over time. Scripted presses have to be queued
 * before the handler that asks for them.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <map>
#include <QCoro/QCoroTask>

#include "App/LocalModelHandlers.h"
#include "App/WorkerHandlers.h"
#include "Services/Worker/CLIWorker.h"
#include "support/FakeAgents.h"
#include "support/FakeOllamaServer.h"
#include "support/ScriptedPrompts.h"
#include "support/WorldFakes.h"

namespace {

// Gives the newest line: the last one waiting, or the bubble on screen if the queue is empty, so a
// test needn't clear older lines first. With neither, the text is empty.
QString shown(const World& w) {
    if (!w.pet.bubbleQueue.empty()) return w.pet.bubbleQueue.back().text;
    return w.pet.bubble ? w.pet.bubble->text : QString();
}

}  // namespace

TEST(WorkerHandlers, SwitchesEngineAndModelsAreStoredAndConfirmed) {
    WorldHarness h;
    auto prompts = std::make_shared<ScriptedPrompts>();
    bool hidden = false;
    WorkerHandlers::Hooks hooks;
    hooks.hideAmbientPanel = [&hidden] { hidden = true; };
    WorkerHandlers handlers(h.world(), prompts, hooks);
    Defaults& d = h.home.defaults();

    handlers.toggleWorkerEnabled(false);
    // The optional keeps a stored false apart from a key that was never written, which would
    // compare unequal.
    EXPECT_EQ(d.optionalBool("worker.enabled"), false);
    EXPECT_EQ(shown(h.world()), QStringLiteral("worker disattivato"));
    handlers.toggleAmbient(false);
    // Switching the feature off also has to take its panel away, which the handler can do only
    // through this hook.
    EXPECT_TRUE(hidden);
    EXPECT_EQ(d.optionalBool("ambient.enabled"), false);

    // An empty engine choice removes the key, while the empty model choice further down is stored
    // as an empty text. The two must not be treated alike.
    handlers.pickWorkerCLI(QString());
    EXPECT_FALSE(d.contains("worker.cli"));
    handlers.pickWorkerCLI("gemini");
    EXPECT_EQ(d.stringValue("worker.cli"), QStringLiteral("gemini"));
    // The text "gemini" stays in the defaults as it was picked, but the world reads it as the
    // antigravity engine.
    EXPECT_EQ(h.world().workerDefaultCLI(), WorkerCLI::antigravity);

    handlers.pickWorkerClaudeModel(QString());
    EXPECT_TRUE(d.contains("worker.model.claude"));
    // The fallback "x" would come back if the key were missing, so an empty result proves that an
    // empty text is really stored.
    EXPECT_EQ(d.stringValue("worker.model.claude", "x"), QString());
    EXPECT_EQ(shown(h.world()), QStringLiteral("claude: modello automatico"));
    handlers.pickWorkerClaudeModel(QVariant(3));  // not text: nothing changes
    EXPECT_EQ(d.stringValue("worker.model.claude", "x"), QString());

    // "__custom__" is not a model name but the entry that opens a dialog; the typed name is stored
    // without the blanks around it.
    prompts->press(0, "  claude-sonnet-4-6 ");
    handlers.pickWorkerClaudeModel(QStringLiteral("__custom__"));
    EXPECT_EQ(d.stringValue("worker.model.claude"), QStringLiteral("claude-sonnet-4-6"));
    EXPECT_EQ(prompts->asked.back().message, QStringLiteral("Modello Claude personalizzato"));
    // A cancelled dialog must store nothing, and above all not the "__custom__" marker itself.
    prompts->press(-1);
    handlers.pickWorkerAntigravityModel(QStringLiteral("__custom__"));
    EXPECT_FALSE(d.contains("worker.model.antigravity"));
}

TEST(WorkerHandlers, ReadinessCheckListsEveryOfferedEngine) {
    WorldHarness h;
    FakeAgents agents;
    // No Ollama server is expected to answer on this port, so the third engine has to be reported
    // as not installed.
    h.home.defaults().setString("ollama.baseURL", "http://127.0.0.1:9");
    auto prompts = std::make_shared<ScriptedPrompts>();
    WorkerHandlers handlers(h.world(), prompts, {});
    QCoro::waitFor(handlers.checkWorkerReadiness());
    ASSERT_EQ(prompts->asked.size(), 1u);
    EXPECT_EQ(prompts->asked[0].message, QStringLiteral("Stato CLI worker"));
    // The report has one paragraph per engine, parted by blank lines, in a fixed order that the
    // checks below rely on.
    const QStringList lines = prompts->asked[0].informative.split("\n\n");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("✅ Claude Code: pronto."));
    EXPECT_EQ(lines[1], QStringLiteral("✅ Antigravity (agy): pronto."));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("❌ Ollama (locale) non installato.")));
    EXPECT_EQ(shown(h.world()), QStringLiteral("stato CLI controllato"));
}

namespace {
// Takes its arguments by value because a coroutine keeps its own copies of them, which stay valid
// after the caller's are gone. The hook below is a plain lambda that only calls it, so no
// coroutine depends on a lambda's captures.
QCoro::Task<bool> workerHandlersTestEnsure(std::shared_ptr<QStringList> asked, QString model) {
    *asked << model;
    co_return true;
}
}  // namespace

TEST(WorkerHandlers, ModelChoicesReachTheJobsAndAMissingLocalModelIsFetched) {
    WorldHarness h;
    auto prompts = std::make_shared<ScriptedPrompts>();
    auto fetched = std::make_shared<QStringList>();
    int reloads = 0;
    WorkerHandlers::Hooks hooks;
    hooks.ensureOllamaModel = [fetched](QString model) { return workerHandlersTestEnsure(fetched, std::move(model)); };
    hooks.reloadWorkerTab = [&reloads] { ++reloads; };
    WorkerHandlers handlers(h.world(), prompts, hooks);

    // "Automatico" for Claude is the account's own model, for the jobs too (not "sonnet").
    handlers.pickWorkerClaudeModel(QStringLiteral("opus"));
    EXPECT_EQ(h.world().workerModel(WorkerCLI::claude), QStringLiteral("opus"));
    handlers.pickWorkerClaudeModel(QString());
    EXPECT_EQ(h.world().workerModel(WorkerCLI::claude), QString());

    // The local model offered for download is downloaded, and the tab then lists it as installed.
    handlers.pickWorkerOllamaModel(QStringLiteral("gemma4"));
    // Lets whatever the pick left to the event loop run before the results are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(*fetched, QStringList({"gemma4"}));
    EXPECT_EQ(shown(h.world()), QStringLiteral("worker: preparo gemma4…"));
    EXPECT_EQ(reloads, 1);
    // A cancelled custom entry keeps the model and puts the pop-up back on it.
    prompts->press(-1);
    handlers.pickWorkerOllamaModel(QStringLiteral("__custom__"));
    EXPECT_EQ(h.home.defaults().stringValue("worker.model.ollama"), QStringLiteral("gemma4"));
    EXPECT_GE(reloads, 2);
}

// A local model picked for the worker: "worker: preparo …" is said as the preparation starts and
// read for its time while the set-up goes on; it never comes later, also not after the next pick.
TEST(WorkerHandlers, PreparingAPickedLocalModelIsSaidAsItStarts) {
    WorldHarness h;
    FakeOllamaServer ollama;
    // The model picked second is already there, while the one picked first is not and has to be
    // pulled.
    ollama.installed = {QStringLiteral("qwen2.5:7b")};
    h.home.defaults().setString("ollama.baseURL", ollama.baseUrl());
    World& w = h.world();
    h.placeOnGround();
    LocalModelHandlers local(w, [] {}, [] {});
    WorkerHandlers::Hooks hooks;
    hooks.ensureOllamaModel = [&local](QString model) { return local.ensureOllamaModel(std::move(model)); };
    WorkerHandlers handlers(w, std::make_shared<ScriptedPrompts>(), hooks);
    QStringList said;  // each line as it comes up
    std::map<QString, int> shownFrames;
    // Plays the world at 60 frames a second, noting each line when it differs from the last one
    // noted and counting in how many frames each text was on screen.
    const auto frames = [&](double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            h.clock.advance(1.0 / 60);
            w.step(1.0 / 60);
            QCoreApplication::processEvents();
            if (!w.pet.bubble) continue;
            const QString text = w.pet.bubble->text;
            if (said.isEmpty() || said.last() != text) said << text;
            ++shownFrames[text];
        }
    };

    const QString first = QStringLiteral("worker: preparo qwen2.5:1.5b…");
    handlers.pickWorkerOllamaModel(QStringLiteral("qwen2.5:1.5b"));
    // Checked before any frame has been played: the line must come up within the call itself and
    // not wait in the queue.
    ASSERT_TRUE(w.pet.bubble);
    EXPECT_EQ(w.pet.bubble->text, first);
    QElapsedTimer waited;
    waited.start();
    const auto downloaded = [&] { return h.log->texts("ollama-pull").contains("completed for qwen2.5:1.5b"); };
    // frames(0.05) plays three frames a turn, so the world keeps moving while the download goes on
    // in real time.
    while (!downloaded() && waited.elapsed() < 20000) {
        frames(0.05);
        QTest::qWait(2);
    }
    ASSERT_TRUE(downloaded());
    // Longer than the ten seconds the line should stay, so that its end and any second appearance
    // fall inside the played time.
    frames(12);
    EXPECT_EQ(said.count(first), 1) << said.join(" | ").toStdString();
    // Ten seconds make 600 frames; 598 are enough, which leaves room for a frame lost at either
    // end.
    EXPECT_GE(shownFrames[first], 10 * 60 - 2) << "read for its whole time";

    said.clear();
    handlers.pickWorkerOllamaModel(QStringLiteral("qwen2.5:7b"));
    ASSERT_TRUE(w.pet.bubble);
    EXPECT_EQ(w.pet.bubble->text, QStringLiteral("worker: preparo qwen2.5:7b…"));
    // Enough time for a late line about the first model to come up if one were still waiting.
    frames(25);
    for (const QString& line : said) EXPECT_FALSE(line.contains(QStringLiteral("1.5b"))) << line.toStdString();
}
