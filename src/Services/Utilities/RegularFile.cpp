#include "Services/Utilities/RegularFile.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace RegularFile {

namespace {

QString regularFileErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QIODevice::OpenMode regularFileMode(int flags) {
    QIODevice::OpenMode mode;
    switch (flags & O_ACCMODE) {
    case O_WRONLY: mode = QIODevice::WriteOnly; break;
    case O_RDWR: mode = QIODevice::ReadWrite; break;
    default: mode = QIODevice::ReadOnly; break;
    }
    if (flags & O_APPEND) mode |= QIODevice::Append;
    return mode;
}

}  // namespace

QString notRegularText() { return QStringLiteral("non è un file normale"); }

FileUtil::Kind open(QFile& file, const QString& path, int flags) {
    const FileUtil::Opened opened = FileUtil::openRegular(path, flags);
    if (opened.fd < 0) {
        errno = opened.error;
        return opened.kind == FileUtil::Kind::regular ? FileUtil::Kind::missing : opened.kind;
    }
    if (!file.open(opened.fd, regularFileMode(flags), QFileDevice::AutoCloseHandle)) {
        ::close(opened.fd);
        return FileUtil::Kind::missing;
    }
    return FileUtil::Kind::regular;
}

Head head(const QString& path, qint64 maxBytes) {
    Head out;
    QFile file;
    out.kind = open(file, path);
    if (out.kind != FileUtil::Kind::regular) return out;
    QByteArray bytes = file.read(std::max<qint64>(0, maxBytes));
    if (file.error() != QFileDevice::NoError) return out;
    // An empty file reads as a null array: it was read all the same.
    if (bytes.isNull()) bytes = QByteArray("");
    out.bytes = std::move(bytes);
    return out;
}

std::optional<QString> copyNew(const QString& from, const QString& to) {
    const FileUtil::Opened in = FileUtil::openRegular(from, O_RDONLY);
    if (in.fd < 0) {
        if (in.kind == FileUtil::Kind::other) return notRegularText();
        if (in.kind == FileUtil::Kind::folder) return regularFileErrnoText(EISDIR);
        return regularFileErrnoText(in.error);
    }
    struct stat st {};
    ::fstat(in.fd, &st);
    // A new file of the copy's own: nothing already there is opened or replaced, not even a link.
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        const int err = errno;
        ::close(in.fd);
        return regularFileErrnoText(err);
    }
    // The mode as it was, whatever the umask (a program stays executable).
    ::fchmod(out, st.st_mode & 0777);
    char buf[1 << 16];
    std::optional<QString> error;
    for (;;) {
        const ssize_t n = ::read(in.fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = regularFileErrnoText(errno);
            break;
        }
        ssize_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(out, buf + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                error = regularFileErrnoText(errno);
                break;
            }
            done += w;
        }
        if (error) break;
    }
    if (!error && ::fsync(out) != 0) error = regularFileErrnoText(errno);
    ::close(in.fd);
    if (::close(out) != 0 && !error) error = regularFileErrnoText(errno);
    if (error) QFile::remove(to);
    return error;
}

}  // namespace RegularFile
