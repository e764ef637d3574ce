#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "Platform/ProcessHandle.h"
#include "Services/Update/AppMover.h"
#include "support/ReleaseFixture.h"
#include "support/TempHome.h"

namespace {

// A shell copied to `root`/bin/tarbik stands in for the installed program: the process runs that
// executable by that path, which is all the installer can see of a running copy.
void installShellAt(const QString& root, const QString& version = "1.4.0") {
    QDir().mkpath(root + "/bin");
    QFile::remove(root + "/bin/tarbik");
    ASSERT_TRUE(QFile::copy("/bin/bash", root + "/bin/tarbik"));
    QFile::setPermissions(root + "/bin/tarbik", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ReleaseFixture::writeFile(root + "/version.json", ReleaseFixture::versionJson(version, 1400));
}

// Starts `program` with `arguments` and `ready` as its last argument, detached (so no zombie of
// ours lingers), and waits until the script has created `ready`: its signal handling is set by then.
qint64 startShellCopy(const QString& program, QStringList arguments, const QString& ready) {
    QFile::remove(ready);
    qint64 pid = 0;
    if (!QProcess::startDetached(program, arguments << ready, {}, &pid)) return 0;
    const QDeadlineTimer deadline(20'000);
    while (!deadline.hasExpired()) {
        if (QFileInfo::exists(ready)) return pid;
        QThread::msleep(10);
    }
    return 0;
}

// `script` run by the shell at `program`; it finds the ready file's path in $1.
qint64 startShellCopy(const QString& program, const QString& script, const QString& ready) {
    return startShellCopy(program, QStringList{"-c", script, program}, ready);
}

bool copyRuns(qint64 pid) { return ProcessHandle(pid).running(); }

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kCopyLoop = R"(: >"$1"; while :; do sleep 0.1; done)";

}  // namespace

TEST(AppMoverEnding, EveryRunningCopyOfTheInstallationEndsAndNoOtherProgramIsTouched) {
    QTemporaryDir dir;
    const QString root = dir.path() + "/opt/tarbik";
    installShellAt(root);
    // The same executable elsewhere, as a copy and as a hard link, is another program.
    const QString other = dir.path() + "/altrove/tarbik";
    installShellAt(other);
    const QString linked = dir.path() + "/link/bin/tarbik";
    QDir().mkpath(QFileInfo(linked).absolutePath());
    ASSERT_EQ(::link(QFile::encodeName(AppMover::programOf(root)).constData(), QFile::encodeName(linked).constData()), 0);

    struct Case {
        const char* what;
        QString script;
        bool freeze;
    };
    const std::vector<Case> cases{{"ends when asked", kCopyLoop, false},
                                  {"ignores the request", "trap '' TERM; " + kCopyLoop, false},
                                  {"frozen", kCopyLoop, true}};
    std::vector<qint64> copies;
    for (const Case& c : cases) {
        copies.push_back(startShellCopy(AppMover::programOf(root), c.script, dir.path() + "/ready"));
        ASSERT_GT(copies.back(), 0) << c.what;
        if (c.freeze) ::kill(pid_t(copies.back()), SIGSTOP);
    }
    const qint64 bystander = startShellCopy(AppMover::programOf(other), kCopyLoop, dir.path() + "/ready");
    const qint64 hardLinked = startShellCopy(linked, kCopyLoop, dir.path() + "/ready");
    ASSERT_GT(bystander, 0);
    ASSERT_GT(hardLinked, 0);
    // A program this process started from the installation (as a fork does, before it starts its
    // own) is its own, never a running copy.
    QProcess own;
    QFile::remove(dir.path() + "/ready");
    own.start(AppMover::programOf(root), {"-c", kCopyLoop, AppMover::programOf(root), dir.path() + "/ready"});
    ASSERT_TRUE(own.waitForStarted());
    for (QDeadlineTimer d(20'000); !QFileInfo::exists(dir.path() + "/ready") && !d.hasExpired();) QThread::msleep(10);

    EXPECT_TRUE(AppMover::terminateOtherInstances(root, 500).isEmpty());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_FALSE(copyRuns(copies[i])) << cases[i].what;
    EXPECT_TRUE(copyRuns(bystander));
    EXPECT_TRUE(copyRuns(hardLinked));
    EXPECT_EQ(own.state(), QProcess::Running);
    own.kill();
    own.waitForFinished();
    ::kill(pid_t(bystander), SIGKILL);
    ::kill(pid_t(hardLinked), SIGKILL);
    // With nothing running there is nothing to wait for.
    EXPECT_TRUE(AppMover::terminateOtherInstances(root, 500).isEmpty());
}

TEST(AppMoverEnding, ACopyThatStillRunsAfterwardsKeepsItsInstallation) {
    TempHome home;
    const QString root = AppMover::userInstallRoot();
    installShellAt(root, "1.4.0");
    ReleaseFixture::writeFile(root + "/share/tarbik/vecchio.txt", "x");
    const QString program = AppMover::programOf(root);
    // Like a supervisor that restarts the program: asked to quit, each copy starts the next one
    // before it is ended by force, and that one runs on.
    const QString respawn = home.path() + "/respawn.sh";
    ReleaseFixture::writeFile(respawn, ("trap '\"$BASH\" \"$0\" \"$1\" &' TERM\n" + kCopyLoop + "\n").toUtf8());
    const qint64 first = startShellCopy(program, QStringList{respawn}, home.path() + "/ready");
    ASSERT_GT(first, 0);

    const QList<qint64> still = AppMover::terminateOtherInstances(root, 1000);
    EXPECT_FALSE(copyRuns(first));
    ASSERT_EQ(still.size(), 1);
    EXPECT_NE(still.front(), first);
    EXPECT_TRUE(copyRuns(still.front()));

    // The installer then leaves the installation where it is, and says so.
    QTemporaryDir download;
    const QString release = download.path() + "/tarbik";
    ReleaseFixture::installFolder(release, "1.5.0", 1500, "#!/bin/sh\n");
    const auto outcome = AppMover::installForUser(release);
    EXPECT_FALSE(outcome.root);
    EXPECT_EQ(outcome.error, "Il Tarbik installato in " + root + " è ancora aperto e non riesco a chiuderlo. Chiudilo e riprova.");
    EXPECT_TRUE(QFile(root + "/share/tarbik/vecchio.txt").exists());
    EXPECT_TRUE(contentOf(root + "/version.json").contains("1.4.0"));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/data/Trash"));
    EXPECT_EQ(QDir(QFileInfo(root).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"tarbik"});
    EXPECT_TRUE(QFileInfo::exists(release + "/version.json"));
    // SIGKILL starts no successor.
    for (const ProcessHandle& h : ProcessHandle::running(program)) h.signal(SIGKILL);
}
