#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// Where the program lives. The rules of the move into an applications folder are kept as pure
// functions (the diagnostics check them); on this system they become an offer to install a
// release folder for the user, into ~/.local/opt/tarbik with a desktop entry in
// ~/.local/share/applications, and the relaunch of the installed copy after the program ends.
namespace AppMover {

// --- Pure rules -------------------------------------------------------------------------------
bool isInApplications(const QString& path, const QString& home);
bool shouldOffer(const QString& bundlePath, const QString& home, bool dontAsk);
bool shouldOpenInstalled(std::optional<qint64> installedBuild, qint64 currentBuild);
QString destinationFolder(bool applicationsWritable, const QString& home);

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
