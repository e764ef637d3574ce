#include "Services/Update/AppMover.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QProcess>
#include <QThread>
#include <QUuid>

#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"
#include "Platform/ProcessHandle.h"
#include "Platform/SingleInstance.h"
#include "Services/Update/AppVersion.h"
#include "Services/Utilities/RegularFile.h"

TARBIK_DEFINE_LOG(lcAppMover, "AppMover")

namespace AppMover {
namespace {
std::optional<QString>& pendingRoot() {
    static std::optional<QString> root;
    return root;
}

bool moverCopyTree(const QString& from, const QString& to) {
    if (!QDir().mkpath(to)) return false;
    const auto entries = QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        const QString target = to + QLatin1Char('/') + e.fileName();
        if (e.isSymLink()) {
            if (!QFile::link(e.symLinkTarget(), target)) return false;
        } else if (e.isDir()) {
            if (!moverCopyTree(e.absoluteFilePath(), target)) return false;
        } else if (const auto why = RegularFile::copyNew(e.absoluteFilePath(), target)) {
            // A pipe or a device in the release's folder is refused, never read: a pipe would hold
            // the copy until a writer comes, a device never ends.
            qCWarning(lcAppMover).noquote() << "📦 AppMover: non copio " + e.absoluteFilePath() + ": " + *why;
            return false;
        }
    }
    return true;
}

QString homeFolder() { return QDir::homePath(); }
}  // namespace

bool shouldOpenInstalled(std::optional<qint64> installedBuild, qint64 currentBuild) {
    return installedBuild && *installedBuild > currentBuild;
}

bool shouldTrashDownload(const QString& releaseRoot, const QString& installRoot, const QString& home) {
    const QString release = QDir::cleanPath(releaseRoot);
    const QString install = QDir::cleanPath(installRoot);
    const QString h = QDir::cleanPath(home);
    const auto within = [](const QString& path, const QString& folder) {
        return path == folder || path.startsWith(folder == QLatin1String("/") ? folder : folder + QLatin1Char('/'));
    };
    if (release.isEmpty() || !QDir::isAbsolutePath(release)) return false;
    return !within(release, install) && !within(install, release) && !within(h, release);
}

QString userInstallRoot() { return homeFolder() + QStringLiteral("/.local/opt/tarbik"); }

QString desktopEntryPath() { return Paths::appSupport() + QStringLiteral("/applications/tarbik.desktop"); }

QString programOf(const QString& root) { return root + QStringLiteral("/bin/tarbik"); }

QString desktopEntry(const QString& root) {
    // Exec quoting of the desktop entry format: the path in double quotes, with \, ", ` and $ escaped.
    QString exec = programOf(root);
    for (const char* c : {"\\", "\"", "`", "$"}) exec.replace(QLatin1String(c), QLatin1String("\\") + QLatin1String(c));
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Tarbik\nComment=Il tuo compagno sul desktop\n"
                          "Exec=\"%1\"\nIcon=%2\nTerminal=false\nCategories=Game;Amusement;\n")
        .arg(exec, root + QStringLiteral("/share/tarbik/icons/Regno-bio.png"));
}

bool shouldOfferUserInstall(const std::optional<QString>& runningRoot, bool dontAsk) {
    if (!runningRoot || dontAsk) return false;
    return QDir::cleanPath(*runningRoot) != QDir::cleanPath(userInstallRoot());
}

InstallOutcome installForUser(const QString& releaseRoot) {
    const QString dest = userInstallRoot();
    const QString parent = QFileInfo(dest).absolutePath();
    if (!QDir().mkpath(parent)) return {std::nullopt, QStringLiteral("Non posso creare la cartella ") + parent + QStringLiteral(".")};
    if (!QFileInfo(parent).isWritable())
        return {std::nullopt, QStringLiteral("Non ho il permesso di scrivere in ") + parent + QStringLiteral(".")};
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString work = parent + QStringLiteral("/.tarbik-install-") + uuid;
    const QString old = parent + QStringLiteral("/.tarbik-old-") + uuid;
    if (!moverCopyTree(releaseRoot, work) || !QFileInfo(programOf(work)).isExecutable()) {
        QDir(work).removeRecursively();
        return {std::nullopt, QStringLiteral("La copia in ") + parent + QStringLiteral(" non è riuscita.")};
    }
    // A copy running from the installation ends before its folder is swapped; one that cannot be
    // ended keeps its folder.
    if (!terminateOtherInstances(dest).isEmpty()) {
        QDir(work).removeRecursively();
        return {std::nullopt, QStringLiteral("Il Tarbik installato in ") + dest +
                                  QStringLiteral(" è ancora aperto e non riesco a chiuderlo. Chiudilo e riprova.")};
    }
    const bool hadOld = QFileInfo::exists(dest);
    if (hadOld && !QDir().rename(dest, old)) {
        QDir(work).removeRecursively();
        return {std::nullopt, QStringLiteral("C'è già un Tarbik in ") + parent +
                                  QStringLiteral(" e non riesco a spostarlo. Chiudilo e riprova.")};
    }
    if (!QDir().rename(work, dest)) {
        if (hadOld) QDir().rename(old, dest);
        QDir(work).removeRecursively();
        return {std::nullopt, QStringLiteral("La copia in ") + parent + QStringLiteral(" non è riuscita.")};
    }
    if (hadOld) trashReplacedInstallation(old);
    QDir().mkpath(QFileInfo(desktopEntryPath()).absolutePath());
    // Replaced whole, never opened: a pipe in its place would hold the write until a reader comes.
    // A pipe or a device (a link to one would have it replaced) is left alone, like a folder.
    if (FileUtil::kindOf(desktopEntryPath()) == FileUtil::Kind::other)
        qCWarning(lcAppMover).noquote() << "📦 AppMover: non scrivo " + desktopEntryPath() + ": " + RegularFile::notRegularText();
    else
        FileUtil::writeAtomically(desktopEntryPath(), desktopEntry(dest).toUtf8());
    qCInfo(lcAppMover).noquote() << "📦 AppMover: copiato in" << dest;
    return {dest, {}};
}

std::optional<qint64> installedBuild() {
    const auto bytes = RegularFile::head(userInstallRoot() + QStringLiteral("/version.json"), 64 * 1024).bytes;
    if (!bytes) return std::nullopt;
    const QJsonValue v = QJsonDocument::fromJson(*bytes).object().value(QStringLiteral("build"));
    // Unlike the running copy's, an unreadable build drops the installed copy instead of reading 0.
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]+$"));
    if (!v.isString() || !form.match(v.toString()).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 n = v.toString().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

void relaunchAfterQuit(const QString& root) { pendingRoot() = root; }
std::optional<QString> pendingRelaunch() { return pendingRoot(); }

void trashOriginalDownload(const QString& releaseRoot, const QString& installRoot) {
    const QString download = QDir::cleanPath(releaseRoot);
    if (!shouldTrashDownload(download, installRoot, homeFolder())) return;
    const QFileInfo info(download);
    if (!info.isDir() || info.isSymLink() || info.ownerId() != ::getuid()) return;
    // Only a release of this program: its version.json names it.
    const auto record = RegularFile::head(download + QStringLiteral("/version.json"), 64 * 1024).bytes;
    if (!record) return;
    const QJsonValue id = QJsonDocument::fromJson(*record).object().value(QStringLiteral("identifier"));
    if (id.toString() != AppVersion::kIdentifier) return;
    if (!FileUtil::moveToTrash(download))
        qCInfo(lcAppMover).noquote() << "📦 AppMover: originale " + download + " nel Cestino";
    else
        qCInfo(lcAppMover).noquote() << "📦 AppMover: originale " + download + " lasciato dov'è (il Cestino non lo accetta)";
}

void trashReplacedInstallation(const QString& oldRoot) {
    // The swap needed a hidden name beside the installation; in the Trash, and once restored, the
    // folder says what it is.
    QString version;
    if (const auto record = RegularFile::head(oldRoot + QStringLiteral("/version.json"), 64 * 1024).bytes)
        version = QJsonDocument::fromJson(*record).object().value(QStringLiteral("version")).toString();
    static const QRegularExpression plain(QStringLiteral("^[0-9A-Za-z.+~_-]{1,40}$"));
    if (!plain.match(version).hasMatch()) version = QStringLiteral("precedente");
    const QString parent = QFileInfo(oldRoot).absolutePath();
    const QString base = parent + QStringLiteral("/tarbik (versione ") + version + QLatin1Char(')');
    QString named = base;
    for (int n = 2; (QFileInfo::exists(named) || QFileInfo(named).isSymLink()) && n < 100; ++n)
        named = base + QStringLiteral(" %1").arg(n);
    const QString trashed = !QFileInfo::exists(named) && QDir().rename(oldRoot, named) ? named : oldRoot;
    if (const auto why = FileUtil::moveToTrash(trashed)) {
        qCInfo(lcAppMover).noquote() << "📦 AppMover: la versione sostituita non va nel Cestino (" + *why + "), la cancello";
        QDir(trashed).removeRecursively();
        return;
    }
    qCInfo(lcAppMover).noquote() << "📦 AppMover: versione sostituita nel Cestino come «" + QFileInfo(trashed).fileName() + "»";
}

QList<qint64> terminateOtherInstances(const QString& installRoot, int graceMs) {
    const QString root = QDir::cleanPath(installRoot);
    const QString program = programOf(root);
    // Copies that listen are asked through their socket and quit the way "Esci" does. An answer is
    // only a claim: a copy is the process that listens on the socket, names itself, and runs the
    // installed program. Whatever else answers is never ended, and while it runs the installation
    // is not replaced under it.
    QList<qint64> answered;
    std::vector<ProcessHandle> copies;
    std::vector<ProcessHandle> unproven;
    for (const QString& socket : SingleInstance::runningSockets()) {
        qint64 peer = 0;
        const auto pid = SingleInstance::send(socket, "quit-if " + root.toUtf8(), 1000, &peer);
        if (!pid || *pid == qint64(::getpid()) || answered.contains(*pid)) continue;
        ProcessHandle h(peer);
        if (peer == *pid && h.runs(program)) {
            answered << *pid;
            copies.push_back(std::move(h));
        } else if (h.running() && std::none_of(unproven.begin(), unproven.end(),
                                               [&](const ProcessHandle& u) { return u.pid() == peer; })) {
            qCWarning(lcAppMover).noquote() << "📦 AppMover: chi risponde su" << QFileInfo(socket).fileName()
                                            << "non è una copia installata, non lo chiudo";
            unproven.push_back(std::move(h));
        }
    }
    // A copy that does not answer (frozen, busy, or without a socket) runs all the same: its
    // process runs the installed program.
    for (ProcessHandle& h : ProcessHandle::running(program))
        if (!answered.contains(h.pid())) copies.push_back(std::move(h));
    if (copies.empty() && unproven.empty()) return {};
    const QDeadlineTimer grace(graceMs);
    if (!copies.empty())
        qCInfo(lcAppMover).noquote() << QStringLiteral("📦 AppMover: chiedo di chiudersi a %1 copie aperte").arg(copies.size());
    for (const ProcessHandle& h : copies)
        if (!answered.contains(h.pid())) h.signal(SIGTERM);
    if (!ProcessHandle::waitEnded(copies, grace)) {
        int forced = 0;
        for (const ProcessHandle& h : copies)
            if (h.running() && h.signal(SIGKILL)) ++forced;
        qCWarning(lcAppMover).noquote() << QStringLiteral("📦 AppMover: %1 copie non si sono chiuse, le chiudo io").arg(forced);
        ProcessHandle::waitEnded(copies, QDeadlineTimer(3000));
    }
    // A copy that answered while already on its way out (its program no longer readable) has ended
    // by now; whatever still runs of the others holds the installation.
    ProcessHandle::waitEnded(unproven, grace);
    QList<qint64> still;
    for (const ProcessHandle& h : copies)
        if (h.running()) still << h.pid();
    for (const ProcessHandle& h : unproven)
        if (h.running() && !still.contains(h.pid())) still << h.pid();
    // One started (or restarted by a supervisor) while the others were ending runs just as well; a
    // process only forked from the program leaves it for its own within moments.
    std::vector<ProcessHandle> newcomers;
    for (ProcessHandle& h : ProcessHandle::running(program))
        if (!still.contains(h.pid())) newcomers.push_back(std::move(h));
    const QDeadlineTimer settle(500);
    while (!newcomers.empty() && !settle.hasExpired()) {
        std::erase_if(newcomers, [&](const ProcessHandle& h) { return !h.runs(program); });
        QThread::msleep(20);
    }
    for (const ProcessHandle& h : newcomers)
        if (h.runs(program)) still << h.pid();
    if (!still.isEmpty())
        qCWarning(lcAppMover).noquote() << QStringLiteral("📦 AppMover: %1 copie sono ancora aperte").arg(still.size());
    return still;
}

bool launchPending() {
    const auto root = pendingRoot();
    if (!root) return false;
    pendingRoot().reset();
    // The new copy waits for this process to end before it takes the data folder.
    const bool started = SingleInstance::startSuccessor(programOf(*root), {});
    qCInfo(lcAppMover).noquote() << "📦 AppMover: riavvio" << programOf(*root) << (started ? "avviato" : "non avviato");
    return started;
}

}  // namespace AppMover
