#include "Platform/Paths.h"

#include <cerrno>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include "Platform/FileUtil.h"
#include "SourcePaths.h"

namespace {

QString home() {
    const QByteArray h = qgetenv("HOME");
    return h.isEmpty() ? QDir::homePath() : QString::fromLocal8Bit(h);
}

QString xdg(const char* var, const char* fallbackUnderHome) {
    const QByteArray v = qgetenv(var);
    // The XDG rules ignore relative values.
    if (!v.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(v))) return QString::fromLocal8Bit(v);
    return home() + QLatin1Char('/') + QLatin1String(fallbackUnderHome);
}

// A folder that xdg-user-dirs names in user-dirs.dirs ("Scaricati" on an Italian desktop); without
// it, the English name under the home folder.
QString pathsUserDir(const char* key, const char* fallbackUnderHome) {
    QString dir;
    const QString dirsFile = xdg("XDG_CONFIG_HOME", ".config") + QStringLiteral("/user-dirs.dirs");
    const QString prefix = QLatin1String(key) + QLatin1Char('=');
    // The session's file, which anything may stand in for: a pipe or a device there must not hold the
    // caller (a chat bubble drawing a saved file's name), and xdg-user-dirs writes a few hundred bytes.
    const FileUtil::ReadResult read = FileUtil::readAtMost(dirsFile, 64 * 1024);
    if (read.bytes) {
        const QStringList lines = QString::fromUtf8(*read.bytes).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            if (!line.startsWith(prefix)) continue;
            QString v = line.mid(prefix.size()).trimmed();
            if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
                v = v.mid(1, v.size() - 2);
            v.replace(QLatin1String("$HOME"), home());
            if (QDir::isAbsolutePath(v)) dir = v;
        }
    }
    return dir.isEmpty() ? home() + QLatin1Char('/') + QLatin1String(fallbackUnderHome) : dir;
}

// A private folder is created owner-only, so nothing written into it is ever readable by others.
QString madePrivate(const QString& path) {
    FileUtil::makePrivateDir(path);
    return path;
}

QString gorvantileDir() { return Paths::appSupport() + QStringLiteral("/Gorvantile"); }
QString tarbikDir() { return Paths::appSupport() + QStringLiteral("/Tarbik"); }

bool inside(const QString& path, const QString& folder) {
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return clean == folder || clean.startsWith(folder + QLatin1Char('/'));
}

// Only takes rights away (group and others): a file or folder the user made read-only stays so.
void pathsTakeAwayOthers(const QString& path) {
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0 || S_ISLNK(st.st_mode)) return;
    const mode_t mode = st.st_mode & 07777;
    if (mode & 077) ::chmod(native.constData(), mode & ~mode_t(077));
}

}  // namespace

namespace Paths {

bool ensureDir(const QString& path) {
    // Every folder made here is the owner's alone from the start (not made open and closed later).
    return FileUtil::makePrivateDir(path);
}

QString appSupport() { return xdg("XDG_DATA_HOME", ".local/share"); }

QString dataDir() { return madePrivate(gorvantileDir()); }

QString tarbikSupportDir() { return madePrivate(tarbikDir()); }

QString configDir() { return xdg("XDG_CONFIG_HOME", ".config") + QStringLiteral("/Tarbik"); }

QString cacheDir() { return xdg("XDG_CACHE_HOME", ".cache") + QStringLiteral("/Tarbik"); }

QString documentsDir() { return pathsUserDir("XDG_DOCUMENTS_DIR", "Documents") + QStringLiteral("/Tarbik"); }

QString downloadsDir() { return pathsUserDir("XDG_DOWNLOAD_DIR", "Downloads"); }

QString resourcesDir() {
    QStringList candidates;
    const QByteArray env = qgetenv("TARBIK_RESOURCES");
    if (!env.isEmpty()) candidates << QString::fromLocal8Bit(env);
    if (QCoreApplication::instance()) {
        const QString bin = QCoreApplication::applicationDirPath();
        candidates << bin + QStringLiteral("/../share/tarbik");
    }
    const QString dev = QStringLiteral(TARBIK_SOURCE_RESOURCES);
    if (!dev.isEmpty()) candidates << dev;
    for (const QString& c : candidates) {
        if (QFileInfo(c).isDir()) return QDir(c).canonicalPath();
    }
    return {};
}

QString dataFile(const QString& name) { return dataDir() + QLatin1Char('/') + name; }

bool isPrivate(const QString& path) {
    return inside(path, QDir::cleanPath(gorvantileDir())) || inside(path, QDir::cleanPath(tarbikDir())) ||
           inside(path, QDir::cleanPath(configDir()));
}

void tightenPrivateFolders() {
    for (const QString& root : {gorvantileDir(), tarbikDir(), configDir()}) {
        if (!QFileInfo(root).isDir()) continue;
        pathsTakeAwayOthers(root);
        // Links are not followed: a link inside could point anywhere.
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (it.fileInfo().isSymLink()) continue;
            pathsTakeAwayOthers(it.filePath());
        }
    }
}

}  // namespace Paths
