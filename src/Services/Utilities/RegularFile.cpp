/*
 * Wraps FileUtil's descriptor-based opener so that callers get a QFile or the first bytes of a
 * file. The descriptor passes from FileUtil to the QFile, and the kind returned tells whether that
 * worked.
 */
#include "Services/Utilities/RegularFile.h"

#include <cerrno>

#include <unistd.h>

#include <QFile>

namespace RegularFile {

namespace {

QIODevice::OpenMode regularFileMode(int flags) {
    QIODevice::OpenMode mode;
    // The access mode is a value under a mask, not a set of bits: O_RDONLY is 0 on Linux and
    // cannot be tested with &.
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
        // Hands the opener's error to the caller through errno. A regular file that could not be
        // opened is reported as missing, because `regular` promises an open file.
        errno = opened.error;
        return opened.kind == FileUtil::Kind::regular ? FileUtil::Kind::missing : opened.kind;
    }
    // With AutoCloseHandle the QFile closes the descriptor from here on; if it does not take it,
    // the descriptor is closed here.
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
    // A failed read leaves `bytes` unset while `kind` stays regular, which sets it apart from an
    // empty file.
    if (file.error() != QFileDevice::NoError) return out;
    // An empty file reads as a null array: it was read all the same.
    if (bytes.isNull()) bytes = QByteArray("");
    out.bytes = std::move(bytes);
    return out;
}

std::optional<QString> copyNew(const QString& from, const QString& to) { return FileUtil::copy(from, to); }

}  // namespace RegularFile
