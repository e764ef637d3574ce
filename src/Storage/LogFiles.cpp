#include "Storage/LogFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Platform/FileUtil.h"

namespace LogFiles {

void append(const QString& path, const QByteArray& bytes) {
    if (QFileInfo::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
        f.write(bytes);
        f.close();
        return;
    }
    FileUtil::writeAtomically(path, bytes);
}

void appendCapped(const QString& path, const QByteArray& bytes, qint64 maxBytes) {
    const QFileInfo info(path);
    if (info.exists() && info.size() + bytes.size() > maxBytes) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return;
        QByteArray kept = f.readAll();
        f.close();
        kept = kept.right(maxBytes / 2);
        const qsizetype nl = kept.indexOf('\n');
        kept = nl >= 0 ? kept.mid(nl + 1) : QByteArray();
        FileUtil::writeAtomically(path, kept + bytes);
        return;
    }
    append(path, bytes);
}

void clearFolder(const QString& dir) {
    QDir d(dir);
    const auto entries = d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        if (e.isDir() && !e.isSymLink()) QDir(e.absoluteFilePath()).removeRecursively();
        else QFile::remove(e.absoluteFilePath());
    }
}

}  // namespace LogFiles
