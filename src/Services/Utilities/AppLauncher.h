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
    QStringList aliases; // its names and ids, lower case: Name, Name[it], the id, the last part of the id
    QString program;     // the program of Exec without folders ("firefox-esr"), lower case
    bool withOptions = false;  // Exec passes the program more than the files it opens ("--preferences")
    // NoDisplay: it may be opened by name, but it is no application of the user's (a window manager,
    // a helper of a file manager) and is never named among the open ones.
    bool noDisplay = false;
};

// The applications folders in XDG order: $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS.
QStringList applicationDirs();

// Every launchable application entry (Type=Application, not Hidden), the first of each id winning.
std::vector<DesktopEntry> installedEntries(const QStringList& dirs = applicationDirs());

// How an entry answers to a word (lower case): by one of its names or ids, by running the program of
// that name as it is, by running it with options (its settings dialog, a desktop mode), or not at all.
// A program often ships a second entry for its settings that runs the same program: the entry named
// after the word wins over it, and one that only runs the program with options comes last.
enum class Match { none, programWithOptions, program, name };
Match match(const DesktopEntry& entry, const QString& lowerWord);

// The entry for a name: the best match of all (the first in the list among equals), then the only
// entry whose name starts with it. Nothing when none or several fit.
std::optional<DesktopEntry> find(const QString& name, const std::vector<DesktopEntry>& entries);

// The entry that stands for a running program (lower case, without folders): among the entries that
// run it, the best match by the same rule.
std::optional<DesktopEntry> forProgram(const QString& program, const std::vector<DesktopEntry>& entries);

// Strips a leading launch verb ("apri ", "lancia " …) and the spaces around the name.
QString stripVerb(const QString& name);

enum class Outcome { launched, notFound, failed };
// Starts the application through `gio launch` (or `gtk-launch`), waiting at most 10 s for the
// launcher itself.
Outcome launch(const QString& name);

}  // namespace AppLauncher
