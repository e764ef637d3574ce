#include "Platform/FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "Platform/Paths.h"

namespace FileUtil {

std::optional<QByteArray> read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

bool writeAtomically(const QString& path, const QByteArray& bytes, int permissions) {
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
    return target;
}

}  // namespace FileUtil
