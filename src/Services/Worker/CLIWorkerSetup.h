#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QMap>
#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

// Finding the work assistant's programs and running them: the candidate folders, the newest of
// several coding-agent copies, the login shell's own look-up, the padded environment, and the
// blocking and streaming runners with their process-tree kill.
namespace CLIWorkerSetup {

// The ordered folders searched for a program; the coding agent's own folder comes first for it.
QStringList candidateDirs(const QString& name);
// The program's path, or nothing. Blocking (it may ask the login shell or several copies for their
// version): never on the main thread.
std::optional<QString> findBinary(const QString& name);
// The process environment with the usual program folders added in front of PATH when missing.
QMap<QString, QString> paddedEnv();
// The same as "NAME=value" entries, for a child process.
QStringList envList(const QMap<QString, QString>& env);

// The first blank-separated piece of the form N.N[.N…] (an optional "v" around it), or nothing.
std::optional<std::vector<qint64>> parseVersion(const QString& text);
// -1, 0 or 1; a missing position counts as 0.
int compareVersions(const std::vector<qint64>& a, const std::vector<qint64>& b);

// Runs `path` with `args` and waits, reading its output as it comes (standard error included).
// Status -1 with "spawn error: …" when it cannot start; -2 with "(timeout)" when it runs past
// `timeout` seconds, after its whole process tree has been killed.
std::pair<int, QString> runSync(const QString& path, const QStringList& args, double timeout);
// The same in the background: each non-empty output line goes to `onLine` on the main thread, in
// order; the tree is killed after `maxSeconds`, and the run reports the killed child's status.
QCoro::Task<std::pair<int, QString>> runStreaming(QString path, QStringList args, double maxSeconds,
                                                  std::function<void(QString)> onLine);
// Kills the process and all its descendants; a pid below 1 does nothing.
void killTree(qint64 pid);

}  // namespace CLIWorkerSetup
