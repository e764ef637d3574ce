#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

// One child process run to its end on the calling thread: absolute path, argument list, a
// time-out, a cap on what is read back, and the child in a process group of its own so that a
// time-out ends it together with everything it started. The pipes are read while the child runs,
// so a talkative child never stalls on a full pipe. Blocking: keep it off the main thread.
struct ChildSpec {
    QString program;  // absolute path; never looked up on PATH
    QStringList arguments;
    // "NAME=value" entries; nothing means the parent's environment.
    std::optional<QStringList> environment;
    QString workingDirectory;  // empty: the parent's
    // Written to standard input, which is then closed; nothing means standard input is /dev/null.
    std::optional<QByteArray> input;
    bool mergeErrors = false;     // standard error goes into the same pipe as standard output
    double timeoutSeconds = 30;   // counted from the start
    double termGraceSeconds = 0;  // > 0: SIGTERM first, SIGKILL after this long
    qint64 outputCap = 4 * 1024 * 1024;  // per stream; beyond it the child is ended
    // Each chunk of standard output as it arrives, on the runner's thread.
    std::function<void(const QByteArray& chunk)> onOutput;
    // Each chunk of standard error as it arrives (when not merged), on the runner's thread.
    std::function<void(const QByteArray& chunk)> onErrorOutput;
    // Told the child's id right after it started, on the runner's thread.
    std::function<void(qint64 pid)> onStarted;
    // Asked every few milliseconds while the child runs; true ends the child and everything it
    // started at once (the result then reads as timed out).
    std::function<bool()> shouldStop;
    // False: the streams go only to the callbacks, nothing is gathered (and no cap applies).
    bool keepOutput = true;
    // True: whatever the child left running in its process group is ended when it exits too.
    bool endGroupOnExit = false;
};

struct ChildResult {
    // The exit status, or the signal number for a child ended by a signal; -1 when it never started.
    int status = -1;
    QByteArray out;
    QByteArray err;
    bool timedOut = false;
    bool truncated = false;  // the output went past the cap and the child was ended
    QString launchError;     // set when the program could not be started

    bool started() const { return launchError.isEmpty(); }
};

namespace ChildProcess {

ChildResult run(const ChildSpec& spec);

// Kills `pid` and every process descended from it, parents before children, with SIGKILL.
// A pid below 1 does nothing.
void killTree(qint64 pid);

// Whether a process with this id exists and is not a zombie.
bool isAlive(qint64 pid);

}  // namespace ChildProcess
