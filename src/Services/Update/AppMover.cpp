#include "Services/Update/AppMover.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QProcess>
#include <QUuid>

#include "Platform/Log.h"
#include "Platform/Paths.h"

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
        } else if (!QFile::copy(e.absoluteFilePath(), target)) {
            return false;
        } else {
            QFile::setPermissions(target, e.permissions());
        }
    }
    return true;
}

QString homeFolder() { return QDir::homePath(); }
}  // namespace

bool isInApplications(const QString& path, const QString& home) {
    const QString clean = QDir::cleanPath(path);
    for (const QString& root : {QStringLiteral("/Applications"), home + QStringLiteral("/Applications")})
        if (clean.startsWith(root + QLatin1Char('/'))) return true;
    return false;
}

bool shouldOffer(const QString& bundlePath, const QString& home, bool dontAsk) {
    if (!bundlePath.endsWith(QLatin1String(".app"))) return false;
    if (bundlePath.endsWith(QLatin1String("/dist/Tarbik.app"))) return false;
    if (dontAsk) return false;
    return !isInApplications(bundlePath, home);
}

bool shouldOpenInstalled(std::optional<qint64> installedBuild, qint64 currentBuild) {
    return installedBuild && *installedBuild > currentBuild;
}

QString destinationFolder(bool applicationsWritable, const QString& home) {
    return applicationsWritable ? QStringLiteral("/Applications") : home + QStringLiteral("/Applications");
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
    if (hadOld && !QFile::moveToTrash(old)) QDir(old).removeRecursively();
    QDir().mkpath(QFileInfo(desktopEntryPath()).absolutePath());
    QFile entry(desktopEntryPath());
    if (entry.open(QIODevice::WriteOnly | QIODevice::Truncate)) entry.write(desktopEntry(dest).toUtf8());
    qCInfo(lcAppMover).noquote() << "📦 AppMover: copiato in" << dest;
    return {dest, {}};
}

std::optional<qint64> installedBuild() {
    QFile f(userInstallRoot() + QStringLiteral("/version.json"));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QJsonValue v = QJsonDocument::fromJson(f.read(64 * 1024)).object().value(QStringLiteral("build"));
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

bool launchPending() {
    const auto root = pendingRoot();
    if (!root) return false;
    pendingRoot().reset();
    const bool started = QProcess::startDetached(programOf(*root), {});
    qCInfo(lcAppMover).noquote() << "📦 AppMover: riavvio" << programOf(*root) << (started ? "avviato" : "non avviato");
    return started;
}

}  // namespace AppMover
