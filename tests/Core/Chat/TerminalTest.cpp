#include <gtest/gtest.h>

#include <csignal>
#include <cerrno>

#include <QDir>
#include <QThread>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "Core/Chat/ChatRouter.h"
#include "Services/System/ShellRunner.h"
#include "Storage/ChatUpdates.h"
#include "support/ChatFakes.h"
#include "support/WorldFakes.h"

namespace {

// Members of a process group that are still alive (zombies waiting for a reaper do not count).
int aliveInGroupNow(pid_t group) {
    int alive = 0;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        entry.toInt(&numeric);
        if (!numeric) continue;
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (f.size() > 2 && f[0] != "Z" && f[2].toLongLong() == group) ++alive;
    }
    return alive;
}

// A killed process takes a moment to leave the process table on a busy machine: allow it two seconds.
int aliveInGroup(pid_t group) {
    int alive = aliveInGroupNow(group);
    for (int i = 0; alive > 0 && i < 40; ++i) {
        QThread::msleep(50);
        alive = aliveInGroupNow(group);
    }
    return alive;
}

struct TerminalChat : ::testing::Test {
    std::shared_ptr<RecordingChatTracer> tracer = std::make_shared<RecordingChatTracer>();
    WorldHarness h;

    TerminalChat() {
        h.router = std::make_shared<ScriptedModelRouter>();
        h.stats->saved = PetStats{};
        h.responder = std::make_shared<ChatRouter>(tracer);
        h.placeOnGround();
    }
    World& w() { return h.world(); }
    QString say(const QString& text, int waitMs = 0) {
        w().pet.bubble.reset();
        w().pet.setState(PetState::walk, 0);
        const size_t before = w().memory.chat.size();
        w().sendUserChat(text);
        auto answered = [&] { return w().memory.chat.size() > before + 1 && !w().memory.chat.back().isUser; };
        if (waitMs > 0 && !answered()) {
            QEventLoop loop;
            QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
            auto c = QObject::connect(&ChatUpdates::shared(), &ChatUpdates::tarbikChatUpdated, &loop, [&] {
                if (answered()) loop.quit();
            });
            loop.exec();
            QObject::disconnect(c);
        }
        return answered() ? w().memory.chat.back().text : QString();
    }
};

}  // namespace

TEST(Terminal, RecognisesItsPrefixes) {
    const std::pair<const char*, const char*> cases[] = {
        {"$ ls -la", "ls -la"}, {"term: git status", "git status"}, {"Shell> pwd", "pwd"},
        {"> echo ciao", "echo ciao"}, {"terminal:   ", nullptr}, {"$ls", nullptr}, {"costa 5$ ", nullptr},
    };
    for (const auto& [message, command] : cases) {
        const auto got = World::parseTerminalCommand(message);
        if (command) EXPECT_EQ(got, QString(command)) << message;
        else EXPECT_FALSE(got) << message;
    }
}

TEST(Terminal, BlockListCoversTheLinuxForms) {
    const char* blocked[] = {
        "rm -rf /", "rm -rf /etc", "rm -fr ~", "rm -rf ~/*", "rm -rf $HOME", "sudo rm -r foo", "rm -r -f /",
        "rm --recursive --force ~", "rm -rf --no-preserve-root /", "dd if=/dev/zero of=/dev/sda bs=1M",
        "dd if=x of=/dev/nvme0n1", "mkfs.ext4 /dev/sdb1", "mkfs -t ext4 /dev/sdb1", ":(){ :|:& };:",
        "cat x > /dev/sda", "shutdown -h now", "shutdown", "poweroff", "reboot", "halt", "init 0",
        "systemctl poweroff", "sudo systemctl reboot", "systemctl stop NetworkManager", "wipefs -a /dev/sda",
        "chmod -R 777 /", "chown -R me /",
    };
    for (const char* c : blocked) EXPECT_FALSE(ShellRunner::blockReason(c).isEmpty()) << c;
    const char* allowed[] = {"ls -la", "rm -rf build", "rm -f notes.txt", "systemctl status cron", "echo reboot-free",
                             "dd if=a of=b", "git status"};
    for (const char* c : allowed) EXPECT_TRUE(ShellRunner::blockReason(c).isEmpty()) << c;
}

TEST(Terminal, TimeOutKillsTheWholeProcessGroup) {
    QTemporaryDir dir;
    const QString pidFile = dir.filePath("pgid");
    const auto out = ShellRunner::run("echo $$ > '" + pidFile + "'; sleep 30 & sleep 30; echo never", 1.0);
    EXPECT_EQ(out.status, -2);
    EXPECT_EQ(out.output, "(timeout dopo 1s)");
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const pid_t group = pid_t(f.readAll().trimmed().toLongLong());
    ASSERT_GT(group, 1);
    EXPECT_EQ(aliveInGroup(group), 0);
}

TEST(Terminal, OutputIsCappedAndBackgroundJobsDoNotOutliveTheCommand) {
    const auto big = ShellRunner::run("head -c 1000000 /dev/zero | tr '\\0' x", 10.0);
    EXPECT_EQ(big.status, 0);
    EXPECT_LE(big.output.size(), 64 * 1024);
    QTemporaryDir dir;
    const QString pidFile = dir.filePath("pgid");
    const auto bg = ShellRunner::run("echo $$ > '" + pidFile + "'; sleep 30 > /dev/null 2>&1 & echo ok", 5.0);
    EXPECT_EQ(bg.output, "ok\n");
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const pid_t group = pid_t(f.readAll().trimmed().toLongLong());
    EXPECT_EQ(aliveInGroup(group), 0);
}

TEST_F(TerminalChat, OffUntilSwitchedOn) {
    EXPECT_EQ(say("$ echo ciao"), "🛡️ i comandi terminale sono SPENTI per sicurezza. Attivali dal menu di stato → "
                                  "\"🐚 Comandi terminale: SPENTI\".");
    EXPECT_TRUE(ShellRunner::history().isEmpty());
}

TEST_F(TerminalChat, RunsMovesAndRemembers) {
    h.home.defaults().setBool("Terminal.enabled", true);
    EXPECT_EQ(say("$ pwd"), "📍 ~");
    QDir(h.home.path()).mkpath("progetti");
    EXPECT_EQ(say("$ cd progetti"), "📂 ora sono in ~/progetti");
    EXPECT_EQ(say("$ cd nessuna"), "🚫 \"nessuna\" non esiste o non è una cartella");
    EXPECT_EQ(say("$ echo ciao && pwd", 5000), "$ echo ciao && pwd\nciao\n" + h.home.path() + "/progetti");
    EXPECT_EQ(say("$ false", 5000), "$ false\n(nessun output)\n[exit code 1]");
    EXPECT_EQ(say("$ !1", 5000), "$ echo ciao && pwd\nciao\n" + h.home.path() + "/progetti");
    EXPECT_EQ(say("$ history"), "📜 storia comandi:\n  1  echo ciao && pwd\n  2  false\n  3  echo ciao && pwd");
    EXPECT_EQ(say("$ !9"), "non ho il comando #9 (ne ho 3 in storia)");
    EXPECT_EQ(say("$ rm -rf ~"), "🛑 nope, troppo pericoloso (rm -rf sulla home cancella tutto). lo blocco.");
    EXPECT_EQ(ShellRunner::history().size(), 3);
    EXPECT_EQ(h.voice->spoken.last(), "🛑 nope, troppo pericoloso (rm -rf sulla home cancella tutto). lo blocco.");
}

TEST_F(TerminalChat, OnlyTypedLinesReachTheShell) {
    h.home.defaults().setBool("Terminal.enabled", true);
    w().sendUserChat("ciao");
    // A line that did not come from the keyboard (a model's retry, a passed-on message) is no command.
    w().askLLMChat("$ echo pwned", true);
    EXPECT_TRUE(ShellRunner::history().isEmpty());
}
