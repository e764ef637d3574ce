#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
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

// The program a process runs, as the kernel names it.
QString executableOf(qint64 pid) { return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget(); }

// A process that listens on `socket` the way a pet does and answers every line with "ok <claimed>",
// or with its own id when `claimed` is 0. Once it listens it becomes `program` (keeping its id and
// its socket): a helper it forked answers for it, and ends with it. Our child: reap it.
pid_t startListener(const QString& socket, qint64 claimed, const QString& program, const QStringList& arguments) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socket);
    if (size_t(path.size()) >= sizeof addr.sun_path) return -1;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    std::vector<QByteArray> args{QFile::encodeName(program)};
    for (const QString& a : arguments) args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child != 0) return child;
    // Only calls that are safe in the child of a process with threads, until the exec.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) ::_exit(2);
    char answer[32] = "ok ";
    char digits[24];
    int n = 0;
    for (qint64 v = claimed ? claimed : qint64(::getpid()); v > 0; v /= 10) digits[n++] = char('0' + v % 10);
    int len = 3;
    while (n > 0) answer[len++] = digits[--n];
    answer[len++] = '\n';
    const pid_t self = ::getpid();
    if (::fork() == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != self) ::_exit(0);
        for (;;) {
            const int peer = ::accept(fd, nullptr, nullptr);
            if (peer < 0) continue;
            char line[4096];
            (void)!::read(peer, line, sizeof line);
            (void)!::write(peer, answer, size_t(len));
            ::close(peer);
        }
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// Points the runtime folder, where the pets' sockets are, at a folder of the test's own.
class PrivateRuntimeDir {
public:
    PrivateRuntimeDir() : saved_(qgetenv("XDG_RUNTIME_DIR")), had_(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path()));
    }
    ~PrivateRuntimeDir() {
        if (had_) qputenv("XDG_RUNTIME_DIR", saved_);
        else qunsetenv("XDG_RUNTIME_DIR");
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray saved_;
    bool had_;
};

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

TEST(AppMoverEnding, OnlyAProcessShownToBeACopyIsEndedWhateverASocketAnswers) {
    QTemporaryDir dir;
    const PrivateRuntimeDir runtime;
    const QString root = dir.path() + "/opt/tarbik";
    installShellAt(root);
    const QString program = AppMover::programOf(root);
    qint64 bystander = 0;
    ASSERT_TRUE(QProcess::startDetached("/bin/sleep", {"600"}, {}, &bystander));

    struct Case {
        const char* what;
        bool claimsBystander;  // else its own id
        QString program;
        QStringList arguments;
        bool ended;
    };
    const std::vector<Case> cases{
        {"answers with another process's id", true, "/bin/sleep", {"600"}, false},
        {"names itself but runs another program", false, "/bin/sleep", {"600"}, false},
        // A copy that said it would quit and did not is ended once the grace is over.
        {"a copy of the installation that names itself", false, program, {"-c", "while :; do sleep 0.1; done"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString socket = runtime.path() + "/tarbik-prova.sock";
        QFile::remove(socket);
        const pid_t listener = startListener(socket, c.claimsBystander ? bystander : 0, c.program, c.arguments);
        ASSERT_GT(listener, 0);
        const QString runs = QFileInfo(c.program).canonicalFilePath();
        for (QDeadlineTimer d(20'000); executableOf(listener) != runs && !d.hasExpired();) QThread::msleep(10);
        ASSERT_EQ(executableOf(listener), runs);

        const QList<qint64> still = AppMover::terminateOtherInstances(root, 500);
        EXPECT_TRUE(copyRuns(bystander));
        EXPECT_EQ(!copyRuns(listener), c.ended);
        // What cannot be shown to be a copy is not ended, and the installation stays as it is.
        EXPECT_EQ(still, c.ended ? QList<qint64>{} : QList<qint64>{listener});
        ::kill(listener, SIGKILL);
        ::waitpid(listener, nullptr, 0);
    }
    ::kill(pid_t(bystander), SIGKILL);
}
