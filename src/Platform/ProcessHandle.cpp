#include "Platform/ProcessHandle.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <utility>

#include <poll.h>
// glibc 2.36 declares these without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "Platform/OwnProcesses.h"

namespace {

// The path a process runs from; a program deleted (or replaced) since it started reads with
// " (deleted)" after its old path.
QString executableOf(qint64 pid) {
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    char buffer[4096];
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    if (n <= 0 || size_t(n) >= sizeof buffer) return {};
    QString path = QFile::decodeName(QByteArray(buffer, int(n)));
    const QLatin1String deleted(" (deleted)");
    if (path.endsWith(deleted)) path.chop(deleted.size());
    return path;
}

bool executableIs(qint64 pid, const QString& program) {
    const QString exe = executableOf(pid);
    return !exe.isEmpty() &&
           (exe == QDir::cleanPath(QFileInfo(program).absoluteFilePath()) || exe == QFileInfo(program).canonicalFilePath());
}

bool ownedByThisUser(qint64 pid) {
    struct stat info {};
    const QByteArray dir = "/proc/" + QByteArray::number(pid);
    return ::stat(dir.constData(), &info) == 0 && info.st_uid == ::getuid();
}

}  // namespace

ProcessHandle::ProcessHandle(qint64 pid) : pid_(pid) {
    if (pid <= 0) {
        gone_ = true;
        return;
    }
    fd_ = ::pidfd_open(pid_t(pid), 0);
    if (fd_ < 0 && errno == ESRCH) gone_ = true;
}

ProcessHandle::~ProcessHandle() {
    if (fd_ >= 0) ::close(fd_);
}

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : pid_(other.pid_), fd_(std::exchange(other.fd_, -1)), gone_(other.gone_) {}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        pid_ = other.pid_;
        fd_ = std::exchange(other.fd_, -1);
        gone_ = other.gone_;
    }
    return *this;
}

bool ProcessHandle::running() const {
    if (gone_) return false;
    if (fd_ < 0) return ::kill(pid_t(pid_), 0) == 0 || errno == EPERM;
    // The descriptor becomes readable once the process has ended.
    struct pollfd p {fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
}

bool ProcessHandle::runs(const QString& program) const { return running() && executableIs(pid_, program); }

bool ProcessHandle::signal(int sig) const {
    return fd_ >= 0 && ::pidfd_send_signal(fd_, sig, nullptr, 0) == 0;
}

bool ProcessHandle::waitEnded(const std::vector<ProcessHandle>& handles, QDeadlineTimer deadline) {
    for (;;) {
        if (std::none_of(handles.begin(), handles.end(), [](const ProcessHandle& h) { return h.running(); })) return true;
        if (deadline.hasExpired()) return false;
        QThread::msleep(qMin<qint64>(50, qMax<qint64>(1, deadline.remainingTime())));
    }
}

std::vector<ProcessHandle> ProcessHandle::running(const QString& program) {
    std::vector<ProcessHandle> found;
    const qint64 self = ::getpid();
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 pid = name.toLongLong(&numeric);
        // A process this one forked runs the same program until it starts its own: it is ours.
        if (!numeric || !ownedByThisUser(pid) || !executableIs(pid, program) || OwnProcesses::descendsFrom(pid, self))
            continue;
        ProcessHandle handle(pid);
        // Read again once held: the id may have passed to another process in between.
        if (handle.runs(program)) found.push_back(std::move(handle));
    }
    return found;
}
