/*
 * Drives worker jobs from request to result: a job becomes a command line, a child process in its
 * own folder, a log and a list of produced files. Fake agents stand in for the real programs; the
 * mode set before a run decides how they behave, and their records are numbered by run, as in
 * "args.2". Further tests cover readiness, model choice, the login terminal and the installer.
 * Settings, cached logins and cached model lists outlive a single call, so tests invalidate or
 * reset them where an earlier answer would get in the way.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QCoro/QCoroTask>

#include "Brain/Ollama/OllamaBackend.h"
#include "Platform/ChildProcess.h"
#include "Services/Worker/AgyInstaller.h"
#include "Services/Worker/AgyLogin.h"
#include "Services/Worker/AgyLoginSession.h"
#include "Services/Worker/CLIWorker.h"
#include "Services/Worker/CLIWorkerSetup.h"
#include "Services/Worker/LiveLog.h"
#include "Services/Worker/WorkerModelCatalog.h"
#include "Services/Worker/WorkerReadiness.h"
#include "support/FakeAgents.h"
#include "support/FakeHttpServer.h"
#include "support/FakeOllamaServer.h"
#include "support/TempHome.h"

namespace {

// A file that cannot be opened reads as empty text, so checks that look for some content fail on a
// missing file without any extra test.
QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Sets only the engine and the prompt. Every other field keeps its default until the test changes
// it.
WorkerJob jobFor(WorkerCLI cli, const QString& prompt) {
    WorkerJob job;
    job.cli = cli;
    job.prompt = prompt;
    return job;
}

// The strings are taken by value because the coroutine may suspend, and references to the caller's
// temporaries could then dangle. The backend is a local of the coroutine, so it lives until the
// reply has come.
QCoro::Task<std::optional<QString>> cliWorkerTestGenerate(QString base, QString prompt) {
    OllamaBackend backend(QUrl(base + "/api/generate"), QStringLiteral("gemma4:latest"));
    const std::optional<QString> reply = co_await backend.generateChat(QStringLiteral("sys"), prompt, 100, 10);
    co_return reply;
}

// Collects progress messages. The callback holds a pointer to this object, so the object has to
// stay in place and outlive the run that uses it.
struct Progress {
    QStringList lines;
    CLIWorker::Progress fn() {
        return [this](const QString& s) { lines << s; };
    }
};

}  // namespace

TEST(CLIWorkerFolders, SlugsAndUniqueFolders) {
    // A run of unwanted characters becomes one hyphen: ": " gives one, and so does "é ". The final
    // "?" leaves none at the end.
    EXPECT_EQ(CLIWorker::slugify(QStringLiteral("Riassunto: Perché no?")), QStringLiteral("riassunto-perch-no"));
    EXPECT_EQ(CLIWorker::slugify(QStringLiteral("🙂 !!")), QString());
    // The plain e goes together with its combining accent, so a decomposed é is treated like the
    // composed one above. No hyphen is left at the start.
    EXPECT_EQ(CLIWorker::slugify(QString::fromUtf8("e\u0301 x")), QStringLiteral("x"));
    const QString cut = CLIWorker::slugify(QStringLiteral("abcdefghij abcdefghij abcdefghij abcdef xyz"));
    // Hyphens are trimmed before the cut, not after it. Three groups of ten letters with their
    // hyphens make 33, "abcdef" makes 39, and the next hyphen is the 40th character, so it stays.
    EXPECT_EQ(cut.size(), 40);
    EXPECT_TRUE(cut.endsWith(QLatin1Char('-')));

    QTemporaryDir parent;
    EXPECT_EQ(CLIWorker::uniqueDir(parent.path(), QStringLiteral("a")), parent.filePath("a"));
    QDir().mkdir(parent.filePath("a"));
    QDir().mkdir(parent.filePath("a-2"));
    // Numbering starts at 2 and takes the first free name: "a" and "a-2" exist, which leaves
    // "a-3". The function only picks the name, so the test makes the folders itself.
    EXPECT_EQ(CLIWorker::uniqueDir(parent.path(), QStringLiteral("a")), parent.filePath("a-3"));
    // With an empty name the first candidate is the parent folder itself, which exists, so the
    // suffix is added and the result is "-2".
    EXPECT_EQ(CLIWorker::uniqueDir(parent.path(), QString()), parent.path() + "/-2");
}

TEST(CLIWorkerArgs, EachEngineGetsItsCommandLine) {
    const QString d = QStringLiteral("/d");
    // No resume id means a new conversation, so the preamble is passed. The empty model name
    // leaves out the model flag.
    const QStringList claudeFree = CLIWorker::buildArgs(WorkerCLI::claude, QString(), "P", d, std::nullopt, QStringLiteral("S"), false);
    EXPECT_EQ(claudeFree, (QStringList{"-p", "P", "--output-format", "stream-json", "--verbose", "--include-partial-messages",
                                       "--add-dir", "/d", "--max-budget-usd", "1.00", "--permission-mode",
                                       "bypassPermissions", "--append-system-prompt", "S"}));
    // Restricted mode swaps the permission bypass for a list of allowed tools. As a resume id is
    // given, the preamble is left out even though the caller passed one.
    const QStringList claudeRestricted =
        CLIWorker::buildArgs(WorkerCLI::claude, "opus", "P", d, QStringLiteral("sid"), QStringLiteral("S"), true);
    EXPECT_TRUE(claudeRestricted.contains("--allowedTools"));
    EXPECT_FALSE(claudeRestricted.contains("bypassPermissions"));
    EXPECT_EQ(claudeRestricted.mid(claudeRestricted.indexOf("--resume"), 2), (QStringList{"--resume", "sid"}));
    EXPECT_FALSE(claudeRestricted.contains("--append-system-prompt"));
    EXPECT_EQ(claudeRestricted.mid(claudeRestricted.size() - 2), (QStringList{"--model", "opus"}));
    // A resume id given but empty adds neither the resume nor the preamble.
    const QStringList emptyResume = CLIWorker::buildArgs(WorkerCLI::claude, QString(), "P", d, QString(), QStringLiteral("S"), false);
    EXPECT_FALSE(emptyResume.contains("--resume"));
    EXPECT_FALSE(emptyResume.contains("--append-system-prompt"));

    // For gemini the preamble is put before the prompt with a blank line between them. The resume
    // id adds no flag here and does not hold the preamble back.
    EXPECT_EQ(CLIWorker::buildArgs(WorkerCLI::gemini, QString(), "P", d, QStringLiteral("r"), QStringLiteral("S"), false),
              (QStringList{"-p", "S\n\nP", "--output-format", "stream-json", "--approval-mode", "yolo", "--skip-trust"}));
    EXPECT_EQ(CLIWorker::buildArgs(WorkerCLI::antigravity, "M", "P", d, std::nullopt, QStringLiteral("S"), false),
              (QStringList{"-p", "S\n\nP", "--dangerously-skip-permissions", "--print-timeout", "590s", "--model", "M"}));
    // With a conversation to continue, the prompt goes alone. Compare the case above, where a new
    // conversation gets "S", a blank line and then "P".
    EXPECT_EQ(CLIWorker::buildArgs(WorkerCLI::antigravity, QString(), "P", d, QStringLiteral("c1"), QStringLiteral("S"), false),
              (QStringList{"-p", "P", "--dangerously-skip-permissions", "--print-timeout", "590s", "--conversation", "c1"}));
    // agy's file-only mode: its terminal sandbox.
    EXPECT_EQ(CLIWorker::buildArgs(WorkerCLI::antigravity, QString(), "P", d, std::nullopt, std::nullopt, true),
              (QStringList{"-p", "P", "--dangerously-skip-permissions", "--print-timeout", "590s", "--sandbox"}));
    // Ollama has no command line to build, so the list is empty. Its jobs go through runLocal,
    // tested further down.
    EXPECT_TRUE(CLIWorker::buildArgs(WorkerCLI::ollama, "M", "P", d, std::nullopt, std::nullopt, false).isEmpty());
}

TEST(WorkerReadiness, EnginesTextsAndLoginMarkers) {
    EXPECT_EQ(WorkerCLIs::offered(), (std::vector<WorkerCLI>{WorkerCLI::claude, WorkerCLI::antigravity, WorkerCLI::ollama}));
    // Gemini can still be read from its raw value although it is not among the offered engines.
    // The raw value is not always the program name: "agy" is not recognised.
    EXPECT_EQ(WorkerCLIs::fromRaw("gemini"), WorkerCLI::gemini);
    EXPECT_EQ(WorkerCLIs::fromRaw("agy"), std::nullopt);
    EXPECT_EQ(CLIWorkerSetup::guidance(WorkerCLI::ollama, WorkerReadiness::notLoggedIn("ollama")),
              QStringLiteral("🔑 Ollama (locale) installato ma non loggato — scarica un modello: `ollama pull qwen2.5:1.5b` "
                             "(per documenti meglio un 7-8B)"));
    // The key matches whatever its letter case and spacing. Text with no such key gives no value,
    // which differs from a clear "not logged in".
    EXPECT_EQ(CLIWorkerSetup::claudeLoginMarker(QStringLiteral("{\"LoggedIn\": true}")), true);
    EXPECT_EQ(CLIWorkerSetup::claudeLoginMarker(QStringLiteral("{\"loggedIn\":false}")), false);
    EXPECT_EQ(CLIWorkerSetup::claudeLoginMarker(QStringLiteral("Claude Code 1.0")), std::nullopt);
    // Never a download piped into a shell by the pet itself: the hint is only shown.
    EXPECT_TRUE(CLIWorkerSetup::guidance(WorkerCLI::antigravity, WorkerReadiness::notInstalled()).startsWith("❌ Antigravity (agy)"));
}

TEST(WorkerReadiness, DetectFindsFakesRemembersLoginsAndNoticesMissingNode) {
    TempHome home;
    FakeAgents agents;
    double now = 1000;
    // The clock reads the local variable by reference, so adding to it moves time for the
    // readiness cache without waiting.
    CLIWorkerSetup::setReadinessClockForTests([&now] { return now; });
    // Drops any login remembered from an earlier test in the same process, so the first detection
    // really has to ask.
    CLIWorkerSetup::invalidate(WorkerCLI::claude);
    EXPECT_EQ(CLIWorkerSetup::detect(WorkerCLI::claude, true), WorkerReadiness::ready(agents.path("claude")));
    const int probes = agents.questions();
    EXPECT_GE(probes, 1);
    // The login was remembered at 1000. At 1899 it still holds; one second later its age reaches
    // 900 and the agent is asked again.
    now += 899;
    EXPECT_TRUE(CLIWorkerSetup::detect(WorkerCLI::claude, true).isReady());
    EXPECT_EQ(agents.questions(), probes);  // answered from the cache
    now += 1;
    EXPECT_TRUE(CLIWorkerSetup::detect(WorkerCLI::claude, true).isReady());
    EXPECT_GT(agents.questions(), probes);  // 900 s later it asks again
    agents.remove("node");
    // A node installed on the machine would still be found after the fake is removed, so the check
    // applies only when there is none.
    if (!CLIWorkerSetup::findBinary("node"))
        EXPECT_EQ(CLIWorkerSetup::detect(WorkerCLI::claude, true), WorkerReadiness::needsNode(agents.path("claude")));
    // Gemini judges its login from its files: two bytes of accounts are not a login.
    QDir().mkpath(home.path() + "/.gemini");
    QFile accounts(home.path() + "/.gemini/google_accounts.json");
    ASSERT_TRUE(accounts.open(QIODevice::WriteOnly));
    accounts.write("{}");
    accounts.close();
    EXPECT_EQ(CLIWorkerSetup::detect(WorkerCLI::gemini, false).kind, WorkerReadiness::Kind::notLoggedIn);
    QFile creds(home.path() + "/.gemini/oauth_creds.json");
    // Opened and closed without writing, so the file is empty. For this file, being there is
    // enough to count as a login.
    ASSERT_TRUE(creds.open(QIODevice::WriteOnly));
    creds.close();
    EXPECT_TRUE(CLIWorkerSetup::detect(WorkerCLI::gemini, false).isReady());
    // The clock refers to a local variable of this test, so it has to be taken out before that
    // variable goes away.
    CLIWorkerSetup::setReadinessClockForTests({});
}

TEST(CLIWorkerRun, ClaudeJobWritesItsFileAndContinuesTheSameConversation) {
    TempHome home;
    FakeAgents agents;
    Progress progress;
    WorkerJob job = jobFor(WorkerCLI::claude, QStringLiteral("scrivi un file ciao.txt"));
    job.systemPreamble = QStringLiteral("Sei Tarbik");
    const auto first = CLIWorker::runBlocking(job, progress.fn());
    // An empty result means that the job never ran. A job that ran and went wrong still has a
    // result, with its exit code or time-out flag.
    ASSERT_TRUE(first);
    EXPECT_EQ(first->exitCode, 0);
    EXPECT_FALSE(first->timedOut);
    ASSERT_EQ(first->producedFiles.size(), 1);
    EXPECT_EQ(QFileInfo(first->producedFiles[0]).fileName(), QStringLiteral("ciao.txt"));
    // Only the start of the folder name is compared, since more may follow the slug. The dot in
    // "ciao.txt" has become a hyphen.
    EXPECT_TRUE(first->jobDir.startsWith(CLIWorker::workerDir() + "/scrivi-un-file-ciao-txt"));
    EXPECT_EQ(first->finalText, QStringLiteral("Fatto: ho scritto ciao.txt."));
    ASSERT_TRUE(first->sessionId);
    EXPECT_TRUE(progress.lines.contains(QStringLiteral("🔧 Write")));
    const QString log = readAll(first->logURL);
    EXPECT_TRUE(log.contains("== WORKER Claude Code · model=(default) =="));
    EXPECT_TRUE(log.contains("FILE PRODOTTI: ciao.txt"));
    EXPECT_TRUE(log.contains("EXIT: 0 (timedOut=false)"));
    EXPECT_TRUE(agents.args(1).contains("--append-system-prompt"));
    EXPECT_TRUE(agents.readLog("cwd.1").trimmed() == first->jobDir);
    const QString env = agents.readLog("args.1");
    EXPECT_TRUE(env.contains("bypassPermissions"));

    // The follow-up: same folder, same conversation, nothing old reported again.
    WorkerJob again = jobFor(WorkerCLI::claude, QStringLiteral("ora in nota.md"));
    // The folder and the session id are set separately: one decides where the files go, the other
    // which conversation goes on.
    again.reuseDir = first->jobDir;
    again.resumeSessionId = first->sessionId;
    const auto second = CLIWorker::runBlocking(again, progress.fn());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->jobDir, first->jobDir);
    const QStringList args = agents.args(2);
    EXPECT_EQ(args.mid(args.indexOf("--resume"), 2), (QStringList{"--resume", *first->sessionId}));
    // The count is one because files from the first run are not reported again, although the
    // folder is the same.
    ASSERT_EQ(second->producedFiles.size(), 1);
    EXPECT_EQ(QFileInfo(second->producedFiles[0]).fileName(), QStringLiteral("nota.md"));
    EXPECT_EQ(second->sessionId, first->sessionId);
}

TEST(CLIWorkerRun, TwoJobsInOneSecondNeverShareAFolderOrALog) {
    TempHome home;
    FakeAgents agents;
    const auto a = CLIWorker::runBlocking(jobFor(WorkerCLI::claude, "stesso lavoro"), {});
    const auto b = CLIWorker::runBlocking(jobFor(WorkerCLI::claude, "stesso lavoro"), {});
    const auto c = CLIWorker::runBlocking(jobFor(WorkerCLI::claude, "stesso lavoro"), {});
    ASSERT_TRUE(a && b && c);
    // Equal prompts give equal slugs, so only the naming can keep the jobs apart. A set drops
    // duplicates, so a size of three means that no two paths are the same.
    EXPECT_EQ(QSet<QString>({a->jobDir, b->jobDir, c->jobDir}).size(), 3);
    EXPECT_EQ(QSet<QString>({a->logURL, b->logURL, c->logURL}).size(), 3);
    // The first log still has its final text after two more jobs, so neither of them has
    // overwritten it.
    EXPECT_TRUE(readAll(a->logURL).contains("FINAL: "));
}

TEST(CLIWorkerRun, RestrictedJobsRunOnlyOnEnginesWithAFileOnlyMode) {
    TempHome home;
    FakeAgents agents;
    Progress progress;
    WorkerJob job = jobFor(WorkerCLI::gemini, QStringLiteral("x"));
    job.restricted = true;
    // The refusal comes before anything is started: there is no result, one message to the user,
    // no agent run and nothing in the worker folder.
    EXPECT_FALSE(CLIWorker::runBlocking(job, progress.fn()));
    EXPECT_EQ(progress.lines, QStringList{"⚠️ questo lavoro richiede permessi granulari: posso farlo solo con Claude Code"});
    EXPECT_EQ(agents.runs(), 0);
    EXPECT_TRUE(CLIWorker::dirFiles(CLIWorker::workerDir()).isEmpty());

    // agy runs it in its sandbox, inside the job folder.
    job = jobFor(WorkerCLI::antigravity, QStringLiteral("scrivi nota.md"));
    // The job was replaced by a new one just above, so the restriction has to be set again.
    job.restricted = true;
    const auto result = CLIWorker::runBlocking(job, {});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->exitCode, 0);
    ASSERT_EQ(agents.runs(), 1);
    EXPECT_TRUE(agents.args(1).contains("--sandbox"));
    EXPECT_EQ(agents.readLog("cwd.1").trimmed(), result->jobDir);
    ASSERT_EQ(result->producedFiles.size(), 1);
    EXPECT_EQ(QFileInfo(result->producedFiles[0]).fileName(), QStringLiteral("nota.md"));
}

TEST(CLIWorkerRun, MissingProgramIsReportedAndLogged) {
    TempHome home;
    FakeAgents agents;
    agents.remove("gemini");
    if (CLIWorkerSetup::findBinary("gemini")) GTEST_SKIP() << "a real gemini is installed";
    Progress progress;
    // With no program to run there is no result, yet one log file is written, so the failure can
    // be looked up later.
    EXPECT_FALSE(CLIWorker::runBlocking(jobFor(WorkerCLI::gemini, "x"), progress.fn()));
    EXPECT_EQ(progress.lines, QStringList{"⚠️ Gemini CLI non trovato"});
    const QStringList logs = CLIWorker::dirFiles(CLIWorker::logDir());
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(readAll(CLIWorker::logDir() + "/" + logs[0]).contains("ERRORE: binario gemini non trovato"));
}

TEST(CLIWorkerRun, StallWatchdogEndsTheWholeTreeAndSavesNothing) {
    TempHome home;
    FakeAgents agents;
    agents.mode("silent");
    WorkerJob job = jobFor(WorkerCLI::claude, QStringLiteral("resta zitto"));
    // Shortens the wait for the first output to one second, so that a silent agent trips the
    // watchdog quickly.
    job.firstOutputSeconds = 1;
    const auto result = CLIWorker::runBlocking(job, {});
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->timedOut);
    EXPECT_TRUE(result->producedFiles.isEmpty());
    EXPECT_TRUE(readAll(result->logURL).contains("WATCHDOG: nessun output iniziale entro 1s (stallo avvio) — ammazzo"));
    const qint64 child = agents.readLog("pid.1").trimmed().toLongLong();
    const qint64 grandchild = agents.readLog("grandchild").trimmed().toLongLong();
    ASSERT_GT(grandchild, 0);
    // The agent itself must be gone as soon as the call returns. Its own child gets a grace period
    // below because it may take a moment to vanish.
    EXPECT_FALSE(ChildProcess::isAlive(child));
    // Killed already; the kernel may take a moment to tear it down.
    QElapsedTimer t;
    t.start();
    while (ChildProcess::isAlive(grandchild) && t.elapsed() < 2000) QThread::msleep(10);
    EXPECT_FALSE(ChildProcess::isAlive(grandchild));
    // A stalled run has no real answer, so no automatic "risposta_" file may appear in its folder.
    for (const QString& name : CLIWorker::dirFiles(result->jobDir)) EXPECT_FALSE(name.startsWith("risposta_"));
}

TEST(CLIWorkerRun, WhatTheAgentLeftRunningEndsWithItsJob) {
    TempHome home;
    FakeAgents agents;
    agents.mode("detach");
    const auto result = CLIWorker::runBlocking(jobFor(WorkerCLI::claude, QStringLiteral("avvia e chiudi")), {});
    ASSERT_TRUE(result);
    // The agent ended normally with status 0, so it is not the watchdog that removes the process
    // left behind. The clean-up has to follow a normal end too.
    EXPECT_EQ(result->exitCode, 0);
    EXPECT_FALSE(result->timedOut);
    const qint64 grandchild = agents.readLog("grandchild").trimmed().toLongLong();
    ASSERT_GT(grandchild, 0);
    QElapsedTimer t;
    t.start();
    while (ChildProcess::isAlive(grandchild) && t.elapsed() < 2000) QThread::msleep(10);
    EXPECT_FALSE(ChildProcess::isAlive(grandchild));
}

TEST(CLIWorkerRun, AHugeLineOrAFloodOfLinesLeavesABoundedLogAndTheAnswer) {
    TempHome home;
    FakeAgents agents;
    // The agent inherits this variable from the test process. It is unset after the loop so that
    // later agents do not inherit it.
    qputenv("FAKE_AGENT_BYTES", "20000000");
    // The two modes reach the size limit in different ways: one line that is far too long is cut
    // inside, while too many lines lose some of their number. Each cut leaves its own notice in
    // the log.
    for (const char* mode : {"hugeline", "chatty"}) {
        SCOPED_TRACE(mode);
        agents.mode(mode);
        const auto result = CLIWorker::runBlocking(jobFor(WorkerCLI::claude, QStringLiteral("scrivi ciao.txt")), {});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->exitCode, 0);
        EXPECT_EQ(result->finalText, QStringLiteral("Fatto: ho scritto ciao.txt."));
        // The log keeps a head and a tail of limited size. The extra 1024 bytes leave room for
        // what is written around them, against some 20 million bytes of output.
        EXPECT_LT(QFileInfo(result->logURL).size(), LiveLog::kDefaultHeadBytes + LiveLog::kDefaultTailBytes + 1024);
        const QString log = readAll(result->logURL);
        EXPECT_TRUE(log.contains("== WORKER Claude Code"));
        // The heading above comes from the start of the log and the final text from its end, so
        // both must survive the cut.
        EXPECT_TRUE(log.contains("FINAL: Fatto: ho scritto ciao.txt."));
        if (QByteArray(mode) == "hugeline") EXPECT_TRUE(log.contains("…[riga troppo lunga: tagliati "));
        else EXPECT_TRUE(log.contains("… [log troppo lungo: omesse "));
    }
    qunsetenv("FAKE_AGENT_BYTES");
}

// The grandchild of an agent that started it in a session of its own (setsid): it has left the
// job's process group, and its parent may be long gone.
TEST(CLIWorkerRun, AHelperInASessionOfItsOwnEndsWithTheJobAndOnCancel) {
    TempHome home;
    FakeAgents agents;
    // Waits up to three seconds for a process to disappear and tells whether it did.
    const auto gone = [](qint64 pid) {
        QElapsedTimer t;
        t.start();
        while (ChildProcess::isAlive(pid) && t.elapsed() < 3000) QThread::msleep(10);
        return !ChildProcess::isAlive(pid);
    };
    agents.mode("escape");
    const auto ended = CLIWorker::runBlocking(jobFor(WorkerCLI::claude, QStringLiteral("avvia e chiudi")), {});
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->exitCode, 0);
    EXPECT_FALSE(ended->timedOut);
    const qint64 first = agents.readLog("grandchild").trimmed().toLongLong();
    ASSERT_GT(first, 0);
    EXPECT_TRUE(gone(first));

    // A job still at work when it is cancelled (the pet quitting).
    agents.mode("escape-stay");
    // Removes the process number left by the first run. The waiting loop below would otherwise
    // take it for the new one and go on too early.
    QFile::remove(QDir(agents.log()).filePath("grandchild"));
    std::optional<WorkerResult> cancelled;
    // The call blocks until its job ends, so it needs a thread of its own while this one cancels.
    // The result is read only after the thread has been waited for, so the two never touch it at
    // once.
    QThread* runner = QThread::create([&] { cancelled = CLIWorker::runBlocking(jobFor(WorkerCLI::claude, "resta"), {}); });
    runner->start();
    QElapsedTimer t;
    t.start();
    while (agents.readLog("grandchild").trimmed().isEmpty() && t.elapsed() < 10000) QThread::msleep(20);
    const qint64 second = agents.readLog("grandchild").trimmed().toLongLong();
    ASSERT_GT(second, 0);
    // Shows that the helper is running before the cancel, so its end afterwards is due to the
    // cancel.
    EXPECT_TRUE(ChildProcess::isAlive(second));
    CLIWorker::cancelAll();
    ASSERT_TRUE(runner->wait(10000));
    delete runner;
    ASSERT_TRUE(cancelled);
    // A cancelled job still returns a result, and it is marked as timed out.
    EXPECT_TRUE(cancelled->timedOut);
    EXPECT_TRUE(gone(second));
    EXPECT_FALSE(ChildProcess::isAlive(agents.readLog("pid.2").trimmed().toLongLong()));
}

TEST(CLIWorkerRun, InactivityAfterFirstOutputIsAStallToo) {
    TempHome home;
    FakeAgents agents;
    agents.mode("stall");
    WorkerJob job = jobFor(WorkerCLI::claude, QStringLiteral("inizia e poi tace"));
    // The limit for the first output is set far away, so only the one-second limit on silence
    // after it can end this job.
    job.firstOutputSeconds = 100;
    job.inactivitySeconds = 1;
    const auto result = CLIWorker::runBlocking(job, {});
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->timedOut);
    EXPECT_TRUE(readAll(result->logURL).contains("WATCHDOG: nessun output da 1s (stallo) — ammazzo"));
}

TEST(CLIWorkerRun, AgyRefusingTheModelIsRetriedOnceWithTheAutomaticOne) {
    TempHome home;
    FakeAgents agents;
    agents.mode("refuse");
    // The same name is stored as the user's choice and given to the job, so the test can see both
    // being dropped after the refusal.
    home.defaults().setString("worker.model.antigravity", "Gemini 3.5 Flash (Medium)");
    Progress progress;
    WorkerJob job = jobFor(WorkerCLI::antigravity, QStringLiteral("fai un sito"));
    job.model = QStringLiteral("Gemini 3.5 Flash (Medium)");
    const auto result = CLIWorker::runBlocking(job, progress.fn());
    ASSERT_TRUE(result);
    // One refused run and one retry make two. The retry carries no model flag, so agy chooses for
    // itself.
    EXPECT_EQ(agents.runs(), 2);
    EXPECT_FALSE(agents.args(2).contains("--model"));
    EXPECT_EQ(result->exitCode, 0);
    // The stored choice is removed as well, or the next job would meet the same refusal.
    EXPECT_FALSE(home.defaults().contains("worker.model.antigravity"));
    EXPECT_TRUE(progress.lines.contains("il modello Gemini 3.5 Flash (Medium) non c'è più: uso quello automatico"));
    // Each attempt writes its own log, so the refused one stays readable.
    EXPECT_EQ(CLIWorker::dirFiles(CLIWorker::logDir()).size(), 2);
    // agy keeps its conversations as folders: the newest names the session.
    EXPECT_TRUE(result->sessionId && result->sessionId->startsWith("conv-"));
}

TEST(CLIWorkerRun, LongAnswerWithoutFilesIsSavedAsMarkdown) {
    TempHome home;
    FakeAgents agents;
    agents.mode("long");
    const auto result = CLIWorker::runBlocking(jobFor(WorkerCLI::claude, QStringLiteral("parlami del caffè")), {});
    ASSERT_TRUE(result);
    // The agent wrote no file, so the single product is the answer itself, saved with exactly the
    // text of the result.
    ASSERT_EQ(result->producedFiles.size(), 1);
    const QString name = QFileInfo(result->producedFiles[0]).fileName();
    EXPECT_TRUE(name.startsWith("risposta_") && name.endsWith(".md"));
    EXPECT_EQ(readAll(result->producedFiles[0]), result->finalText);
    EXPECT_TRUE(readAll(result->logURL).contains("AUTO-SAVE: risposta testuale → " + name));
}

TEST(CLIWorkerRun, InputsAreCopiedButNeverProduced) {
    TempHome home;
    FakeAgents agents;
    QTemporaryDir src;
    QFile in(src.filePath("tesi.txt"));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write("testo");
    in.close();
    WorkerJob job = jobFor(WorkerCLI::claude, QStringLiteral("leggi tesi.txt e scrivi sintesi.md"));
    // The input is copied into the job folder, where the agent can read it by its bare name.
    job.inputFiles = {in.fileName()};
    const auto result = CLIWorker::runBlocking(job, {});
    ASSERT_TRUE(result);
    EXPECT_TRUE(QFile::exists(result->jobDir + "/tesi.txt"));
    QStringList names;
    for (const QString& p : result->producedFiles) names << QFileInfo(p).fileName();
    // Two files are in the folder at the end, but the copied input was there before the agent ran,
    // so only the new one counts as produced.
    EXPECT_EQ(names, QStringList{"sintesi.md"});
    EXPECT_TRUE(readAll(result->logURL).contains("input: tesi.txt"));
}

TEST(CLIWorkerLocal, ReplyBecomesTheProductThroughTheLocalServer) {
    TempHome home;
    FakeOllamaServer server;
    server.chatReply = QStringLiteral("Una risposta locale abbastanza lunga da meritare un file suo.");
    const QString base = server.baseUrl();
    // This lambda is not a coroutine itself: it passes its own copy of the address to one. Nothing
    // captured here is needed once that coroutine has suspended.
    CLIWorker::Generate generate = [base](QString prompt) { return cliWorkerTestGenerate(base, std::move(prompt)); };
    const WorkerResult r = QCoro::waitFor(CLIWorker::runLocal("gemma4:latest", "scrivi", std::nullopt, std::nullopt, {},
                                                              std::nullopt, generate));
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.producedFiles.size(), 1);
    EXPECT_EQ(readAll(r.producedFiles[0]), server.chatReply);
    EXPECT_TRUE(readAll(r.logURL).contains("== WORKER Locale (Ollama) · model=gemma4:latest =="));

    // Too short to deserve a file, so the answer comes back only as text and the list of products
    // stays empty.
    server.chatReply = QStringLiteral("corta");
    const WorkerResult shortOne =
        QCoro::waitFor(CLIWorker::runLocal("m", "scrivi", std::nullopt, std::nullopt, {}, std::nullopt, generate));
    EXPECT_TRUE(shortOne.producedFiles.isEmpty());
    EXPECT_EQ(shortOne.finalText, QStringLiteral("corta"));
    // With no generator there is no reply. The job still gives a result, with exit code 1 and a
    // fixed text in place of the answer.
    const WorkerResult none =
        QCoro::waitFor(CLIWorker::runLocal("m", "scrivi", std::nullopt, std::nullopt, {}, std::nullopt, {}));
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.finalText, QStringLiteral("(nessun testo generato; il modello locale non ha risposto)"));
}

TEST(AgySettings, SelectsThePersonalLoginAndKeepsEverythingElse) {
    TempHome home;
    const QString path = home.path() + "/.gemini/settings.json";
    // The return value is an error message, so no value means success. Here the settings file is
    // created from nothing.
    EXPECT_EQ(AgySettings::ensureOAuthPersonal(), std::nullopt);
    EXPECT_EQ(QJsonDocument::fromJson(readAll(path).toUtf8())["security"]["auth"]["selectedType"].toString(),
              QStringLiteral("oauth-personal"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Gives the settings a neighbour at each level: "theme" at the top, "x" under security and "y"
    // beside the login type. Replacing a whole object instead of one value would lose some of
    // them.
    f.write(R"({"theme":"dark","security":{"x":1,"auth":{"selectedType":"api-key","y":2}}})");
    f.close();
    EXPECT_EQ(AgySettings::ensureOAuthPersonal(), std::nullopt);
    const QJsonObject root = QJsonDocument::fromJson(readAll(path).toUtf8()).object();
    EXPECT_EQ(root["theme"].toString(), QStringLiteral("dark"));
    EXPECT_EQ(root["security"]["x"].toInt(), 1);
    EXPECT_EQ(root["security"]["auth"]["y"].toInt(), 2);
    EXPECT_EQ(root["security"]["auth"]["selectedType"].toString(), QStringLiteral("oauth-personal"));
    // A file we cannot understand is left as it is, with a message.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("{ rotto");
    f.close();
    EXPECT_TRUE(AgySettings::ensureOAuthPersonal().has_value());
    EXPECT_EQ(readAll(path), QStringLiteral("{ rotto"));
}

TEST(WorkerModelCatalog, MenusFollowWhatIsKnown) {
    TempHome home;
    home.defaults().setStringList("worker.models.antigravity", {"A", "B"});
    const auto agy = WorkerModelCatalog::options(WorkerCLI::antigravity);
    // Two stored names make three entries, because the automatic choice comes first. Its value is
    // the empty string.
    ASSERT_EQ(agy.size(), 3u);
    EXPECT_TRUE(agy[0].second.isEmpty());
    EXPECT_EQ(agy[2], (WorkerModelCatalog::Option{"B", "B"}));
    EXPECT_TRUE(WorkerModelCatalog::options(WorkerCLI::gemini).empty());
    // For claude the automatic choice comes last instead of first.
    EXPECT_EQ(WorkerModelCatalog::options(WorkerCLI::claude).back().second, QString());
}

TEST(WorkerModelCatalog, ResolvesPinsAsTheEnginesWouldRunThem) {
    using WorkerModelCatalog::resolve;
    const QStringList known{"Gemini 3.8 Flash (Medium)", "Claude Sonnet 5.5 (High)"};
    struct Case {
        WorkerCLI cli;
        std::optional<QString> pin;
        QStringList installed;
        QString expected;
    };
    // No pin and an empty pin differ for claude: the first gives "sonnet", the second stays
    // automatic. For ollama an installed pin wins, then an installed gemma4, then another
    // installed model, and with nothing installed the plain name "gemma4". So a missing
    // "llama3:8b" gives "gemma4:latest" although "qwen2.5:7b" is listed first.
    const std::vector<Case> cases{
        {WorkerCLI::antigravity, std::nullopt, {}, ""},
        {WorkerCLI::antigravity, "Gemini 3.5 Flash (Medium)", {}, ""},  // retired: automatic
        {WorkerCLI::antigravity, "Claude Sonnet 5.5 (High)", {}, "Claude Sonnet 5.5 (High)"},
        {WorkerCLI::claude, std::nullopt, {}, "sonnet"},
        {WorkerCLI::claude, "", {}, ""},  // "Automatico" stays automatic
        {WorkerCLI::claude, "claude-opus-4", {}, "claude-opus-4"},
        {WorkerCLI::ollama, "qwen2.5:7b", {"gemma4", "qwen2.5:7b"}, "qwen2.5:7b"},
        {WorkerCLI::ollama, "llama3:8b", {"qwen2.5:7b", "gemma4:latest"}, "gemma4:latest"},
        {WorkerCLI::ollama, std::nullopt, {"qwen2.5:7b"}, "qwen2.5:7b"},
        {WorkerCLI::ollama, std::nullopt, {}, "gemma4"},
        // The server lists a name without a tag as ":latest": the pin is installed all the same.
        {WorkerCLI::ollama, "qwen2.5", {"gemma4:latest", "qwen2.5:latest"}, "qwen2.5:latest"},
        {WorkerCLI::ollama, "gemma4", {"qwen2.5:7b", "gemma4:latest"}, "gemma4:latest"},
        // …but a name is not a prefix of another model's.
        {WorkerCLI::ollama, "qwen", {"qwen2.5:7b", "gemma4:latest"}, "gemma4:latest"},
    };
    // The list of known models is passed for antigravity only; the other engines get an empty one.
    for (const Case& c : cases)
        EXPECT_EQ(resolve(c.cli, c.pin, c.cli == WorkerCLI::antigravity ? known : QStringList(), c.installed), c.expected)
            << WorkerCLIs::rawValue(c.cli).toStdString() << " " << c.pin.value_or("(none)").toStdString();
    // With an empty list there is no way to tell that a name is retired, so the pin passes
    // unchanged.
    EXPECT_EQ(resolve(WorkerCLI::antigravity, "Qualsiasi", {}, {}), "Qualsiasi");  // list never read

    TempHome home;
    // This cache belongs to the backend class and not to one object, so it is emptied again at the
    // end of the test.
    OllamaBackend::setCachedInstalledModels({"gemma4:latest"});
    EXPECT_EQ(WorkerModelCatalog::options(WorkerCLI::ollama),
              (std::vector<WorkerModelCatalog::Option>{{"gemma4:latest (installato)", "gemma4:latest"}}));
    // Without gemma4 among the installed models, the menu adds it as a download. The labels are
    // for reading only; the second string of each pair is the name that gets used.
    OllamaBackend::setCachedInstalledModels({"qwen2.5:0.5b"});
    EXPECT_EQ(WorkerModelCatalog::options(WorkerCLI::ollama),
              (std::vector<WorkerModelCatalog::Option>{{"qwen2.5 0.5b (installato)", "qwen2.5:0.5b"},
                                                      {"⬇️ gemma4 — consigliato, da scaricare", "gemma4"}}));
    OllamaBackend::setCachedInstalledModels({});
}

TEST(AgyLoginSession, CodeTypedInTheTerminalEndsInAProvenLogin) {
    TempHome home;
    FakeAgents agents;
    agents.mode("login");
    std::optional<AgyLoginSession::Outcome> outcome;
    // The outcome is declared before the session, so it is destroyed after it and the callback
    // never writes to a dead variable.
    auto session = std::make_unique<AgyLoginSession>([&outcome](AgyLoginSession::Outcome o) { outcome = o; });
    ASSERT_TRUE(session->start(agents.path("agy")));
    QElapsedTimer t;
    // The session works through the event loop, so the waits process events instead of sleeping.
    // One timer serves them all: the limits of 10, 15 and 20 seconds count from here and do not
    // add up.
    t.start();
    while (!session->authURL() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(session->authURL());
    // The colour code after the address is not part of it.
    EXPECT_EQ(*session->authURL(),
              QStringLiteral("https://accounts.google.com/o/oauth2/auth?client_id=fake&redirect_uri=urn%3Aietf&scope=email"));
    // The spaces and the newline around the code are removed before agy gets it, as the saved
    // "4/abc-123" shows.
    session->submitCode(QStringLiteral("  4/abc-123 \n"));
    while (!outcome && t.elapsed() < 15000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->success);
    EXPECT_EQ(readAll(home.path() + "/.gemini/oauth_creds.json"), QStringLiteral("{\"refresh_token\":\"4/abc-123\"}"));
    // A successful login is remembered as proven, so the strict check has a recent answer to rely
    // on.
    EXPECT_TRUE(CLIWorkerSetup::agyStrictRecentlyLoggedIn());
    // agy and what it left running end with the attempt; a later cancel changes nothing.
    const qint64 grandchild = agents.readLog("grandchild").trimmed().toLongLong();
    ASSERT_GT(grandchild, 0);
    while (ChildProcess::isAlive(grandchild) && t.elapsed() < 20000) QThread::msleep(10);
    EXPECT_FALSE(ChildProcess::isAlive(grandchild));
    // The outcome is already reported. A cancel that reported again would overwrite the success
    // checked below.
    session->cancel();
    QCoreApplication::processEvents();
    EXPECT_TRUE(outcome->success);
    // The settings file selects the personal login before every attempt.
    EXPECT_TRUE(readAll(home.path() + "/.gemini/settings.json").contains("oauth-personal"));
}

TEST(AgyLoginSession, CancelKillsAgyAndReportsOnce) {
    TempHome home;
    FakeAgents agents;
    agents.mode("login");
    int reports = 0;
    QString message;
    auto session = std::make_unique<AgyLoginSession>([&](AgyLoginSession::Outcome o) {
        ++reports;
        message = o.message;
    });
    ASSERT_TRUE(session->start(agents.path("agy")));
    session->cancel();
    session->cancel();
    // A report may come through the event loop. Running it twice gives a second, unwanted report
    // the chance to be counted.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(message, QStringLiteral("annullato"));
    // A cancelled attempt proves nothing, so no login is remembered.
    EXPECT_FALSE(CLIWorkerSetup::agyStrictRecentlyLoggedIn());
}

TEST(AgyInstaller, TheScriptIsSavedForTheUserToSeeAndRunOnlyAfterwards) {
    TempHome home;
    FakeAgents agents;
    agents.remove("agy");
    if (CLIWorkerSetup::findBinary("agy")) GTEST_SKIP() << "a real agy is installed";
    FakeHttpServer server;
    // The script installs a tiny agy that prints its first argument. The single quotes keep "$1"
    // as plain text while the script runs, so it is filled in only when agy itself is called.
    const QByteArray script = "#!/bin/bash\necho installo agy\nmkdir -p \"$HOME/.local/bin\"\n"
                              "printf '#!/bin/sh\\necho installato: $1\\n' > \"$HOME/.local/bin/agy\"\n"
                              "chmod +x \"$HOME/.local/bin/agy\"\n";
    server.setHandler([&script](const FakeHttpServer::Request&) {
        FakeHttpServer::Response r;
        r.body = script;
        r.contentType = "text/x-sh";
        return r;
    });
    // The stored address replaces the usual one. It is plain http, which is accepted because the
    // server runs on this machine.
    home.defaults().setString("worker.agyInstallURL", server.baseUrl() + "/cli/install.sh");
    EXPECT_EQ(AgyInstaller::officialCommand(), "curl -fsSL " + server.baseUrl() + "/cli/install.sh | bash");
    const AgyInstaller::Download d = QCoro::waitFor(AgyInstaller::download());
    ASSERT_TRUE(d.path) << d.error.toStdString();
    EXPECT_EQ(d.script.toUtf8(), script);
    EXPECT_EQ(d.source, server.baseUrl() + "/cli/install.sh");
    // Private to the user, in a folder of its own.
    EXPECT_EQ(QFileInfo(*d.path).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The mask 0x7077 keeps the bits for owner, group and others and leaves out 0x0700, which Qt
    // uses for the current user. The folder also needs the execute bit, or its owner could not
    // enter it.
    EXPECT_EQ(QFileInfo(QFileInfo(*d.path).absolutePath()).permissions() & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Downloading runs nothing.
    EXPECT_FALSE(QFile::exists(home.path() + "/.local/bin/agy"));
    QStringList lines;
    const AgyInstaller::Result r =
        QCoro::waitFor(AgyInstaller::installFrom(*d.path, [&lines](QString line) { lines << line; }));
    // Lets output lines still waiting in the event loop reach the list before it is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(r.installed);
    EXPECT_EQ(r.binary, home.path() + "/.local/bin/agy");
    EXPECT_TRUE(r.log.contains("installo agy"));
    // The new agy prints "installato: " and its first argument, so this line shows that it was
    // called with "install" once the script had put it in place.
    EXPECT_TRUE(r.log.contains("installato: install"));
    EXPECT_TRUE(lines.contains("installo agy"));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(*d.path).absolutePath())) << "the script goes once it has run";

    // A plain-http address that is not this machine is refused before any download.
    home.defaults().setString("worker.agyInstallURL", "http://example.invalid/cli/install.sh");
    // The address is well formed, so the missing path comes from the refusal and not from a
    // parsing error.
    EXPECT_FALSE(QCoro::waitFor(AgyInstaller::download()).path);
}

TEST(WorkerModelCatalog, BackgroundRefreshStoresAgysListAndTellsTheCaller) {
    TempHome home;
    FakeAgents agents;
    int changes = 0;
    // The callback runs from the event loop and changes a local counter, so the loop below keeps
    // processing events until it has run.
    WorkerModelCatalog::refreshInBackground([&changes] { ++changes; });
    // A second call while the first runs is dropped: its callback never runs.
    int dropped = 0;
    WorkerModelCatalog::refreshInBackground([&dropped] { ++dropped; });
    QElapsedTimer t;
    t.start();
    while (changes == 0 && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(dropped, 0);
    // The list is stored in the settings, where the menus and the check for retired models can
    // find it.
    EXPECT_EQ(home.defaults().stringList("worker.models.antigravity"),
              (QStringList{"Gemini 3.8 Flash (Medium)", "Claude Sonnet 5.5 (High)"}));
    EXPECT_EQ(WorkerModelCatalog::installed(WorkerCLI::claude), true);
    // A failed listing keeps what was known.
    agents.mode("nologin");
    // A short pause lets the first refresh finish, since a call made while one is running is
    // dropped.
    QThread::msleep(50);
    WorkerModelCatalog::refreshInBackground({});
    // No callback was given, so there is nothing to wait for. Events are processed for a full
    // second and a half to give a wrong overwrite time to show.
    t.restart();
    while (t.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(home.defaults().stringList("worker.models.antigravity").size(), 2);
}

TEST(AgyLogin, StrictCheckProvesALoginOnlyWhenTheModelListAnswers) {
    TempHome home;
    FakeAgents agents;
    // Forgets any login proven by an earlier test, which would otherwise answer in place of the
    // agent.
    CLIWorkerSetup::invalidate(WorkerCLI::antigravity);
    agents.mode("nologin");
    EXPECT_FALSE(CLIWorkerSetup::isAgyLoggedInStrict(agents.path("agy")));
    EXPECT_FALSE(CLIWorkerSetup::agyStrictRecentlyLoggedIn());
    // The gate finds the program but no login, so the answer still carries its path. That differs
    // from a program that is not installed.
    EXPECT_EQ(QCoro::waitFor(CLIWorkerSetup::detectAgyForGate()), WorkerReadiness::notLoggedIn(agents.path("agy")));
    agents.mode("ok");
    // The earlier refusal is not remembered: as soon as the model list answers, the same call
    // reports ready.
    EXPECT_EQ(QCoro::waitFor(CLIWorkerSetup::detectAgyForGate()), WorkerReadiness::ready(agents.path("agy")));
    EXPECT_TRUE(CLIWorkerSetup::agyStrictRecentlyLoggedIn());
    // Clearing the engine also takes away the proof of login, so the next check has to ask agy
    // again.
    CLIWorkerSetup::invalidate(WorkerCLI::antigravity);
    EXPECT_FALSE(CLIWorkerSetup::agyStrictRecentlyLoggedIn());
}
