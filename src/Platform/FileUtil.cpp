#include "Platform/FileUtil.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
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

QString sizeText(qint64 bytes) {
    if (bytes >= 1024 * 1024) return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
    return QString::number(bytes) + QStringLiteral(" byte");
}

// Guarded by g_heldMutex.
std::vector<FileUtil::Notice>& pendingNotices() {
    static std::vector<FileUtil::Notice> notices;
    return notices;
}

void note(FileUtil::Notice notice) {
    std::lock_guard lock(g_heldMutex);
    auto& notices = pendingNotices();
    // A file first held, then set aside, is told once, as set aside.
    std::erase_if(notices, [&](const FileUtil::Notice& n) { return n.path == notice.path; });
    notices.push_back(std::move(notice));
}

}  // namespace
#include "Platform/BackgroundWriter.h"
#include "Platform/Paths.h"

namespace FileUtil {

ReadResult readDetailed(const QString& path, qint64 maxBytes) {
    // A write of this file still on its way to the disk is what the file holds.
    BackgroundWriter::waitFor(path);
    ReadResult result;
    const QByteArray native = QFile::encodeName(path);
    // Looked at before it is opened: opening a pipe waits for a writer that never comes.
    // A file that is not there (a dangling symbolic link too) is missing; any other failure holds it.
    auto failedWith = [&](int error) {
        if (error == ENOENT) {
            result.missing = true;
            release(path);
            return result;
        }
        result.reason = errnoText(error);
        hold(path, result.reason);
        return result;
    };
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) return failedWith(errno);
    if (!S_ISREG(st.st_mode)) {
        result.reason = S_ISDIR(st.st_mode) ? errnoText(EISDIR) : QStringLiteral("non è un file normale");
        hold(path, result.reason);
        return result;
    }
    auto overCeiling = [&](qint64 size) {
        // Rounded sizes that read the same say nothing: then the bytes.
        const bool exact = sizeText(size) == sizeText(maxBytes);
        const QString sizeSeen = exact ? QString::number(size) + QStringLiteral(" byte") : sizeText(size);
        const QString ceiling = exact ? QString::number(maxBytes) + QStringLiteral(" byte") : sizeText(maxBytes);
        result.tooLarge = true;
        result.reason = QStringLiteral("troppo grande");
        const QString moved = moveAside(path, QDateTime::currentSecsSinceEpoch(), AsideReason::tooLarge);
        if (moved.isEmpty()) {
            hold(path, QStringLiteral("troppo grande: %1, oltre %2").arg(sizeSeen, ceiling));
            return result;
        }
        result.setAsideTo = moved;
        qCWarning(lcFileUtil).noquote() << QStringLiteral("FileUtil: %1 troppo grande (%2, oltre %3): non lo leggo, "
                                                          "spostato in %4")
                                               .arg(path, sizeSeen, ceiling, QFileInfo(moved).fileName());
        return result;
    };
    if (maxBytes >= 0 && st.st_size > maxBytes) return overCeiling(st.st_size);

    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return failedWith(errno);
    // What was opened may not be what was looked at (replaced in between): look again.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.reason = QStringLiteral("non è un file normale");
        hold(path, result.reason);
        return result;
    }
    if (maxBytes >= 0 && st.st_size > maxBytes) {
        ::close(fd);
        return overCeiling(st.st_size);
    }
    QByteArray bytes;
    if (st.st_size > 0) bytes.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, qsizetype(n));
            // A file still growing while it is read stops at the ceiling too.
            if (maxBytes >= 0 && bytes.size() > maxBytes) {
                ::close(fd);
                return overCeiling(bytes.size());
            }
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

std::optional<QByteArray> read(const QString& path, qint64 maxBytes) { return readDetailed(path, maxBytes).bytes; }


void hold(const QString& path, const QString& reason) {
    bool added = false;
    {
        std::lock_guard lock(g_heldMutex);
        added = heldPaths().insert(key(path)).second;
    }
    if (!added) return;
    qCWarning(lcFileUtil).noquote() << QStringLiteral("FileUtil: %1 non leggibile (%2): non lo sovrascrivo")
                                           .arg(key(path), reason);
    Notice notice;
    notice.kind = Notice::Kind::held;
    notice.path = key(path);
    note(std::move(notice));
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
    return writeAtomically(
        path, [&bytes](QIODevice& out) { return out.write(bytes) == bytes.size(); }, permissions);
}

bool writeAtomically(const QString& path, const std::function<bool(QIODevice&)>& write, int permissions) {
    if (isHeld(path)) return false;
    // QSaveFile follows a link to a device and makes its temporary beside the device; a pipe would be
    // replaced by a file the one who put it there never expected.
    if (kindOf(path) == Kind::other) {
        hold(path, refusal(Kind::other));
        return false;
    }
    const QString parent = QFileInfo(path).absolutePath();
    if (Paths::isPrivate(path)) makePrivateDir(parent);
    else QDir().mkpath(parent);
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
    // A piece that fails to reach the file leaves the device in error: commit() then refuses too.
    if (!write(f) || f.error() != QFileDevice::NoError) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

QString moveAside(const QString& path, qint64 unixSeconds, AsideReason reason) {
    const QString stem = path + (reason == AsideReason::corrupt ? QStringLiteral(".corrupt-") : QStringLiteral(".toolarge-")) +
                         QString::number(unixSeconds);
    QString target = stem;
    for (int n = 1; QFileInfo::exists(target) && n < 100; ++n) target = stem + QLatin1Char('-') + QString::number(n);
    // A rename never copies: the file keeps every byte, and no name already there is replaced.
    if (QFileInfo::exists(target) || ::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0)
        return {};
    release(path);
    Notice notice;
    notice.kind = Notice::Kind::setAside;
    notice.path = key(path);
    notice.movedTo = target;
    notice.reason = reason;
    note(std::move(notice));
    return target;
}

std::vector<Notice> takeNotices() {
    std::lock_guard lock(g_heldMutex);
    return std::exchange(pendingNotices(), {});
}

bool makePrivateDir(const QString& path) {
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir()) return true;
    QStringList missing;
    QString at = clean;
    while (!at.isEmpty() && at != QLatin1String("/") && !QFileInfo::exists(at)) {
        missing.prepend(at);
        at = QFileInfo(at).path();
    }
    for (const QString& dir : missing) {
        const QByteArray native = QFile::encodeName(dir);
        if (::mkdir(native.constData(), 0700) != 0) {
            if (errno != EEXIST) return false;
            continue;  // made by someone else meanwhile: its mode is theirs
        }
        // The umask only ever takes bits away from 0700; an odd one (0277) would leave the owner
        // unable to write into it.
        ::chmod(native.constData(), 0700);
    }
    return QFileInfo(clean).isDir();
}

bool createPrivateFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // As for folders: an odd umask (0277) must not leave the owner unable to write it.
    ::fchmod(fd, 0600);
    ::close(fd);
    return true;
}

std::optional<QString> copyToPrivateFile(const QString& source, const QString& target) {
    const Opened from = openRegular(source, O_RDONLY);
    if (from.fd < 0) return refusal(from.kind, from.error);
    QFile in;
    if (!in.open(from.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(from.fd);
        return in.errorString();
    }
    if (!createPrivateFile(target)) return errnoText(errno);
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::ExistingOnly)) {
        QFile::remove(target);
        return out.errorString();
    }
    char buffer[65536];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0 || out.write(buffer, n) != n) {
            const QString why = n < 0 ? in.errorString() : out.errorString();
            out.close();
            QFile::remove(target);
            return why;
        }
    }
    if (!out.flush()) {
        out.close();
        QFile::remove(target);
        return out.errorString();
    }
    return std::nullopt;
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

Kind kindOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return Kind::missing;
    if (S_ISDIR(st.st_mode)) return Kind::folder;
    return S_ISREG(st.st_mode) ? Kind::regular : Kind::other;
}

Opened openRegular(const QString& path, int flags) {
    Opened r;
    r.kind = kindOf(path);
    if (r.kind == Kind::folder || r.kind == Kind::other) return r;
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        r.error = errno;
        // A pipe nobody reads (or a socket) refuses a writer that will not wait.
        r.kind = r.error == ENXIO ? Kind::other : Kind::missing;
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        r.kind = S_ISDIR(st.st_mode) ? Kind::folder : Kind::other;
        return r;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    r.fd = fd;
    r.kind = Kind::regular;
    return r;
}

QString refusal(Kind kind, int error) {
    if (kind == Kind::folder) return errnoText(EISDIR);
    if (kind == Kind::other) return QStringLiteral("non è un file normale");
    return errnoText(error != 0 ? error : ENOENT);
}

ReadResult readAtMost(const QString& path, qint64 maxBytes) {
    ReadResult result;
    const Opened opened = openRegular(path, O_RDONLY);
    if (opened.fd < 0) {
        result.missing = opened.kind == Kind::missing && (opened.error == 0 || opened.error == ENOENT);
        if (!result.missing) result.reason = refusal(opened.kind, opened.error);
        return result;
    }
    // One byte past the ceiling tells a file over it from one exactly at it, however the file grows.
    const qint64 wanted = std::max<qint64>(maxBytes, 0) + 1;
    QByteArray bytes;
    struct stat st {};
    if (::fstat(opened.fd, &st) == 0 && st.st_size > 0) bytes.reserve(qsizetype(std::min<qint64>(st.st_size, wanted)));
    char buffer[65536];
    while (bytes.size() < wanted) {
        const ssize_t n = ::read(opened.fd, buffer, size_t(std::min<qint64>(qint64(sizeof buffer), wanted - bytes.size())));
        if (n > 0) {
            bytes.append(buffer, qsizetype(n));
            continue;
        }
        if (n == 0) break;
        if (errno == EINTR) continue;
        result.reason = errnoText(errno);
        ::close(opened.fd);
        return result;
    }
    ::close(opened.fd);
    if (bytes.size() > maxBytes) {
        result.tooLarge = true;
        result.reason = QStringLiteral("troppo grande");
        return result;
    }
    result.bytes = std::move(bytes);
    return result;
}

std::optional<QString> append(const QString& path, const QByteArray& bytes, const QByteArray& header) {
    const Opened opened = openRegular(path, O_WRONLY | O_APPEND);
    if (opened.fd < 0) {
        if (opened.kind != Kind::missing || (opened.error != 0 && opened.error != ENOENT))
            return refusal(opened.kind, opened.error);
        if (!writeAtomically(path, header + bytes)) {
            const Kind now = kindOf(path);
            return now == Kind::folder || now == Kind::other ? refusal(now) : QStringLiteral("non scrivibile");
        }
        return std::nullopt;
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(opened.fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n >= 0) {
            done += qsizetype(n);
            continue;
        }
        if (errno == EINTR) continue;
        const QString why = errnoText(errno);
        ::close(opened.fd);
        return why;
    }
    if (::close(opened.fd) != 0 && errno != EINTR) return errnoText(errno);
    return std::nullopt;
}

std::optional<QString> copy(const QString& source, const QString& target) {
    const Opened from = openRegular(source, O_RDONLY);
    if (from.fd < 0) return refusal(from.kind, from.error);
    struct stat st {};
    ::fstat(from.fd, &st);
    const mode_t mode = Paths::isPrivate(target) ? 0600 : mode_t(st.st_mode & 0777);
    const QByteArray native = QFile::encodeName(target);
    const int to = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (to < 0) {
        const QString why = errnoText(errno);
        ::close(from.fd);
        return why;
    }
    ::fchmod(to, mode);
    std::optional<QString> failure;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(from.fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = errnoText(errno);
            break;
        }
        ssize_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(to, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) {
                failure = errnoText(errno);
                break;
            }
            done += w;
        }
        if (failure) break;
    }
    // A copy that replaces a move must be on the disk before the original goes.
    if (!failure && ::fsync(to) != 0) failure = errnoText(errno);
    ::close(from.fd);
    if (::close(to) != 0 && !failure && errno != EINTR) failure = errnoText(errno);
    if (failure) ::unlink(native.constData());
    return failure;
}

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
