#pragma once

#include <optional>

#include <QString>

// This program's own processes: the pet itself and whatever it started, such as the pages program
// and the browser helpers under it. Their windows are the pet's, never the user's work.
namespace OwnProcesses {

// Whether `pid` is `self` or one of its descendants, read from the process table under `procRoot`.
bool descendsFrom(qint64 pid, qint64 self, const QString& procRoot = QStringLiteral("/proc"));
// The same for this very process.
bool isOurs(qint64 pid);
// Whether an application's name or class is one of this program's own ("tarbik", "tarbik-pages").
bool isOwnProgramName(const QString& name);
// Whether an application is this program or one of its own: by its process, its name or its class.
bool isOwnApplication(qint64 pid, const QString& name, const std::optional<QString>& bundleID = std::nullopt);

}  // namespace OwnProcesses
