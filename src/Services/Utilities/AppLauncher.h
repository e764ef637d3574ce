#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

// Opens an installed application by the name the user gives it. The name only selects one of the
// installed desktop entries (.desktop files); nothing the user typed is ever run as a path or a
// command.
namespace AppLauncher {

struct DesktopEntry {
    QString id;          // "org.mozilla.firefox" for org.mozilla.firefox.desktop
    QString path;        // the .desktop file
    QString name;        // Name (Name[it] when present)
    QStringList aliases; // every name it answers to, lower case
    QString program;     // the program of Exec without folders ("firefox-esr"), lower case
};

// The applications folders in XDG order: $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS.
QStringList applicationDirs();

// Every launchable application entry (Type=Application, not Hidden), the first of each id winning.
std::vector<DesktopEntry> installedEntries(const QStringList& dirs = applicationDirs());

// The entry for a name: an exact alias first (name, Italian name, id, last part of the id, the
// program of Exec), then the only entry whose name starts with it. Nothing when none or several fit.
std::optional<DesktopEntry> find(const QString& name, const std::vector<DesktopEntry>& entries);

// Strips a leading launch verb ("apri ", "lancia " …) and the spaces around the name.
QString stripVerb(const QString& name);

enum class Outcome { launched, notFound, failed };
// Starts the application through `gio launch` (or `gtk-launch`), waiting at most 10 s for the
// launcher itself.
Outcome launch(const QString& name);

}  // namespace AppLauncher
