#include "Platform/FileUtil.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcFileUtil, "fileutil")

namespace {

std::mutex g_heldMutex;
std::set<QString>& heldPaths() {
    static std::set<QString> paths;
    return paths;
}

QString key(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

QString errnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

}  // namespace
#include "Platform/BackgroundWriter.h"
#include "Platform/Paths.h"

namespace FileUtil {

ReadResult readDetailed(const QString& path) {
    // A write of this file still on its way to the disk is what the file holds.
    BackgroundWriter::waitFor(path);
    ReadResult result;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A dangling symbolic link counts as missing, like no file at all.
        if (errno == ENOENT) {
            result.missing = true;
            release(path);
            return result;
        }
        result.reason = errnoText(errno);
        hold(path, result.reason);
        return result;
    }
    QByteArray bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) bytes.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, qsizetype(n));
            continue;
        }
        if (n == 0) break;
        if (errno == EINTR) continue;
        result.reason = errnoText(errno);
        ::close(fd);
        hold(path, result.reason);
        return result;
    }
    ::close(fd);
    release(path);
    result.bytes = std::move(bytes);
    return result;
}

std::optional<QByteArray> read(const QString& path) { return readDetailed(path).bytes; }

void hold(const QString& path, const QString& reason) {
    bool added = false;
    {
        std::lock_guard lock(g_heldMutex);
        added = heldPaths().insert(key(path)).second;
    }
    if (added)
        qCWarning(lcFileUtil).noquote() << QStringLiteral("FileUtil: %1 non leggibile (%2): non lo sovrascrivo")
                                               .arg(QFileInfo(path).fileName(), reason);
}

void release(const QString& path) {
    std::lock_guard lock(g_heldMutex);
    auto& paths = heldPaths();
    if (!paths.empty()) paths.erase(key(path));
}

bool isHeld(const QString& path) {
    std::lock_guard lock(g_heldMutex);
    const auto& paths = heldPaths();
    return !paths.empty() && paths.count(key(path)) > 0;
}

bool writeAtomically(const QString& path, const QByteArray& bytes, int permissions) {
    if (isHeld(path)) return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (permissions == 0 && Paths::isPrivate(path)) permissions = 0600;
    if (permissions != 0) {
        QFileDevice::Permissions p;
        if (permissions & 0400) p |= QFileDevice::ReadOwner;
        if (permissions & 0200) p |= QFileDevice::WriteOwner;
        if (permissions & 0040) p |= QFileDevice::ReadGroup;
        if (permissions & 0020) p |= QFileDevice::WriteGroup;
        if (permissions & 0004) p |= QFileDevice::ReadOther;
        if (permissions & 0002) p |= QFileDevice::WriteOther;
        // Set on the temporary file before any byte is written, so a secret is never readable by
        // others, not even for a moment.
        if (!f.setPermissions(p)) {
            f.cancelWriting();
            return false;
        }
    }
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

QString moveAside(const QString& path, qint64 unixSeconds) {
    QString target = path + QStringLiteral(".corrupt-") + QString::number(unixSeconds);
    for (int n = 1; QFileInfo::exists(target) && n < 100; ++n)
        target = path + QStringLiteral(".corrupt-") + QString::number(unixSeconds) + QLatin1Char('-') +
                 QString::number(n);
    if (!QFile::rename(path, target)) return {};
    release(path);
    return target;
}

QStringList removeStaleTemporaries(const QString& dir, const QStringList& names) {
    QStringList removed;
    const QDir folder(dir);
    if (!folder.exists()) return removed;
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        for (const QString& name : names) {
            if (entry.size() != name.size() + 7 || !entry.startsWith(name) || entry[name.size()] != QLatin1Char('.'))
                continue;
            // Qt fills the six places with random ASCII letters. "state.json.corrupt-…" and
            // "state.json.bak" never have this shape; an all-lowercase word ("memory.json.backup", a
            // copy the user made by hand) is left alone.
            bool letters = true, upper = false;
            for (qsizetype i = name.size() + 1; i < entry.size() && letters; ++i) {
                const char16_t c = entry[i].unicode();
                letters = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
                upper = upper || (c >= u'A' && c <= u'Z');
            }
            if (letters && upper && QFile::remove(folder.filePath(entry))) removed << folder.filePath(entry);
            break;
        }
    }
    return removed;
}

}  // namespace FileUtil

namespace FileUtil {

std::optional<QString> moveToTrash(const QString& path) {
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!dataHome.isEmpty()) {
        QDir().mkpath(dataHome + QStringLiteral("/Trash/files"));
        QDir().mkpath(dataHome + QStringLiteral("/Trash/info"));
    }
    QFile file(path);
    if (file.moveToTrash()) return std::nullopt;
    return file.errorString().isEmpty() ? QStringLiteral("cestino non disponibile") : file.errorString();
}

}  // namespace FileUtil
