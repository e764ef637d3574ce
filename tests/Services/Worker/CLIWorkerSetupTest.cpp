/*
 * Checks how agent programs are found, started, read and stopped, using real shell children and
 * small scripts written into a temporary home. Parsing and comparing versions comes first because
 * the binary search relies on both to choose between copies of one agent. The run tests then cover
 * a synchronous and a streaming call, which report a time-out in different ways. PATH belongs to
 * the whole process, so a test that changes it does so through a scoped object.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QCoro/QCoroTask>

#include "Platform/ChildProcess.h"
#include "Services/Worker/CLIWorkerSetup.h"
#include "support/TempHome.h"

namespace {

// Creates the parent folders first, since QFile does not, and replaces a script already at that
// path, so a test can swap in another version. A failed ASSERT leaves only this helper, not the
// calling test. The file is closed before it is made executable because Linux refuses to run a
// file that is still open for writing.
void writeScript(const QString& path, const QByteArray& body) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class ScopedPath {
public:
    // The old value is read in the initialiser list, before the body overwrites PATH.
    explicit ScopedPath(const QByteArray& value) : old_(qgetenv("PATH")), had_(qEnvironmentVariableIsSet("PATH")) {
        qputenv("PATH", value);
    }
    ~ScopedPath() {
        if (had_) qputenv("PATH", old_);
        else qunsetenv("PATH");
    }

private:
    QByteArray old_;
    // Tells an unset PATH from an empty one: qgetenv gives an empty array for both, and the
    // destructor must restore the right one.
    bool had_;
};

}  // namespace

TEST(CLIWorkerSetup, ParsesAndComparesVersions) {
    using V = std::vector<qint64>;
    EXPECT_EQ(CLIWorkerSetup::parseVersion("2.1.295 (Claude Code)"), (V{2, 1, 295}));
    EXPECT_EQ(CLIWorkerSetup::parseVersion("v1.2.3\n"), (V{1, 2, 3}));
    EXPECT_EQ(CLIWorkerSetup::parseVersion("ollama version is 0.5.7"), (V{0, 5, 7}));
    EXPECT_FALSE(CLIWorkerSetup::parseVersion("Claude Code"));
    // A version needs a number on both sides of a dot. "42" has no dot and "1.x" has no number
    // after it, so both give no value instead of {42} or {1}.
    EXPECT_FALSE(CLIWorkerSetup::parseVersion("42"));
    EXPECT_FALSE(CLIWorkerSetup::parseVersion("1.x"));

    // Missing parts count as zero, so {2, 1} equals {2, 1, 0}. The first differing part decides: 2
    // against 1 wins in the next case whatever the 999 says.
    EXPECT_EQ(CLIWorkerSetup::compareVersions({2, 1}, {2, 1, 0}), 0);
    EXPECT_EQ(CLIWorkerSetup::compareVersions({2, 2}, {2, 1, 999}), 1);
    EXPECT_EQ(CLIWorkerSetup::compareVersions({2, 1, 170}, {2, 1, 295}), -1);
    EXPECT_EQ(CLIWorkerSetup::compareVersions({}, {}), 0);
}

TEST(CLIWorkerSetup, CandidateFoldersPutTheAgentsOwnFolderFirst) {
    TempHome home;
    const QString h = home.path();
    EXPECT_EQ(CLIWorkerSetup::candidateDirs("claude"),
              (QStringList{h + "/.local/bin", "/usr/local/bin", "/opt/homebrew/bin", h + "/.npm-global/bin", "/usr/bin"}));
    // For agy the home folder .local/bin comes fourth, after the shared folders, while for claude
    // it leads.
    EXPECT_EQ(CLIWorkerSetup::candidateDirs("agy"),
              (QStringList{"/usr/local/bin", "/opt/homebrew/bin", h + "/.npm-global/bin", h + "/.local/bin", "/usr/bin"}));
}

TEST(CLIWorkerSetup, PadsPathWithTheMissingProgramFolders) {
    const struct {
        QByteArray path;
        QString expected;
    } cases[] = {
        {"", "/usr/local/bin:/opt/homebrew/bin:/usr/bin:/bin:/usr/sbin:/sbin"},
        {"/usr/bin", "/usr/local/bin:/opt/homebrew/bin:/usr/sbin:/sbin:/usr/bin"},
        {"/usr/local/bin:/opt/homebrew/bin:/usr/bin:/bin:/usr/sbin:/sbin",
         "/usr/local/bin:/opt/homebrew/bin:/usr/bin:/bin:/usr/sbin:/sbin"},
    };
    // Missing folders go in front in a fixed order and those already present keep their place.
    // With "/usr/bin" alone, five are added before it and it is not repeated.
    for (const auto& c : cases) {
        ScopedPath path(c.path);
        EXPECT_EQ(CLIWorkerSetup::paddedEnv().value("PATH"), c.expected) << c.path.constData();
    }
}

TEST(CLIWorkerSetup, RunSyncReportsStatusOutputAndLaunchFailure) {
    // A program that cannot start gives -1, which no exit status can equal, with the reason in the
    // text.
    const auto missing = CLIWorkerSetup::runSync("/nonexistent/prog", {}, 5);
    EXPECT_EQ(missing.first, -1);
    EXPECT_TRUE(missing.second.startsWith("spawn error: "));

    // Standard output and standard error end up in one string, in the order written: "ciao" and
    // then " err".
    const auto word = CLIWorkerSetup::runSync("/bin/sh", {"-c", "printf ciao; printf ' err' >&2; exit 3"}, 5);
    EXPECT_EQ(word.first, 3);
    EXPECT_EQ(word.second, "ciao err");

    const auto env = CLIWorkerSetup::runSync(
        "/bin/sh", {"-c", "echo $DISABLE_AUTOUPDATER$CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC"}, 5);
    // The two variables are printed with nothing between them, so a value of 1 in each gives "11".
    EXPECT_EQ(env.second.trimmed(), "11");
}

TEST(CLIWorkerSetup, RunSyncReadsLargeOutputWhileTheChildRuns) {
    QElapsedTimer t;
    t.start();
    // 300000 bytes is more than a Linux pipe holds by default, so the child can finish only if its
    // output is drained while it runs.
    const auto big = CLIWorkerSetup::runSync("/bin/sh", {"-c", "head -c 300000 /dev/zero | tr '\\0' a"}, 10);
    EXPECT_EQ(big.first, 0);
    EXPECT_EQ(big.second.size(), 300000);
    // A child blocked on a full pipe would have run into the 10 s time-out.
    EXPECT_LT(t.elapsed(), 9000);
}

TEST(CLIWorkerSetup, TimeOutKillsTheWholeTreeGrandchildrenIncluded) {
    QTemporaryDir dir;
    const QString pidFile = dir.filePath("pid");
    // The grandchild leaves the process group, so only the tree walk can find it.
    const auto r = CLIWorkerSetup::runSync(
        "/bin/sh", {"-c", QString("setsid sleep 30 & echo $! > %1; sleep 30").arg(pidFile)}, 0.5);
    // A time-out has its own code, -2, and a fixed text in place of the output.
    EXPECT_EQ(r, (std::pair<int, QString>{-2, "(timeout)"}));
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const qint64 grandchild = f.readAll().trimmed().toLongLong();
    ASSERT_GT(grandchild, 0);
    QElapsedTimer t;
    // A killed process can stay visible until it is reaped, so the check polls for up to two
    // seconds.
    t.start();
    while (ChildProcess::isAlive(grandchild) && t.elapsed() < 2000) QThread::msleep(20);
    EXPECT_FALSE(ChildProcess::isAlive(grandchild));

    // To the system's kill call, 0 means the caller's own process group and -1 every process it
    // may signal. Both must be harmless here, or the test runner itself would die.
    CLIWorkerSetup::killTree(0);
    CLIWorkerSetup::killTree(-1);
}

TEST(CLIWorkerSetup, RunStreamingHandsOverNonEmptyLinesInOrder) {
    QStringList lines;
    const auto r = QCoro::waitFor(CLIWorkerSetup::runStreaming(
        "/bin/sh", {"-c", "printf 'a\\n\\n  b  \\nc'"}, 5, [&lines](QString line) { lines << line; }));
    // Lets line callbacks still waiting in the event loop run before the list is compared.
    QCoreApplication::processEvents();
    // Lines arrive trimmed and blank ones are skipped. The last "c" has no newline, so it is not
    // handed over, yet the full output below still holds it.
    EXPECT_EQ(lines, (QStringList{"a", "b"}));
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(r.second, "a\n\n  b  \nc");

    const auto killed = QCoro::waitFor(CLIWorkerSetup::runStreaming("/bin/sh", {"-c", "echo x; sleep 30"}, 0.3, {}));
    // Here a time-out shows as 9, the number of SIGKILL, and the output so far is kept, unlike the
    // -2 and fixed text of the synchronous call.
    EXPECT_EQ(killed.first, 9);
    EXPECT_EQ(killed.second, "x\n");
}

TEST(CLIWorkerSetup, FindBinaryPrefersTheNewestAgentCopy) {
    TempHome home;
    const QString local = home.path() + "/.local/bin/claude";
    const QString npm = home.path() + "/.npm-global/bin/claude";
    writeScript(local, "echo '2.1.295 (Claude Code)'\n");
    writeScript(npm, "echo '2.2.0 (Claude Code)'\n");
    // /usr/local/bin and /usr/bin may hold a real copy on a developer's machine: only judge when not.
    if (QFileInfo::exists("/usr/local/bin/claude") || QFileInfo::exists("/usr/bin/claude")) GTEST_SKIP();
    // 2.2.0 beats 2.1.295 even though its folder comes later in the search order.
    EXPECT_EQ(CLIWorkerSetup::findBinary("claude"), npm);

    writeScript(npm, "echo '2.1.170 (Claude Code)'\n");
    EXPECT_EQ(CLIWorkerSetup::findBinary("claude"), local);

    // The link makes both paths run the same script, so the versions tie and the earlier folder
    // wins. The old file has to go first because QFile::link does not overwrite.
    QFile::remove(npm);
    QFile::link(local, npm);
    EXPECT_EQ(CLIWorkerSetup::findBinary("claude"), local);
}

TEST(CLIWorkerSetup, FindBinaryFindsSystemProgramsAndRejectsOddNames) {
    TempHome home;
    EXPECT_FALSE(CLIWorkerSetup::findBinary("tarbik-no-such-program"));
    EXPECT_EQ(CLIWorkerSetup::findBinary("sh"), "/usr/bin/sh");
    EXPECT_FALSE(CLIWorkerSetup::findBinary("a;b"));
}
