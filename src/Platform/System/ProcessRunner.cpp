#include "Platform/System/ProcessRunner.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

std::atomic<bool> g_processRunnerStopping{false};

void processRunnerKillGroup(QProcess& p) {
    const qint64 pid = p.processId();
    if (pid > 0) ::kill(-pid_t(pid), SIGKILL);
    p.kill();
}

// Ends a child that is starting or running and waits until it is gone: a QProcess destroyed while
// its child runs waits half a minute more inside its destructor, and a loaded machine can take longer
// than a moment to end a killed child.
void processRunnerEnd(QProcess& p) {
    QElapsedTimer waited;
    waited.start();
    while (p.state() != QProcess::NotRunning && waited.elapsed() < 30000) {
        processRunnerKillGroup(p);
        p.waitForFinished(1000);
    }
}

// Whether the child wrote anything since the last call; what is past the cap still counts.
bool processRunnerDrain(QProcess& p, QByteArray& out, QByteArray& err, qint64 cap) {
    const QByteArray o = p.readAllStandardOutput();
    const QByteArray e = p.readAllStandardError();
    if (out.size() < cap) out += o.left(cap - out.size());
    if (err.size() < cap) err += e.left(cap - err.size());
    return !o.isEmpty() || !e.isEmpty();
}

}  // namespace

namespace ProcessRunner {

std::optional<QString> findProgram(const QString& name) {
    if (name.contains(QLatin1Char('/'))) {
        const QFileInfo fi(name);
        if (fi.isAbsolute() && fi.isExecutable() && fi.isFile()) return fi.absoluteFilePath();
        return std::nullopt;
    }
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(
            name, {QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/bin"), QStringLiteral("/bin"),
                   QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (found.isEmpty()) return std::nullopt;
    return QFileInfo(found).absoluteFilePath();
}

Result run(const QString& program, const QStringList& args, double timeoutSeconds, qint64 maxOutputBytes,
           const QString& workingDirectory, bool killGroupOnExit, Timeout timeout) {
    Result r;
    if (!QFileInfo(program).isAbsolute() || g_processRunnerStopping.load()) return r;
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    if (!workingDirectory.isEmpty()) p.setWorkingDirectory(workingDirectory);
    p.setStandardInputFile(QProcess::nullDevice());
    // Its own group, so a time-out takes the grandchildren too.
    p.setChildProcessModifier([] { ::setsid(); });
    p.start();
    const qint64 limitMs = qint64(timeoutSeconds * 1000);
    // A loaded machine can take seconds to start even a small program: the start may take as long as
    // the run itself may.
    if (!p.waitForStarted(int(std::clamp<qint64>(limitMs, 3000, 30000)))) {
        // Still starting: it must not run on unwatched.
        processRunnerEnd(p);
        return r;
    }
    r.started = true;
    const qint64 pid = p.processId();
    const bool bySilence = timeout == Timeout::silence;
    const qint64 capMs = bySilence ? limitMs * kSilenceRunCap : limitMs;
    QByteArray out, err;
    QElapsedTimer timer, silent;
    timer.start();
    silent.start();
    while (p.state() != QProcess::NotRunning) {
        qint64 left = capMs - timer.elapsed();
        if (bySilence) left = std::min(left, limitMs - silent.elapsed());
        if (left <= 0 || g_processRunnerStopping.load()) {
            r.timedOut = true;
            processRunnerDrain(p, out, err, maxOutputBytes);
            processRunnerEnd(p);
            break;
        }
        p.waitForFinished(int(std::min<qint64>(left, 50)));
        if (processRunnerDrain(p, out, err, maxOutputBytes)) silent.restart();
    }
    processRunnerDrain(p, out, err, maxOutputBytes);
    // A shell that exited may have left members of its group behind (a backgrounded job).
    if (killGroupOnExit && pid > 0) ::kill(-pid_t(pid), SIGKILL);
    if (!r.timedOut && p.exitStatus() == QProcess::NormalExit) r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(out);
    r.err = QString::fromUtf8(err);
    return r;
}

void stopAll() { g_processRunnerStopping.store(true); }

QString runShellOneShot(const QString& program, const QStringList& args, double timeoutSeconds) {
    return run(program, args, timeoutSeconds).out;
}

}  // namespace ProcessRunner
