#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QCoro/QCoroTask>

// Installing the Antigravity program with its publisher's script, without ever piping a download
// into a shell: the script is downloaded to a file the user is shown first (or the user runs the
// official command themselves), and only then run with bash, followed by `agy install`.
namespace AgyInstaller {

struct Result {
    bool installed = false;          // agy is found afterwards
    std::optional<QString> binary;   // where
    QString log;                     // the script's output, a line feed, `agy install`'s output
};

struct Download {
    std::optional<QString> path;  // the saved script (mode 0600, in a folder of its own, 0700), or nothing
    QString script;               // its text, to show before running it
    QString source;               // the address it came from
    QString error;                // why there is none, in Italian
};

// The script's address: the setting "worker.agyInstallURL", else the publisher's.
QString scriptURL();
// The command the user can run in a terminal instead.
QString officialCommand();
// Downloads the script into a private folder of its own; never runs it.
QCoro::Task<Download> download();
// Runs a downloaded script (after the user saw it) with bash, then `agy install`; the script is
// discarded afterwards. Each output line goes to `onLine` on the main thread.
QCoro::Task<Result> installFrom(QString scriptPath, std::function<void(QString)> onLine);
// Removes a downloaded script and its folder (nothing when it is gone already).
void discard(const QString& scriptPath);

}  // namespace AgyInstaller
