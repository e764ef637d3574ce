#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

// Where the program lives: the offer to install a release folder for the user, into
// ~/.local/opt/tarbik with a desktop entry in ~/.local/share/applications, the unpacked download
// put in the Trash once installed, running copies of the installation asked to quit before it is
// replaced, and the relaunch of the installed copy after the program ends.
namespace AppMover {

// --- Pure rules -------------------------------------------------------------------------------
// True only when an installed copy has a strictly higher build than the running one.
bool shouldOpenInstalled(std::optional<qint64> installedBuild, qint64 currentBuild);
// Whether the release folder the user ran may go to the Trash after it was installed at
// `installRoot`: never the installation itself, a folder inside it or holding it, nor the home
// folder or a folder holding it.
bool shouldTrashDownload(const QString& releaseRoot, const QString& installRoot, const QString& home);

// --- The user installation ----------------------------------------------------------------------
// ~/.local/opt/tarbik
QString userInstallRoot();
// ~/.local/share/applications/tarbik.desktop
QString desktopEntryPath();
// Copies a release folder (bin/tarbik, version.json, …) to userInstallRoot() through a work
// folder beside it, swaps it in by renames (an earlier installation comes back on failure) and
// writes the desktop entry. The new root, or the sentence that says what went wrong.
struct InstallOutcome {
    std::optional<QString> root;
    QString error;
};
InstallOutcome installForUser(const QString& releaseRoot);
// The build of the user installation; nothing when there is none or its version.json does not
// give a build.
std::optional<qint64> installedBuild();
// The desktop entry's text for an installed root.
QString desktopEntry(const QString& root);
// The offer rule on this system: a release folder (it has a version.json) that is not the user
// installation, while the user has not said "don't ask".
bool shouldOfferUserInstall(const std::optional<QString>& runningRoot, bool dontAsk);

// Puts the release folder that was just installed at `installRoot` into the Trash, when the rule
// allows it and it is a Tarbik release of this user's; logs what it did, never fails outward.
void trashOriginalDownload(const QString& releaseRoot, const QString& installRoot);
// Puts an installation that was just replaced (moved aside as `oldRoot`) into the Trash under a
// name the user can find and restore, "tarbik (versione 1.2.0)"; deleted when the Trash refuses it.
void trashReplacedInstallation(const QString& oldRoot);
// Asks every running copy of the installation at `installRoot` to quit (through its socket, or
// SIGTERM when it does not answer), waits up to `graceMs` for them, ends the rest by force and
// returns the process ids of the copies that still run after that: none when all ended. A process
// that answers on a socket without being shown to be a copy (the socket's own process, naming
// itself, running the installed program) is never signalled, and counts among those that still run
// while it does.
QList<qint64> terminateOtherInstances(const QString& installRoot, int graceMs = 5000);

// --- Relaunch -----------------------------------------------------------------------------------
// The program of an install root.
QString programOf(const QString& root);
// Remembers the install root to start once this process has ended; the shell calls
// launchPending() after its event loop returned and everything was saved.
void relaunchAfterQuit(const QString& root);
std::optional<QString> pendingRelaunch();
// Starts the remembered program detached, by absolute path with an argument list (no shell).
bool launchPending();

}  // namespace AppMover
