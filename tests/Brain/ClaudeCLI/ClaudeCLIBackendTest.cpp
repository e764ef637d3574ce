#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QCoro/QCoroTask>

#include "Brain/ClaudeCLI/ClaudeCLIBackend.h"
#include "Brain/ClaudeCLI/ClaudeCLIResult.h"
#include "Brain/ClaudeCLI/ClaudeCLIResume.h"
#include "Brain/ClaudeCLI/ClaudeCLIUsage.h"
#include "Brain/Router/LLMRouter.h"
#include "Platform/ChildProcess.h"
#include "support/FakeClock.h"
#include "support/TempHome.h"
#include "TestPaths.h"

namespace {

const char* kExampleResult =
    R"({"type":"result","subtype":"success","is_error":false,"duration_ms":8300,"result":"Ciao.\n\n[AFF: neutral]","total_cost_usd":0.0027,"usage":{"input_tokens":2,"cache_creation_input_tokens":10697,"cache_read_input_tokens":544,"output_tokens":913,"output_tokens_details":{"thinking_tokens":828}}})";

// Installs the fake agent as ~/.local/bin/claude in a private home and chooses its behaviour. A pet
// made and ended by an earlier test in this process has quit, and with it every run of the program:
// the agent starts from a process that is not quitting.
struct FakeAgent {
    TempHome home;
    QString log;
    explicit FakeAgent(const char* mode = "ok") {
        ClaudeCLIResume::afterStop();
        const QString bin = home.path() + "/.local/bin";
        QDir().mkpath(bin);
        QFile::copy(QStringLiteral(TARBIK_TEST_SUPPORT "/fake-claude.sh"), bin + "/claude");
        QFile(bin + "/claude").setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        log = home.path() + "/agent-log";
        qputenv("FAKE_CLAUDE_LOG", log.toUtf8());
        setMode(mode);
        ClaudeCLIBackend::forgetBinary();
    }
    ~FakeAgent() {
        qunsetenv("FAKE_CLAUDE_LOG");
        qunsetenv("FAKE_CLAUDE_MODE");
        ClaudeCLIBackend::forgetBinary();
    }
    void setMode(const char* mode) { qputenv("FAKE_CLAUDE_MODE", mode); }
    QString read(const QString& name) const {
        QFile f(log + "/" + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    int runs() const { return read("runs").count("run"); }
};

}  // namespace

TEST(ClaudeCLIBackend, CommandLineAndModelNames) {
    const QStringList haiku = ClaudeCLIBackend::arguments("haiku", std::nullopt);
    ASSERT_EQ(haiku.size(), 13);
    EXPECT_EQ(haiku.mid(0, 12), (QStringList{"-p", "--model", "haiku", "--output-format", "json", "--tools", "",
                                             "--setting-sources", "", "--no-session-persistence", "--strict-mcp-config",
                                             "--append-system-prompt"}));
    const QStringList sonnet = ClaudeCLIBackend::arguments("sonnet", QString("low"));
    ASSERT_EQ(sonnet.size(), 15);
    EXPECT_EQ(sonnet.mid(13), (QStringList{"--effort", "low"}));
    EXPECT_EQ(ClaudeCLIBackend::arguments("opus", QString("")).at(2), "haiku");
    EXPECT_EQ(ClaudeCLIBackend::arguments("opus", QString("")).size(), 13);

    EXPECT_EQ(ClaudeCLIBackend::normalizedModel(std::nullopt), "haiku");
    EXPECT_EQ(ClaudeCLIBackend::normalizedModel(QString(" Sonnet ")), "sonnet");
    EXPECT_EQ(ClaudeCLIBackend::modelLabel("sonnet"), "Sonnet");
    EXPECT_EQ(ClaudeCLIBackend::modelLabel("opus"), "Haiku");
    EXPECT_EQ(ClaudeCLIBackend::appendedSystemText().toUtf8().size(), 1101);

    const auto only = [](QStringList yes) { return [yes](const QString& p) { return yes.contains(p); }; };
    EXPECT_EQ(ClaudeCLIBackend::preferredBinary("/home/prova", only({"/home/prova/.local/bin/claude", "/usr/local/bin/claude"})),
              "/home/prova/.local/bin/claude");
    EXPECT_FALSE(ClaudeCLIBackend::preferredBinary("/home/prova", only({})));
}

TEST(ClaudeCLIResult, ParsesResultsAndErrors) {
    const auto ok = ClaudeCLIResult::parse(kExampleResult);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->text.startsWith("Ciao."));
    EXPECT_FALSE(ok->isError);
    EXPECT_EQ(ok->inputTokens, 11243);
    EXPECT_EQ(ok->cacheReadTokens, 544);
    EXPECT_EQ(ok->outputTokens, 913);
    EXPECT_EQ(ok->thinkingTokens, 828);
    EXPECT_DOUBLE_EQ(ok->costUSD, 0.0027);
    EXPECT_EQ(ok->durationMs, 8300);
    EXPECT_TRUE(ok->costLine("haiku").contains("$0.0027"));

    const auto flagged = ClaudeCLIResult::parse(R"({"result":"x","is_error":true})");
    ASSERT_TRUE(flagged);
    EXPECT_TRUE(flagged->isError);
    EXPECT_EQ(flagged->costUSD, 0);
    const auto turns = ClaudeCLIResult::parse(R"({"type":"result","subtype":"error_max_turns","is_error":true,"duration_ms":10,"usage":{"output_tokens":3}})");
    ASSERT_TRUE(turns);
    EXPECT_EQ(turns->text, "[error_max_turns] ");
    EXPECT_EQ(turns->outputTokens, 3);
    EXPECT_FALSE(ClaudeCLIResult::parse(R"({"foo":1})"));
    EXPECT_FALSE(ClaudeCLIResult::parse("Ciao, testo nudo"));

    EXPECT_TRUE(ClaudeCLIResult::looksLikeJSON(R"(  {"foo":1})"));
    EXPECT_TRUE(ClaudeCLIResult::looksLikeJSON("Warning: foo\n{\"type\":\"result\",\"is_error\":true}"));
    EXPECT_FALSE(ClaudeCLIResult::looksLikeJSON("Ciao."));
}

TEST(ClaudeCLIUsage, TotalsAndTheSettingsLine) {
    TempHome home;
    Defaults& d = home.defaults();
    EXPECT_EQ(ClaudeCLIUsage::summaryLine(ClaudeCLIUsage::summary(d)), "Nessun messaggio ancora passato da Claude.");
    const auto ok = *ClaudeCLIResult::parse(kExampleResult);
    const auto err = *ClaudeCLIResult::parse(R"({"type":"result","is_error":true,"usage":{"output_tokens":3}})");
    const QDateTime march(QDate(2026, 3, 7), QTime(12, 0), Qt::UTC);
    ClaudeCLIUsage::record(ok, "haiku", d, march);
    ClaudeCLIUsage::record(ok, "haiku", d, march.addDays(1));
    ClaudeCLIUsage::record(err, "haiku", d, march.addDays(2));
    const auto s = ClaudeCLIUsage::summary(d);
    EXPECT_EQ(s.messages, 2);
    EXPECT_EQ(s.inputTokens, 22486);
    EXPECT_EQ(s.outputTokens, 1829);
    EXPECT_EQ(s.since, march);
    const QString line = ClaudeCLIUsage::summaryLine(s);
    EXPECT_TRUE(line.startsWith("2 messaggi dal 7 mar")) << line.toStdString();
    EXPECT_TRUE(line.contains("limiti"));
    d.setString("ClaudeCLI.background.day", "2026-3-7");
    ClaudeCLIUsage::reset(d);
    EXPECT_EQ(ClaudeCLIUsage::summary(d), ClaudeCLIUsage::Summary{});
    EXPECT_TRUE(d.contains("ClaudeCLI.background.day"));
}

TEST(ClaudeCLIBackend, RunsTheProgramAndRecordsItsUsage) {
    FakeAgent agent("ok");
    ClaudeCLIBackend chat;
    chat.setModel("sonnet");
    EXPECT_TRUE(chat.isReady());
    EXPECT_EQ(chat.displayName(), "🧠 Claude Sonnet (col tuo piano)");
    EXPECT_EQ(QCoro::waitFor(chat.run("domanda sullo stdin", 10, &agent.home.defaults())),
              "Ciao dal piano finto.\n\n[AFF: neutral]");
    EXPECT_EQ(agent.read("stdin"), "domanda sullo stdin");
    EXPECT_TRUE(agent.read("args").startsWith("-p\n--model\nsonnet\n"));
    EXPECT_EQ(agent.read("cwd").trimmed(), ClaudeCLIBackend::workDir());
    EXPECT_FALSE(agent.read("env").contains("ANTHROPIC_API_KEY"));
    EXPECT_EQ(ClaudeCLIUsage::summary(agent.home.defaults()).messages, 1);

    agent.setMode("error");
    EXPECT_EQ(QCoro::waitFor(chat.run("x", 10, &agent.home.defaults())), std::nullopt);
    EXPECT_EQ(ClaudeCLIUsage::summary(agent.home.defaults()).outputTokens, 916);
    agent.setMode("fail");
    EXPECT_EQ(QCoro::waitFor(chat.run("x", 10, &agent.home.defaults())), std::nullopt);
    agent.setMode("warning");
    EXPECT_EQ(QCoro::waitFor(chat.run("x", 10, &agent.home.defaults())), std::nullopt);
}

TEST(ClaudeCLIBackend, MalformedOrOversizedOutputNeverBecomesThePetsWords) {
    FakeAgent agent("plain");
    ClaudeCLIBackend chat;
    EXPECT_EQ(QCoro::waitFor(chat.run("x", 10, &agent.home.defaults())), ClaudeCLIBackend::unreadableReplyNote());
    ClaudeCLIBackend background(QString("low"));
    EXPECT_EQ(QCoro::waitFor(background.run("x", 10, &agent.home.defaults())), std::nullopt);
    agent.setMode("big");
    EXPECT_EQ(QCoro::waitFor(chat.run("x", 10, &agent.home.defaults())), std::nullopt);
    EXPECT_EQ(ClaudeCLIUsage::summary(agent.home.defaults()).messages, 0);
}

TEST(ClaudeCLIBackend, AHungProgramIsKilledWithEverythingItStarted) {
    FakeAgent agent("hang");
    ClaudeCLIBackend chat;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(QCoro::waitFor(chat.run("x", 0.5, &agent.home.defaults())), std::nullopt);
    // The program hangs for a minute: only the time-out ends the run this soon.
    EXPECT_LT(t.elapsed(), 15000);
    const qint64 child = agent.read("pid").trimmed().toLongLong();
    const qint64 grandchild = agent.read("grandchild").trimmed().toLongLong();
    ASSERT_GT(child, 0);
    ASSERT_GT(grandchild, 0);
    QElapsedTimer wait;
    wait.start();
    while ((ChildProcess::isAlive(child) || ChildProcess::isAlive(grandchild)) && wait.elapsed() < 2000) QThread::msleep(20);
    EXPECT_FALSE(ChildProcess::isAlive(child));
    EXPECT_FALSE(ChildProcess::isAlive(grandchild));
    EXPECT_EQ(ClaudeCLIUsage::summary(agent.home.defaults()).messages, 0);
}

TEST(ClaudeCLIBackend, MissingProgramStartsNothing) {
    TempHome home;
    ClaudeCLIBackend::forgetBinary();
    if (ClaudeCLIBackend::binaryPath()) GTEST_SKIP() << "a real coding agent is installed here";
    ClaudeCLIBackend chat;
    EXPECT_FALSE(chat.isReady());
    EXPECT_EQ(QCoro::waitFor(chat.generate("x")), std::nullopt);
    ClaudeCLIBackend::forgetBinary();
}

TEST(ClaudeCLIBackend, BackgroundChatterIsRationedThroughTheRouter) {
    FakeAgent agent("ok");
    FakeClock clock;
    LLMSettings settings;
    settings.backend = LLMBackendKind::claudeCLI;
    LLMRouter router(settings, LLMRouterBackends::standard(), &agent.home.defaults(), &clock);
    const auto ask = [&] { return QCoro::waitFor(router.generate("[spontanea] pensiero", LLMTask::spontaneous)); };

    ask();  // within the first two minutes: the zero brain answers
    EXPECT_EQ(agent.runs(), 0);
    clock.advance(121);
    EXPECT_EQ(ask(), "Ciao dal piano finto.\n\n[AFF: neutral]");
    EXPECT_EQ(agent.runs(), 1);
    EXPECT_TRUE(agent.read("args").contains("--effort\nlow"));
    agent.home.defaults().setInt("ClaudeCLI.background.count", ClaudeCLIUsage::backgroundDailyRation);
    ask();
    EXPECT_EQ(agent.runs(), 1);
    // Chat is never rationed.
    EXPECT_TRUE(QCoro::waitFor(router.generate("ciao", LLMTask::chat)));
    EXPECT_EQ(agent.runs(), 2);
}
