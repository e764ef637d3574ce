#pragma once

#include <vector>

#include <QDeadlineTimer>
#include <QString>

// A process of this user held by a process descriptor (pidfd) rather than by its id: a signal
// reaches the process that was found, never a later one that took over its id, and its end is seen
// although it is not our child (a zombie waiting for its parent has ended: it holds no file, no
// lock and runs no code).
class ProcessHandle {
public:
    // Holds `pid`; invalid when it has already gone or cannot be held.
    explicit ProcessHandle(qint64 pid);
    ~ProcessHandle();
    ProcessHandle(ProcessHandle&& other) noexcept;
    ProcessHandle& operator=(ProcessHandle&& other) noexcept;
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;

    qint64 pid() const { return pid_; }
    bool valid() const { return fd_ >= 0; }
    // Whether it still runs. A process that could not be held counts as running while its id is
    // in use: its end cannot be told from a newcomer's start.
    bool running() const;
    // Whether it still runs and runs `program` (a process that was forked from it has not yet
    // started its own program).
    bool runs(const QString& program) const;
    // Sends `sig`; false when it could not be delivered (it has gone, or it is not ours to signal).
    bool signal(int sig) const;
    // Waits until every process in `handles` has ended or `deadline` passes; true when all ended.
    static bool waitEnded(const std::vector<ProcessHandle>& handles, QDeadlineTimer deadline);

    // This user's processes, other than this one and those it started, whose executable is
    // `program`, found by its path: a hard link to the same file elsewhere is another program.
    static std::vector<ProcessHandle> running(const QString& program);

private:
    qint64 pid_ = 0;
    int fd_ = -1;
    bool gone_ = false;
};
