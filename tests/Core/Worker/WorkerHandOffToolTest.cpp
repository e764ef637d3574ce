/*
 * Plays two chat turns through a ChatRouter on a scripted backend and checks when delegaAlWorker
 * is offered to the chat model and how restricted the job it starts is. Both turns share one
 * World, so the second reads the tool lists as entry 1 after the first's entry 0.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "Core/Chat/ChatRouter.h"
#include "support/ChatFakes.h"
#include "support/FakeAgents.h"
#include "support/WorldFakes.h"

namespace {

struct HandOffFixture : ::testing::Test {
    // The test keeps these shared pointers, so it can rescript replies and tool calls after the
    // World exists.
    std::shared_ptr<ScriptedModelRouter> models = std::make_shared<ScriptedModelRouter>();
    std::shared_ptr<ScriptedBackend> backend = std::make_shared<ScriptedBackend>();
    WorldHarness h;
    HandOffFixture() {
        backend->tools = true;
        backend->replies = {QStringLiteral("ok, ci penso io")};
        models->backend = backend;
        h.router = models;
        h.stats->saved = PetStats{};
        h.responder = std::make_shared<ChatRouter>(std::make_shared<RecordingChatTracer>());
    }
    void waitFor(const std::function<bool()>& done, int ms = 15000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

}  // namespace

TEST_F(HandOffFixture, TheModelsHandOffIsOfferedOnlyWhileTheWorkerIsOnAndRunsRestricted) {
    FakeAgents agents;
    World& w = h.world();
    w.pet.setState(PetState::walk, 0);
    h.home.defaults().setString("worker.cli", "claude");
    backend->callTool = std::pair{QStringLiteral("delegaAlWorker"), nlohmann::json{{"task", "scrivi nota.md sul caffè"}}};
    w.sendUserChat(QStringLiteral("scrivi un documento lungo sul caffè"));
    // The worker is idle before the hand-off as well, so the run count has to be part of the
    // condition.
    waitFor([&] { return agents.runs() >= 1 && !w.worker.workerBusy; });
    ASSERT_EQ(backend->offeredTools.size(), 1);
    EXPECT_TRUE(backend->offeredTools[0].contains("delegaAlWorker"));
    ASSERT_EQ(backend->toolResults.size(), 1u);
    EXPECT_EQ(backend->toolResults[0]["status"], "delegato");
    ASSERT_EQ(agents.runs(), 1);
    EXPECT_TRUE(agents.args(1).contains("--allowedTools"));
    EXPECT_FALSE(agents.args(1).contains("bypassPermissions"));

    h.home.defaults().setBool("worker.enabled", false);
    backend->callTool.reset();
    backend->replies = {QStringLiteral("va bene")};
    w.pet.setState(PetState::walk, 0);
    w.sendUserChat(QStringLiteral("scrivi un altro documento"));
    // This turn starts no job; a second offered list is the sign that it got through.
    waitFor([&] { return backend->offeredTools.size() >= 2; });
    ASSERT_EQ(backend->offeredTools.size(), 2);
    EXPECT_FALSE(backend->offeredTools[1].contains("delegaAlWorker"));
    // Finding another tool here shows that the list was filled and just the hand-off left out.
    EXPECT_TRUE(backend->offeredTools[1].contains("cambiaImpostazione"));
}
