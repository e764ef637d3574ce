/*
 * Spawns a program with its standard streams on pipes and drives it from one loop that reaps,
 * checks the time left, polls and moves bytes. The loop ends when the child exits, time runs out,
 * a stop is asked for or a stream passes its cap; what follows kills what has to go, reaps the
 * child and fills in the result. Killing a tree works from a snapshot of /proc that maps each
 * parent to its children.
 */
#include "Platform/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

extern char** environ;

namespace {

// Owns both ends of a pipe and closes what it still holds, so an early return leaks nothing. The
// take methods hand an end over and leave -1 behind, which keeps it from being closed twice.
struct ChildPipe {
    int fd[2] = {-1, -1};
    ~ChildPipe() {
        for (int& f : fd)
            if (f >= 0) ::close(f);
    }
    bool open() { return ::pipe2(fd, O_CLOEXEC) == 0; }
    int takeRead() { return std::exchange(fd[0], -1); }
    int takeWrite() { return std::exchange(fd[1], -1); }
};

// The -1 left behind also marks the stream as finished: the run loop no longer polls it, and
// closing it again does nothing.
void childProcessCloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Reads what the pipe holds now; false at end of file or on an error other than "nothing yet".
bool childProcessReadSome(int fd, QByteArray& into, const ChildSpec& spec, bool isOut) {
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            const QByteArray chunk(buf, int(n));
            if (spec.keepOutput) into.append(chunk);
            if (isOut && spec.onOutput) spec.onOutput(chunk);
            if (!isOut && spec.onErrorOutput) spec.onErrorOutput(chunk);
            // Stops draining so that the run loop can end the child. The buffer may overshoot the
            // cap by up to one read, and run() cuts it back.
            if (into.size() > spec.outputCap) return true;
            continue;
        }
        if (n == 0) return false;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

// An exit with code 9 and a death by SIGKILL both give 9; the result does not tell them apart.
int childProcessStatus(int wstatus) {
    if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) return WTERMSIG(wstatus);
    return -1;
}

std::map<qint64, std::vector<qint64>> childProcessChildren() {
    std::map<qint64, std::vector<qint64>> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : entries) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        if (!ok) continue;
        QFile stat(QStringLiteral("/proc/") + name + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = stat.readAll();
        // The command name may hold spaces and parentheses: the fields start after the last ")".
        const int close = text.lastIndexOf(')');
        if (close < 0) continue;
        // For "42 (a b) S 7 ..." the split starts at "S", so fields[0] is the state and fields[1]
        // the parent, and 42 is filed under 7.
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        // A process may end between the listing and the read; its entry is then skipped.
        if (fields.size() < 2) continue;
        children[fields[1].toLongLong()].push_back(pid);
    }
    return children;
}

// Parents first: a stopped parent can neither start new children nor react to losing one (a shell
// would otherwise report its killed child's status as its own); the snapshot still names them all.
void childProcessKillDepthFirst(qint64 pid, const std::map<qint64, std::vector<qint64>>& children, int depth) {
    // Bounds the recursion whatever the snapshot holds, as it is read entry by entry and not at
    // one instant.
    if (depth > 64) return;
    ::kill(pid_t(pid), SIGKILL);
    if (auto it = children.find(pid); it != children.end())
        for (qint64 child : it->second) childProcessKillDepthFirst(child, children, depth + 1);
}

std::once_flag childProcessSigpipeOnce;

}  // namespace

namespace ChildProcess {

void killTree(qint64 pid) {
    // kill() takes 0 as the caller's own process group and -1 as every process it may signal.
    if (pid < 1) return;
    childProcessKillDepthFirst(pid, childProcessChildren(), 0);
}

bool isAlive(qint64 pid) {
    // Signal 0 delivers nothing and only tests for the process. It succeeds for a zombie too,
    // hence the look at the state below.
    if (pid < 1 || ::kill(pid_t(pid), 0) != 0) return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) != "Z";
}

ChildResult run(const ChildSpec& spec) {
    // A child that closes its input early must not take the whole program down with it.
    std::call_once(childProcessSigpipeOnce, [] { ::signal(SIGPIPE, SIG_IGN); });

    ChildResult result;
    ChildPipe outPipe, errPipe, inPipe;
    // errno is read before the pipes are destroyed, since closing them could change it.
    if (!outPipe.open() || (!spec.mergeErrors && !errPipe.open()) || (spec.input && !inPipe.open())) {
        result.launchError = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 stays open across the exec, while the pipe's own descriptors close
    // there because of O_CLOEXEC.
    if (spec.input) posix_spawn_file_actions_adddup2(&actions, inPipe.fd[0], STDIN_FILENO);
    else posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe.fd[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, spec.mergeErrors ? outPipe.fd[1] : errPipe.fd[1], STDERR_FILENO);
    const QByteArray workDir = QFile::encodeName(spec.workingDirectory);
    if (!workDir.isEmpty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.constData());

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // A blocked mask and ignored signals pass through exec. Without these two resets the child
    // would start with SIGPIPE ignored, as set above, and with whatever the calling thread blocks.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // Group 0 means a new group whose id is the child's pid; the kill(-pid) calls below rely on
    // it.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> argStore;
    argStore.push_back(QFile::encodeName(spec.program).toStdString());
    for (const QString& a : spec.arguments) argStore.push_back(a.toStdString());
    std::vector<char*> argv;
    // Pointers are taken only once argStore is complete: growing the vector moves the strings and
    // would leave earlier pointers dangling.
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    std::vector<char*> envp;
    // An empty list gives the child an empty environment, not the parent's.
    if (spec.environment) {
        for (const QString& e : *spec.environment) envStore.push_back(e.toStdString());
        for (std::string& e : envStore) envp.push_back(e.data());
        envp.push_back(nullptr);
    }

    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, argStore[0].c_str(), &actions, &attr, argv.data(),
                                 spec.environment ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (rc != 0) {
        result.launchError = QString::fromLocal8Bit(std::strerror(rc));
        return result;
    }

    if (spec.onStarted) spec.onStarted(qint64(pid));
    int outFd = outPipe.takeRead();
    int errFd = spec.mergeErrors ? -1 : errPipe.takeRead();
    int inFd = spec.input ? inPipe.takeWrite() : -1;
    // The child holds its own copies of the other ends.
    childProcessCloseFd(outPipe.fd[1]);
    // While this process held a write end, reading could never reach end of file.
    childProcessCloseFd(errPipe.fd[1]);
    childProcessCloseFd(inPipe.fd[0]);
    // The read helper loops until the pipe is empty, so on a blocking descriptor it would hang
    // there and the time-out would go unchecked.
    for (int fd : {outFd, errFd, inFd})
        if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);

    qint64 written = 0;
    // With nothing to send, the child sees end of file at once.
    if (inFd >= 0 && spec.input->isEmpty()) childProcessCloseFd(inFd);

    QElapsedTimer clock;
    clock.start();
    const qint64 deadlineMs = qint64(spec.timeoutSeconds * 1000.0);
    int wstatus = 0;
    bool exited = false;
    bool overCap = false;

    while (true) {
        // Checked before the clock, so a child that has already exited is not reported as timed
        // out.
        if (::waitpid(pid, &wstatus, WNOHANG) == pid) {
            exited = true;
            // Whatever the child wrote is in the pipes now; a grandchild that keeps them open is
            // not waited for.
            if (outFd >= 0) childProcessReadSome(outFd, result.out, spec, true);
            if (errFd >= 0) childProcessReadSome(errFd, result.err, spec, false);
            break;
        }
        const qint64 left = deadlineMs - clock.elapsed();
        if (left <= 0 || (spec.shouldStop && spec.shouldStop())) {
            result.timedOut = true;
            break;
        }
        pollfd fds[3];
        int n = 0;
        if (outFd >= 0) fds[n++] = {outFd, POLLIN, 0};
        if (errFd >= 0) fds[n++] = {errFd, POLLIN, 0};
        if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
        // Neither the child's exit nor shouldStop wakes poll, so a wait lasts 20 ms at most; with
        // 5 ms left it lasts 5.
        const int wait = int(std::min<qint64>(left, 20));
        if (n == 0) {
            ::usleep(useconds_t(wait) * 1000);
            continue;
        }
        if (::poll(fds, nfds_t(n), wait) <= 0) continue;
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents) continue;
            const int fd = fds[i].fd;
            if (fd == inFd) {
                const qint64 size = spec.input->size();
                const ssize_t w = ::write(inFd, spec.input->constData() + written, size_t(size - written));
                if (w > 0) written += w;
                // A full pipe or an interrupted write is tried again next turn from `written`.
                // Another error, such as the child having closed its input, ends only the feeding;
                // its output is still read.
                if ((w < 0 && errno != EAGAIN && errno != EINTR) || written >= size) childProcessCloseFd(inFd);
            } else if (fd == outFd) {
                if (!childProcessReadSome(outFd, result.out, spec, true)) childProcessCloseFd(outFd);
            } else if (fd == errFd) {
                if (!childProcessReadSome(errFd, result.err, spec, false)) childProcessCloseFd(errFd);
            }
        }
        if (result.out.size() > spec.outputCap || result.err.size() > spec.outputCap) {
            overCap = true;
            break;
        }
    }

    if (!exited) {
        // Only a time-out or a requested stop gets the grace period; a child over its cap is
        // killed at once.
        if (result.timedOut && spec.termGraceSeconds > 0) {
            ::kill(-pid, SIGTERM);
            QElapsedTimer grace;
            grace.start();
            while (grace.elapsed() < qint64(spec.termGraceSeconds * 1000.0)) {
                if (::waitpid(pid, &wstatus, WNOHANG) == pid) {
                    exited = true;
                    break;
                }
                ::usleep(20000);
            }
        }
        // Until it is reaped the child keeps its pid, so the number cannot name another process
        // here. After a reap during the grace period that no longer holds, and only the group is
        // signalled.
        if (!exited) killTree(pid);
        ::kill(-pid, SIGKILL);
        if (!exited) {
            // Reaps the killed child, so no zombie stays behind and wstatus is filled in for the
            // result.
            while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
            }
        }
    } else if (spec.endGroupOnExit) {
        // A group outlives its leader only while a member lives, so its id still names it here.
        ::kill(-pid, SIGKILL);
    }
    if (overCap) {
        result.truncated = true;
        result.out.truncate(int(spec.outputCap));
        result.err.truncate(int(spec.outputCap));
    }
    childProcessCloseFd(outFd);
    childProcessCloseFd(errFd);
    childProcessCloseFd(inFd);
    result.status = childProcessStatus(wstatus);
    return result;
}

}  // namespace ChildProcess
