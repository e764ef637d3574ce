#include "Storage/LogFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Platform/FileUtil.h"

namespace LogFiles {

void append(const QString& path, const QByteArray& bytes) {
    // A pipe in a log's place would hold the log's queue, and with it the quit, for as long as nobody
    // reads it: the door refuses it, and the line is lost rather than the pet.
    FileUtil::append(path, bytes);
}

void appendCapped(const QString& path, const QByteArray& bytes, qint64 maxBytes) {
    const QFileInfo info(path);
    if (info.exists() && info.size() + bytes.size() > maxBytes) {
        // Only the newer half is kept, so only that half is read.
        const FileUtil::Opened opened = FileUtil::openRegular(path, O_RDONLY);
        if (opened.fd < 0) return;
        QFile f;
        if (!f.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(opened.fd);
            return;
        }
        const qint64 keep = maxBytes / 2;
        if (f.size() > keep) f.seek(f.size() - keep);
        QByteArray kept = f.read(keep);
        f.close();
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
