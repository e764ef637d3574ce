/*
 * Drives the worker of a World end to end: from typed chat, developer commands, dropped files and
 * the chat model's hand-off, through the readiness and access checks, to the chat lines, bubbles,
 * session and folder a job leaves. FakeAgents and FakeOllamaServer take the engines' place and
 * keep arguments, folders and requests for the assertions. Jobs are asynchronous, so a test starts
 * one, pumps the Qt event loop until workerBusy drops and then reads the results. Tests about
 * bubble timing also step the world by hand on the harness clock. The access gate and the
 * readiness cache are shared by the whole process, so tests that depend on them set them
 * explicitly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "Core/Chat/ChatTracer.h"
#include "Core/Chat/DeveloperCommands.h"
#include "Core/Food/DroppedFileIntent.h"
#include "Core/Chat/WorkerChatStages.h"
#include "Platform/ChildProcess.h"
#include "Services/Worker/AgyLogin.h"
#include "Services/Worker/CLIWorkerSetup.h"
#include "Services/Worker/WorkerReadiness.h"
#include "Services/Worker/CLIWorker.h"
#include "support/FakeAgents.h"
#include "support/FakeOllamaServer.h"
#include "support/WorldFakes.h"

namespace {

// Lets the job task run until the world's busy flag is down again.
bool waitForJob(World& w, int ms = 20000) {
    // The limit is real time, not the harness clock, because the fake engines are real processes.
    // On a timeout the result is false, which callers turn into a failed assertion.
    QElapsedTimer t;
    t.start();
    while (w.worker.workerBusy && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // One more pass delivers events that were already posted when the flag went down.
    QCoreApplication::processEvents();
    return !w.worker.workerBusy;
}

// The chat stages take only what the user typed.
bool typed(World& w, const QString& text, ChatTracer& tracer) {
    // Without this line tryRoute would turn the text down, as TextTheUserDidNotTypeNeverStartsAJob
    // shows with two texts that differ.
    w.lastTypedChat = text;
    return WorkerChatStages::tryRoute(w, text, tracer);
}

// The access panel as the user meets it: the code is checked, the login goes through, the panel
// closes and the job may go on.
QCoro::Task<bool> panelLogsIn(QPointer<World> world) {
    // The pointer is a by-value parameter, so it lives in the coroutine's own frame, and it reads
    // as null if the World is gone by the time the body runs.
    if (world) {
        world->pet.showBubble(QStringLiteral("controllo il codice… 🔑"), 4.0, false);
        world->pet.showBubble(QStringLiteral("accesso fatto! ora posso lavorare sui tuoi file 🛠️"), 5.0, false);
    }
    co_return true;
}

// Walks back from the newest line and skips the user's own; an empty string means the pet has said
// nothing yet.
QString lastPetLine(const World& w) {
    for (auto it = w.memory.chat.rbegin(); it != w.memory.chat.rend(); ++it)
        if (!it->isUser) return it->text;
    return {};
}

}  // namespace

TEST(WorldWorkerWords, CommandsExitsFollowupsAndQuestions) {
    // A missing cli is still a successful parse: the command named no engine. Text that is no
    // command gives no result at all, which the checks after the loop cover.
    struct Case {
        const char* text;
        std::optional<WorkerCLI> cli;
        const char* task;
    };
    // The command word matches in any case, while the task keeps its own: "LAVORA CLAUDE: Scrivi
    // un Report" leaves "Scrivi un Report". Spaces right after the colon are dropped but a newline
    // is not, so "lavora claude:  \n testo" leaves the newline, the space after it and "testo".
    const Case cases[] = {{"LAVORA CLAUDE: Scrivi un Report", WorkerCLI::claude, "Scrivi un Report"},
                          {"worker gemini: riassumi", WorkerCLI::antigravity, "riassumi"},
                          {"lavora agy:x", WorkerCLI::antigravity, "x"},
                          {"lavora ollama: poesia", WorkerCLI::ollama, "poesia"},
                          {"lavora:", std::nullopt, ""},
                          {"lavora claude:  \n testo", WorkerCLI::claude, "\n testo"}};
    for (const Case& c : cases) {
        const auto parsed = World::parseWorkerCommand(QString::fromUtf8(c.text));
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->cli, c.cli) << c.text;
        EXPECT_EQ(parsed->task, QString::fromUtf8(c.task)) << c.text;
    }
    // The colon is what makes a command; an engine name followed directly by words is ordinary
    // chat.
    EXPECT_FALSE(World::parseWorkerCommand("lavora claude fai"));
    // An exit phrase counts at the start of the message, whatever its case and leading blanks. A
    // sentence that merely mentions finished work must not end the session.
    EXPECT_TRUE(World::looksLikeWorkExit("  Fine lavoro, grazie"));
    EXPECT_FALSE(World::looksLikeWorkExit("il lavoro è finito"));
    EXPECT_TRUE(World::looksLikeWorkerFollowup("me lo fai in PDF?"));
    // A format name alone is no rework request; it takes a phrase around it, as in the line above.
    EXPECT_FALSE(World::looksLikeWorkerFollowup("pdf"));
    EXPECT_TRUE(World::looksLikeWorkerQuestion("Va bene così?"));
    EXPECT_TRUE(World::looksLikeWorkerQuestion("Ho salvato il file. Quale preferisci tra A e B? Dimmi"));
    // 599 letters and the mark make 600 characters, and at that length a closing question mark no
    // longer counts. The question two lines up is accepted although more text follows it.
    EXPECT_FALSE(World::looksLikeWorkerQuestion(QString(599, QLatin1Char('a')) + "?"));
    EXPECT_FALSE(World::looksLikeWorkerQuestion("Fatto."));
}

TEST(WorldWorkerSettings, EngineModelAndSessionLife) {
    WorldHarness h;
    World& w = h.world();
    EXPECT_TRUE(w.workerEnabled());
    EXPECT_EQ(w.workerDefaultCLI(), WorkerCLI::antigravity);
    // Neither value may leave the worker without an engine: both end at antigravity, the same
    // engine as with nothing stored.
    for (const char* raw : {"gemini", "xyz"}) {
        h.home.defaults().setString("worker.cli", raw);
        EXPECT_EQ(w.workerDefaultCLI(), WorkerCLI::antigravity);
    }
    h.home.defaults().setString("worker.cli", "claude");
    EXPECT_EQ(w.workerDefaultCLI(), WorkerCLI::claude);
    // The string "no" is not read as a false boolean, so the switch stays at its default, which is
    // on. The other tests turn it off with setBool.
    h.home.defaults().setValue("worker.enabled", "no");
    EXPECT_TRUE(w.workerEnabled());
    EXPECT_EQ(w.workerModel(WorkerCLI::claude), QStringLiteral("sonnet"));
    h.home.defaults().setString("worker.model.claude", "");
    EXPECT_EQ(w.workerModel(WorkerCLI::claude), QString());

    w.worker.workerSession = WorkerSession{QStringLiteral("s"), WorkerCLI::claude, QUrl(), h.clock.wallNow(), false};
    // The ten minutes are inclusive: 600 s after the stamp the session still lives, 600.001 s
    // after it is over.
    h.clock.setWall(h.clock.wallNow().addSecs(600));
    EXPECT_TRUE(w.workerSessionLive());
    h.clock.setWall(h.clock.wallNow().addMSecs(1));
    // Asking is not free of side effects: the query clears a session it finds expired. Code that
    // calls it must look at workerSession again afterwards, not rely on what it read before.
    EXPECT_FALSE(w.workerSessionLive());
    EXPECT_FALSE(w.worker.workerSession);
}

TEST(WorldWorkerJob, ChatCommandRunsAJobAndAFollowUpResumesIt) {
    WorldHarness h;
    FakeAgents agents;
    World& w = h.world();
    NullChatTracer tracer;
    ASSERT_TRUE(typed(w, QStringLiteral("lavora claude: scrivi un file ciao.txt"), tracer));
    // The flag goes up inside tryRoute, before any event has run. If it rose later, waitForJob
    // would see an idle worker and return at once, and the checks below would read an unfinished
    // job.
    EXPECT_TRUE(w.worker.workerBusy);
    ASSERT_TRUE(waitForJob(w));
    ASSERT_TRUE(w.worker.lastWorkerJobDir);
    const QString dir = w.worker.lastWorkerJobDir->toLocalFile();
    EXPECT_TRUE(QFileInfo::exists(dir + "/ciao.txt"));
    EXPECT_TRUE(dir.startsWith(CLIWorker::workerDir()));
    EXPECT_TRUE(lastPetLine(w).startsWith("Ho salvato: ciao.txt.\n\n"));
    ASSERT_TRUE(w.worker.workerSession);
    // The reply asked nothing, so the session is kept for a follow-up without claiming the user's
    // next message as an answer.
    EXPECT_FALSE(w.worker.workerSession->awaitingReply);
    ASSERT_GE(w.memory.chat.size(), 2u);
    EXPECT_EQ(w.memory.chat.front().text, QStringLiteral("lavora claude: scrivi un file ciao.txt"));
    // A user's job runs unrestricted, with the persona as standing instructions.
    EXPECT_TRUE(agents.args(1).contains("bypassPermissions"));
    EXPECT_TRUE(agents.args(1).contains("--append-system-prompt"));
    bool eventLogged = false;
    // Matched by its beginning, so the event may carry further fields after the file name.
    for (const auto& e : h.log->events) eventLogged |= e.first == "worker" && e.second.startsWith("cli=claude files=ciao.txt");
    EXPECT_TRUE(eventLogged);

    // A rework request goes back to the same conversation in the same folder.
    ASSERT_TRUE(typed(w, QStringLiteral("rifallo in html, in pagina.html"), tracer));
    ASSERT_TRUE(waitForJob(w));
    // FakeAgents numbers its runs from 1: args(2) and cwd.2 belong to this follow-up, args(1) to
    // the first job.
    const QStringList args = agents.args(2);
    // Asserted rather than expected, because without the flag indexOf gives -1 and the next line
    // would compare the first argument with the session id.
    ASSERT_TRUE(args.contains("--resume"));
    EXPECT_EQ(args.at(args.indexOf("--resume") + 1), *w.worker.workerSession->sessionId);
    EXPECT_EQ(agents.readLog("cwd.2").trimmed(), dir);
    EXPECT_TRUE(QFileInfo::exists(dir + "/pagina.html"));

    // Leaving work clears the session, the folder and work mode.
    ASSERT_TRUE(typed(w, QStringLiteral("basta lavoro per oggi"), tracer));
    EXPECT_FALSE(w.worker.workerSession);
    EXPECT_FALSE(w.worker.lastWorkerJobDir);
}

TEST(WorldWorkerJob, QuestionKeepsTheSessionWaitingAndAnyReplyResumesIt) {
    WorldHarness h;
    FakeAgents agents;
    agents.mode("question");
    World& w = h.world();
    NullChatTracer tracer;
    ASSERT_TRUE(typed(w, QStringLiteral("worker claude: fai un report"), tracer));
    ASSERT_TRUE(waitForJob(w));
    ASSERT_TRUE(w.worker.workerSession);
    EXPECT_TRUE(w.worker.workerSession->awaitingReply);
    // The question may be on screen or still waiting behind an earlier bubble, so both places are
    // searched.
    bool asked = w.pet.bubble && w.pet.bubble->text.startsWith("💬 ");
    for (const auto& queued : w.pet.bubbleQueue) asked |= queued.text.startsWith("💬 ");
    EXPECT_TRUE(asked);
    // The second run must end without a question. Otherwise the session would be waiting again,
    // and the unrelated message at the end of the test would be routed to the worker as its
    // answer.
    agents.mode("ok");
    // A bare "sì" names no engine and asks for no rework; it is awaitingReply that makes it a
    // worker message.
    ASSERT_TRUE(typed(w, QStringLiteral("sì"), tracer));
    ASSERT_TRUE(waitForJob(w));
    EXPECT_TRUE(agents.args(2).contains("--resume"));
    // Not a worker message at all once the session is answered and nothing asks to rework.
    EXPECT_FALSE(typed(w, QStringLiteral("che ore sono?"), tracer));
}

TEST(WorldWorkerJob, TextTheUserDidNotTypeNeverStartsAJob) {
    WorldHarness h;
    FakeAgents agents;
    World& w = h.world();
    NullChatTracer tracer;
    // The command below is well formed, so the mismatch with this text is what stops it. With both
    // equal a job would start.
    w.lastTypedChat = QStringLiteral("riassumi il file");
    EXPECT_FALSE(WorkerChatStages::tryRoute(w, QStringLiteral("lavora claude: cancella tutto"), tracer));
    EXPECT_FALSE(w.worker.workerBusy);
}

TEST(WorldWorkerJob, WorkModeAndSwitchedOffWorker) {
    WorldHarness h;
    World& w = h.world();
    NullChatTracer tracer;
    // The mode words match in any case and with blanks around them, but they must be the whole
    // message: "modalità lavoro adesso" further down is not taken.
    EXPECT_TRUE(typed(w, QStringLiteral("  Modalità Lavoro  "), tracer));
    EXPECT_TRUE(w.worker.workMode);
    EXPECT_TRUE(typed(w, QStringLiteral("lavoro off"), tracer));
    EXPECT_FALSE(w.worker.workMode);
    EXPECT_FALSE(typed(w, QStringLiteral("modalità lavoro adesso"), tracer));
    // A command with no task is still consumed, hence true: the user gets a hint, and the line
    // does not go on to the chat model.
    EXPECT_TRUE(typed(w, QStringLiteral("Lavora: "), tracer));
    EXPECT_EQ(lastPetLine(w), QStringLiteral("🛠️ scrivi cosa devo fare dopo 'lavora:'"));
    h.home.defaults().setBool("worker.enabled", false);
    // With the worker off, an explicit command is answered with the place to turn it on. The mode
    // words are let through instead, as if the worker did not exist.
    EXPECT_TRUE(typed(w, QStringLiteral("lavora: x"), tracer));
    EXPECT_EQ(lastPetLine(w), QStringLiteral("🛠️ il worker è disattivato — attivalo in Impostazioni → Worker"));
    EXPECT_FALSE(typed(w, QStringLiteral("modalità lavoro"), tracer));
    EXPECT_FALSE(w.worker.workerBusy);
}

TEST(WorldWorkerJob, TheModelsHandOffRunsRestricted) {
    WorldHarness h;
    FakeAgents agents;
    World& w = h.world();
    h.home.defaults().setString("worker.cli", "claude");
    // The answer comes back at once while the job runs on. No event is pumped before the next
    // call, so that call is certain to meet a busy worker and gets an error instead of a place in
    // a queue.
    const auto answer = w.delegateToWorker(QStringLiteral("scrivi nota.md"), std::nullopt);
    EXPECT_EQ(answer.value("status"), QStringLiteral("delegato"));
    EXPECT_EQ(w.delegateToWorker("altro", std::nullopt).value("error"),
              QStringLiteral("sto già lavorando a un'altra cosa — aspetta che finisco"));
    ASSERT_TRUE(waitForJob(w));
    const QStringList args = agents.args(1);
    EXPECT_TRUE(args.contains("--allowedTools"));
    EXPECT_FALSE(args.contains("bypassPermissions"));

    // With the default engine (agy) the hand-off runs too, in agy's sandbox.
    h.home.defaults().remove("worker.cli");
    const auto agy = w.delegateToWorker(QStringLiteral("scrivi altro.md"), std::nullopt);
    EXPECT_EQ(agy.value("status"), QStringLiteral("delegato"));
    EXPECT_EQ(agy.value("message"), QStringLiteral("ok, l'ho passato al worker (Antigravity (agy)): ci sta lavorando, il "
                                                   "risultato arriva in chat tra poco."));
    ASSERT_TRUE(waitForJob(w));
    ASSERT_EQ(agents.runs(), 2);
    const QStringList agyArgs = agents.args(2);
    EXPECT_TRUE(agyArgs.contains("--print-timeout"));  // agy's own flag: the default engine ran
    EXPECT_TRUE(agyArgs.contains("--sandbox"));
    EXPECT_TRUE(QFileInfo::exists(agents.readLog("cwd.2").trimmed() + "/altro.md"));
    h.home.defaults().setBool("worker.enabled", false);
    EXPECT_TRUE(w.delegateToWorker("x", std::nullopt).value("error").startsWith("il worker è disattivato"));
}

TEST(WorldWorkerJob, AStalledJobIsRetriedOnceThenReported) {
    WorldHarness h;
    FakeAgents agents;
    // In this mode the engine starts and then gives no output, so the attempts end through the
    // cancelling below.
    agents.mode("silent");
    World& w = h.world();
    w.launchWorker(WorkerCLI::claude, QString(), "resta zitto", std::nullopt, {}, std::nullopt, std::nullopt,
                   std::nullopt, false);
    EXPECT_TRUE(w.worker.workerBusy);
    // Busy: a second launch is refused, and the user's line stays with the refusal under it.
    const size_t chatBefore = w.memory.chat.size();
    w.launchWorker(WorkerCLI::claude, QString(), "altro", std::nullopt, {}, QStringLiteral("eco"), std::nullopt,
                   std::nullopt, false);
    // Exactly two lines are added: the echo of the user's text and the refusal, tied to it by
    // replyTo. A refused launch that dropped the echo would leave an answer to nothing.
    ASSERT_EQ(w.memory.chat.size(), chatBefore + 2);
    EXPECT_EQ(w.memory.chat[chatBefore].text, "eco");
    EXPECT_EQ(w.memory.chat[chatBefore + 1].text, "🛠️ sto già lavorando a una cosa — aspetta che finisco");
    EXPECT_EQ(w.memory.chat[chatBefore + 1].replyTo, w.memory.chat[chatBefore].id);
    // Each attempt is ended as the watchdog would end it, without waiting out its 35 s.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        QElapsedTimer t;
        t.start();
        // An attempt counts as started when its run is recorded and the fake engine has written
        // the process id of its own child. Both are needed, since the second round could otherwise
        // act on the first round's state.
        while (agents.readLog(QStringLiteral("grandchild")).isEmpty() || agents.runs() < attempt) {
            if (t.elapsed() > 20000) FAIL() << "attempt " << attempt << " never started";
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        const qint64 grandchild = agents.readLog(QStringLiteral("grandchild")).trimmed().toLongLong();
        // Removed so that the second round waits for a fresh id. With the old file left in place,
        // it could pick up the dead process of the first attempt, and the check on it would pass
        // without proving anything.
        QFile::remove(agents.log() + "/grandchild");
        CLIWorker::cancelAll();
        while (ChildProcess::isAlive(grandchild) && t.elapsed() < 20000) QThread::msleep(20);
        // Cancelling has to reach the process the engine itself started, not just the engine, or
        // each stalled attempt would leave one running.
        EXPECT_FALSE(ChildProcess::isAlive(grandchild));
    }
    ASSERT_TRUE(waitForJob(w));
    EXPECT_EQ(agents.runs(), 2);
    EXPECT_EQ(lastPetLine(w), QStringLiteral("⏱️ si è impuntato anche al secondo tentativo — riprova tra poco o cambia "
                                             "modello in Impostazioni → Worker"));
    QStringList events;
    for (const auto& e : h.log->events)
        if (e.first == "worker") events << e.second;
    // The whole list is compared, in order: the first cancelled attempt gives the retry, the
    // second the timeout. A further retry or a second report would add an entry and fail.
    EXPECT_EQ(events, (QStringList{"STALL retry 1 cli=claude", "TIMEOUT cli=claude"}));
    // A job that was given up leaves no conversation for a later message to resume.
    EXPECT_FALSE(w.worker.workerSession);
}

TEST(WorldWorkerJob, DeveloperCommandAndDroppedFilesStartJobs) {
    WorldHarness h;
    FakeAgents agents;
    World& w = h.world();
    h.home.defaults().setBool("developer.mode", true);
    const QString empty = QStringLiteral("debug: worker ");
    // The command is taken even without a task, and the pet answers with how to use it.
    EXPECT_TRUE(DeveloperCommands::tryFirstGroup(w, empty, empty.toLower()));
    EXPECT_EQ(lastPetLine(w), QStringLiteral("🔧 Worker: scrivi un task dopo 'debug: worker'"));
    // The developer command ignores the switch and the chosen model: the engine's default model.
    h.home.defaults().setBool("worker.enabled", false);
    const QString cmd = QStringLiteral("debug: worker claude  scrivi prova.md");
    w.lastTypedChat = cmd;
    EXPECT_TRUE(DeveloperCommands::tryFirstGroup(w, cmd, cmd.toLower()));
    ASSERT_TRUE(waitForJob(w));
    const QStringList args = agents.args(1);
    EXPECT_EQ(args.at(args.indexOf("--model") + 1), QStringLiteral("sonnet"));
    EXPECT_TRUE(lastPetLine(w).startsWith("Ho salvato: prova.md."));

    // Dropped files: switched off, the pet says so and nothing runs.
    QTemporaryDir src;
    QFile in(src.filePath("tesi.txt"));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write("testo");
    in.close();
    const QList<QUrl> urls{QUrl::fromLocalFile(in.fileName())};
    // Called with the switch still off from the step above.
    w.processDroppedFiles(urls, DroppedFileIntent::work(QStringLiteral("scrivi sintesi.md")));
    EXPECT_FALSE(w.worker.workerBusy);
    h.home.defaults().setBool("worker.enabled", true);
    h.home.defaults().setString("worker.cli", "claude");
    w.processDroppedFiles(urls, DroppedFileIntent::work(QStringLiteral("scrivi sintesi.md")));
    ASSERT_TRUE(waitForJob(w));
    // Run 1 was the developer command and run 2 is this drop. A third would mean that the drop
    // made while the worker was off had started something after all.
    EXPECT_EQ(agents.runs(), 2);
    const QString dir = agents.readLog("cwd.2").trimmed();
    // The dropped file has to be in the job's own folder, beside the result, since that is the
    // directory the engine works in.
    EXPECT_TRUE(QFileInfo::exists(dir + "/tesi.txt"));
    EXPECT_TRUE(QFileInfo::exists(dir + "/sintesi.md"));
    bool echoed = false;
    // The user typed nothing here, so the line shown as theirs is put together from the file's
    // name and the chosen instruction.
    for (const ChatMessage& m : w.memory.chat) echoed |= m.isUser && m.text == "🛠️ lavoraci su tesi.txt: scrivi sintesi.md";
    EXPECT_TRUE(echoed);
    // The user chose this from the menu: unrestricted; a new folder though the last one exists.
    EXPECT_TRUE(agents.args(2).contains("bypassPermissions"));
    EXPECT_NE(agents.readLog("cwd.1").trimmed(), dir);
}

TEST(WorldWorkerJob, LocalEngineWritesTheReplyOfTheLocalServer) {
    WorldHarness h;
    FakeOllamaServer server;
    server.installed = {QStringLiteral("qwen2.5:7b")};
    server.chatReply = QStringLiteral("Il mare al tramonto respira piano, e ogni onda porta una parola.");
    h.home.defaults().setString("ollama.baseURL", server.baseUrl());
    World& w = h.world();
    // The prompt is expected to open with the recent conversation, so there has to be an earlier
    // line for it to carry.
    w.memory.addChat(ChatMessage{h.clock.wallNow(), true, QStringLiteral("ciao"), std::nullopt}, PetMemory::chatLimit);
    w.lastTypedChat = QStringLiteral("lavora ollama: scrivi una poesia sul mare");
    NullChatTracer tracer;
    ASSERT_TRUE(WorkerChatStages::tryRoute(w, w.lastTypedChat, tracer));
    ASSERT_TRUE(waitForJob(w));
    ASSERT_TRUE(w.worker.lastWorkerJobDir);
    // The local server returns text and no files; the worker saves the reply itself under a name
    // that starts with "risposta_". The size is asserted before files[0] is read.
    const QStringList files = CLIWorker::dirFiles(w.worker.lastWorkerJobDir->toLocalFile());
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith("risposta_"));
    EXPECT_TRUE(lastPetLine(w).startsWith("Ho salvato: " + files[0]));
    // The local engine gets the recent chat and the task, with the local system text; the model
    // is the installed one.
    const auto bodies = server.bodies("/api/chat");
    ASSERT_FALSE(bodies.empty());
    const nlohmann::json& body = bodies.back();
    EXPECT_EQ(body["model"], "qwen2.5:7b");
    const QString user = QString::fromStdString(body["messages"].back()["content"].get<std::string>());
    // Context comes first and the task last, so the request closes with what has to be done now.
    EXPECT_TRUE(user.startsWith("Contesto recente della conversazione:\n")) << user.toStdString();
    EXPECT_TRUE(user.endsWith("scrivi una poesia sul mare"));
    // The session is kept but holds no id: this engine has no conversation of its own to resume,
    // unlike claude, whose id goes after --resume.
    EXPECT_FALSE(w.worker.workerSession->sessionId);
}

TEST(WorldWorkerJob, AntigravityWithoutAProvenLoginRunsNothingAndSaysWhatToDo) {
    WorldHarness h;
    FakeAgents agents;
    agents.mode("nologin");
    // Readiness is remembered per engine. An answer cached by an earlier test would hide the
    // missing login, so it is dropped before the World is made.
    CLIWorkerSetup::invalidate(WorkerCLI::antigravity);
    World& w = h.world();
    w.lastTypedChat = QStringLiteral("lavora agy: fai un sito");
    NullChatTracer tracer;
    ASSERT_TRUE(WorkerChatStages::tryRoute(w, w.lastTypedChat, tracer));
    ASSERT_TRUE(waitForJob(w));
    EXPECT_EQ(agents.runs(), 0);
    EXPECT_EQ(lastPetLine(w), QStringLiteral("🔑 mi serve l'accesso a Antigravity per lavorare — lancia `agy` una volta nel "
                                             "terminale e fai login col tuo account Google, poi riprova"));
    // A refused job must also let the pet walk again, not leave it in the state of one that is
    // working.
    EXPECT_TRUE(w.pet.state.is(PetState::Kind::walk));
}

// With the desktop's access gate connected, every Antigravity job asks it, also when the program is
// missing: the gate's panel installs it. The job runs once when the gate answers true, and is dropped
// with a word when it answers false that says what the next try shows first: the installer while the
// program is missing, else the browser.
TEST(WorldWorkerJob, AntigravityJobsWaitForTheAccessGateEvenWithTheProgramMissing) {
    // runs and said are the outcome expected for each pairing of program present and gate answer.
    // The two refusals differ in their ending, so said has to reach that far to tell them apart.
    struct Row {
        const char* name;
        bool agyThere;
        bool gateInstallsAndAnswers;
        int runs;
        QString said;
    };
    const Row rows[] = {
        {"panel closed on the installer", false, false, 0,
         QStringLiteral("🔑 mi serve l'accesso a Antigravity per lavorare — riprova quando vuoi (prima ti mostro "
                        "l'installer di Antigravity, poi ti apro il browser e ti chiedo il codice)")},
        {"panel closed on the login", true, false, 0,
         QStringLiteral("🔑 mi serve l'accesso a Antigravity per lavorare — riprova quando vuoi (ti riapro il browser e "
                        "ti chiedo il codice)")},
        {"installed and logged in", false, true, 1, QStringLiteral("Ho salvato: sito.html.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WorldHarness h;
        FakeAgents agents;
        if (!row.agyThere) agents.remove("agy");
        CLIWorkerSetup::invalidate(WorkerCLI::antigravity);
        // A real agy found elsewhere on the machine would make the "missing" rows untrue. The
        // first row already removes the fake one, so there the whole test is skipped.
        if (!row.agyThere && CLIWorkerSetup::findBinary(QStringLiteral("agy"))) GTEST_SKIP() << "a real agy is installed";
        int asked = 0;
        AgyLogin::setGate([&asked, &agents, &row]() -> QCoro::Task<bool> {
            ++asked;
            if (!row.gateInstallsAndAnswers) co_return false;
            // Stands for the panel's installer. QFile::copy does not overwrite, which is no
            // obstacle here: the one row that gets this far has had its agy removed.
            QFile::copy(QStringLiteral(TARBIK_TEST_SUPPORT "/agents/fake-agent.sh"), agents.path("agy"));
            // The job starts this file as a program, so the owner's execute bit is set explicitly
            // and does not depend on the permissions of the source script.
            QFile(agents.path("agy")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            co_return true;
        });
        World& w = h.world();
        NullChatTracer tracer;
        ASSERT_TRUE(typed(w, QStringLiteral("lavora agy: scrivi un file sito.html"), tracer));
        const bool ended = waitForJob(w);
        // The gate holds references to this row's locals, so it is cleared before the assertion: a
        // failed ASSERT leaves the test at once and would hand a dangling gate to the next one.
        // That is why the result of the wait is stored first.
        AgyLogin::setGate({});
        ASSERT_TRUE(ended);
        // Once holds for the installing row too: after a true answer the job goes on with the
        // program the gate put there and does not ask again.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(agents.runs(), row.runs);
        EXPECT_TRUE(lastPetLine(w).startsWith(row.said)) << lastPetLine(w).toStdString();
        EXPECT_TRUE(w.pet.state.is(PetState::Kind::walk));
    }
}

// The login in the access panel ends with lines the user is owed; the job that starts next says
// "mi preparo…" after them rather than in their place.
TEST(WorldWorkerJob, TheAccessPanelsLastLinesAreSaidBeforeTheJobsOwn) {
    WorldHarness h;
    FakeAgents agents;
    // Held, the engine cannot finish while the frames are played. A result would take the place of
    // the waiting lines this test listens for.
    agents.hold();
    CLIWorkerSetup::invalidate(WorkerCLI::antigravity);
    World& w = h.world();
    h.placeOnGround();
    w.pet.showBubble(QStringLiteral("ti ho aperto il browser: accedi con Google 🌐"), 6.0, false);
    // A plain lambda that calls a coroutine function: the QPointer is copied into that coroutine's
    // frame, so nothing in it depends on the lambda's own captures.
    AgyLogin::setGate([&w] { return panelLogsIn(QPointer<World>(&w)); });
    NullChatTracer tracer;
    ASSERT_TRUE(typed(w, QStringLiteral("lavora agy: scrivi un file sito.html"), tracer));
    QStringList said;
    // 25 s of world time in 1500 steps of 1/60 s. The clock and the world advance together, and
    // events are pumped in each step so that the gate and the job move on between frames.
    for (int i = 0; i < 25 * 60; ++i) {
        h.clock.advance(1.0 / 60);
        w.step(1.0 / 60);
        QCoreApplication::processEvents();
        // A bubble is noted when its text changes, so one that stays up for many frames makes a
        // single entry and the list keeps the order of speaking.
        if (w.pet.bubble && (said.isEmpty() || said.last() != w.pet.bubble->text)) said << w.pet.bubble->text;
    }
    // The engine must be let go before the wait, or the job could not end and waitForJob would run
    // into its limit.
    agents.release();
    const bool ended = waitForJob(w);
    AgyLogin::setGate({});
    ASSERT_TRUE(ended);
    const qsizetype checked = said.indexOf(QStringLiteral("controllo il codice… 🔑"));
    const qsizetype done = said.indexOf(QStringLiteral("accesso fatto! ora posso lavorare sui tuoi file 🛠️"));
    const qsizetype preparing = said.indexOf(QStringLiteral("🛠️ Antigravity (agy): mi preparo…"));
    EXPECT_GE(checked, 0) << said.join(" | ").toStdString();
    EXPECT_GT(done, checked) << said.join(" | ").toStdString();
    // indexOf gives -1 for a line that was never shown. "mi preparo…" may be missing, but if it
    // was shown it has to come after the panel's last word.
    if (preparing >= 0) EXPECT_GT(preparing, done) << said.join(" | ").toStdString();
    EXPECT_EQ(agents.runs(), 1);
}

// The user leaves the access panel for the Terminal: the panel's last word (paste `agy` there) is
// read for its whole time, and the job's own line, that it cannot work without the login, follows.
TEST(WorldWorkerJob, ThePanelsTerminalWordIsReadBeforeTheJobGivesUp) {
    WorldHarness h;
    FakeAgents agents;
    CLIWorkerSetup::invalidate(WorkerCLI::antigravity);
    World& w = h.world();
    h.placeOnGround();
    w.pet.bubble.reset();  // the start-up greeting said
    // With nothing on screen or in the queue, the first text recorded below must be the panel's
    // own, which said[0] relies on.
    w.pet.bubbleQueue.clear();
    const QString terminal = QStringLiteral("incolla `agy` nel Terminale e segui le istruzioni per attivarlo");
    AgyLogin::setGate([&w, terminal]() -> QCoro::Task<bool> {
        w.pet.showBubble(terminal, 6.0, false);
        co_return false;
    });
    NullChatTracer tracer;
    ASSERT_TRUE(typed(w, QStringLiteral("lavora agy: scrivi un file sito.html"), tracer));
    QStringList said;
    std::map<QString, int> frames;
    for (int i = 0; i < 20 * 60; ++i) {
        QCoreApplication::processEvents();
        if (w.pet.bubble) {
            if (said.isEmpty() || said.last() != w.pet.bubble->text) said << w.pet.bubble->text;
            // Counts the frames in which each text is on screen; 60 of them are one second of
            // world time.
            ++frames[w.pet.bubble->text];
        }
        h.clock.advance(1.0 / 60);
        w.step(1.0 / 60);
    }
    const bool ended = waitForJob(w);
    AgyLogin::setGate({});
    ASSERT_TRUE(ended);
    EXPECT_EQ(agents.runs(), 0);
    ASSERT_GE(said.size(), 2) << said.join(" | ").toStdString();
    EXPECT_EQ(said[0], terminal);
    // The gate asked for 6.0 s, which is 360 frames. Two are allowed for the edges of the
    // interval, so at least 358 must have shown it.
    EXPECT_GE(frames[terminal], 6 * 60 - 2);
    EXPECT_TRUE(said[1].startsWith(QStringLiteral("🔑 mi serve l'accesso a Antigravity per lavorare"))) << said[1].toStdString();
    // The job's own line is owed 8 s by the same count: 480 frames less two, so 478.
    EXPECT_GE(frames[said[1]], 8 * 60 - 2);
    EXPECT_EQ(lastPetLine(w), said[1]);
}

// An engine already known to be ready answers at once; "mi preparo…" is still read for its time,
// and the lines after it wait their turn.
TEST(WorldWorkerJob, AReadyEngineStillLetsMiPreparoBeRead) {
    WorldHarness h;
    FakeAgents agents;
    ASSERT_TRUE(CLIWorkerSetup::detect(WorkerCLI::claude, false).isReady());  // the cache, as after start-up
    // Held so that no result arrives during the frames below and cuts the two waiting lines short.
    agents.hold();
    World& w = h.world();
    h.placeOnGround();
    w.pet.bubble.reset();  // the start-up greeting said
    w.pet.bubbleQueue.clear();
    NullChatTracer tracer;
    ASSERT_TRUE(typed(w, QStringLiteral("lavora claude: scrivi un file ciao.txt"), tracer));
    const QString preparing = QStringLiteral("🛠️ Claude Code: mi preparo…");
    const QString working = QStringLiteral("🛠️ Claude Code: mi metto al lavoro…");
    const auto queued = [&w](const QString& text) {
        return std::any_of(w.pet.bubbleQueue.begin(), w.pet.bubbleQueue.end(),
                           [&](const SpeechBubble& b) { return b.text == text; });
    };
    // The job is past its readiness step before the first frame is drawn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return queued(working) || (w.pet.bubble && w.pet.bubble->text == working); }, 20000));
    QStringList said;
    std::map<QString, int> frames;
    // No events are pumped in this loop, unlike in the two tests above: the job stands still, and
    // the bubble on screen changes through world time alone. The 1500 frames leave room for both
    // lines, 14 s and 8 s, with 3 s to spare.
    for (int i = 0; i < 25 * 60; ++i) {
        if (w.pet.bubble) {
            if (said.isEmpty() || said.last() != w.pet.bubble->text) said << w.pet.bubble->text;
            ++frames[w.pet.bubble->text];
        }
        h.clock.advance(1.0 / 60);
        w.step(1.0 / 60);
    }
    agents.release();
    ASSERT_TRUE(waitForJob(w));
    ASSERT_GE(said.size(), 2) << said.join(" | ").toStdString();
    EXPECT_EQ(said[0].toStdString(), preparing.toStdString()) << said.join(" | ").toStdString();
    // 14 s are 840 frames, less two for the edges: at least 838, although the working line was
    // ready from the start.
    EXPECT_GE(frames[preparing], 14 * 60 - 2);
    EXPECT_EQ(said[1].toStdString(), working.toStdString()) << said.join(" | ").toStdString();
    EXPECT_GE(frames[working], 8 * 60 - 2);
}

TEST(WorldWorkerJob, TheOutcomeTakesThePlaceOfTheWaitingLinesAndAFailureNamesTheRealLogFolder) {
    WorldHarness h;
    FakeAgents agents;
    World& w = h.world();
    NullChatTracer tracer;
    // Counts the job's waiting lines both on screen and in the queue. One left in the queue would
    // surface after the result and claim that the job was still running.
    const auto waitingLeft = [&w] {
        QStringList left;
        if (w.pet.bubble) left << w.pet.bubble->text;
        for (const auto& b : w.pet.bubbleQueue) left << b.text;
        return left.filter(QRegularExpression(QStringLiteral("mi preparo|mi metto al lavoro|ci sto ancora"))).size();
    };
    // A quick job: its result shows at once, not after "mi preparo…" has run its 14 s.
    ASSERT_TRUE(typed(w, QStringLiteral("lavora claude: scrivi un file ciao.txt"), tracer));
    ASSERT_TRUE(waitForJob(w));
    ASSERT_TRUE(w.pet.bubble);
    EXPECT_EQ(w.pet.bubble->text, QStringLiteral("✅ fatto! ho salvato: ciao.txt"));
    EXPECT_EQ(waitingLeft(), 0);

    agents.mode("fail");
    // Leaving work drops the first job's session and folder, so the failing job starts without
    // them.
    ASSERT_TRUE(typed(w, QStringLiteral("basta lavoro"), tracer));
    ASSERT_TRUE(typed(w, QStringLiteral("lavora claude: scrivi un file rotto.txt"), tracer));
    ASSERT_TRUE(waitForJob(w));
    ASSERT_TRUE(w.pet.bubble);
    // The message writes "~/" in front, so the folder is taken relative to the home directory.
    // Building it from logDir ties the text to the folder really used.
    const QString logs = QDir::home().relativeFilePath(CLIWorker::logDir());
    EXPECT_EQ(w.pet.bubble->text, "⚠️ qualcosa è andato storto (dettagli nel log: ~/" + logs + "/)");
    EXPECT_TRUE(logs.endsWith("Tarbik/.worker-log"));
    EXPECT_FALSE(QDir(CLIWorker::logDir()).entryList({"*_claude_*.log"}).isEmpty()) << "the folder named holds the log";
    EXPECT_EQ(waitingLeft(), 0);
}

TEST(WorldWorkerJob, AChosenLocalModelTheServerLacksIsNeverSwappedInSilence) {
    WorldHarness h;
    FakeOllamaServer server;
    server.installed = {QStringLiteral("qwen2.5:7b")};
    h.home.defaults().setString("ollama.baseURL", server.baseUrl());
    // The server above does not list this model, so the first job has to fall back to the one that
    // is installed.
    h.home.defaults().setString("worker.model.ollama", "gemma4");
    World& w = h.world();
    w.lastTypedChat = QStringLiteral("lavora ollama: scrivi una poesia");
    NullChatTracer tracer;
    ASSERT_TRUE(WorkerChatStages::tryRoute(w, w.lastTypedChat, tracer));
    ASSERT_TRUE(waitForJob(w));
    const auto bodies = server.bodies("/api/chat");
    ASSERT_FALSE(bodies.empty());
    EXPECT_EQ(bodies.back()["model"], "qwen2.5:7b");
    // The fallback must be told in the chat by the pet, naming both the model that was chosen and
    // the one used instead.
    bool told = false;
    for (const auto& m : w.memory.chat)
        told |= !m.isUser && m.text == QStringLiteral("🦙 gemma4 non è ancora scaricato: per questo lavoro uso qwen2.5:7b");
    EXPECT_TRUE(told);

    // Once the server holds it (under its tagged name), the chosen model is the one used, silently.
    server.installed = {QStringLiteral("qwen2.5:7b"), QStringLiteral("gemma4:latest")};
    // The notice of the first job is still in the chat, so the search below starts at the lines
    // added by the second.
    const size_t before = w.memory.chat.size();
    ASSERT_TRUE(WorkerChatStages::tryRoute(w, w.lastTypedChat, tracer));
    ASSERT_TRUE(waitForJob(w));
    // Ollama takes a name without a tag as ":latest", so the stored "gemma4" has to match the
    // installed "gemma4:latest", and the request carries the full name.
    EXPECT_EQ(server.bodies("/api/chat").back()["model"], "gemma4:latest");
    for (size_t i = before; i < w.memory.chat.size(); ++i)
        EXPECT_FALSE(w.memory.chat[i].text.contains(QStringLiteral("non è ancora scaricato")));
}
