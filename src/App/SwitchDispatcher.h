#pragma once

#include <optional>

#include <QString>
#include <QStringList>

class QApplication;

// The diagnostic switches. Each one runs a self-test, probe or preview and ends the process.
namespace SwitchDispatcher {

// Runs the first switch found in `args`, in the table's fixed order, and returns its exit code;
// nothing when no switch is present.
std::optional<int> runIfSwitch(int& argc, char** argv, const QStringList& args);

// The switch that would run for `args` (the first of the table present), or an empty string.
QString firstSwitch(const QStringList& args);

// The value after the first occurrence of `name` in `args`, whatever it is; nothing when `name` is
// absent or is the last argument.
std::optional<QString> switchArgument(const QStringList& args, const QString& name);

// The stage of the worker self-test: 2 with --stage2, else 1 with --stage1, else 0.
int workerStage(const QStringList& args);

// The normal start: the pet on the desktop.
int runApplication(QApplication& app);

// How long a quit waits for the jobs still running in the background.
inline constexpr int kBackgroundJobsWaitMs = 3000;
// The last step of a quit, once the windows and the world are closed and saved: waits up to `waitMs`
// for the shared background pool and starts a pending new copy. When a job still runs after that
// (stuck on the system), the queued file writes and log lines are finished and the process ends at
// once with `code`; otherwise it returns.
void finishBackgroundJobs(int code, int waitMs);

// How long the end of the process may take once the pet's own work is done and written.
inline constexpr int kTeardownBoundMs = 5000;
// Bounds what is left of the end after a quit: the toolkit's and the libraries' own teardown. The
// queued file writes are finished now; should the rest still run `boundMs` later (Qt's D-Bus thread
// waits without a limit on a bus that does not answer, and the last static objects wait for that
// thread), the process ends with `code` without it.
void boundTheEnd(int code, int boundMs);

}  // namespace SwitchDispatcher
