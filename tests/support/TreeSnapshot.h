#pragma once

#include <map>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

// Every entry below a folder with its kind and content, so a test can say a folder is byte for byte
// what it was.
inline std::map<QString, QByteArray> treeSnapshot(const QString& root) {
    std::map<QString, QByteArray> out;
    if (!QFileInfo::exists(root)) return out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString rel = path.mid(root.size());
        if (info.isSymLink()) {
            out[rel] = "link:" + QFile::encodeName(info.symLinkTarget());
        } else if (info.isDir()) {
            out[rel] = "dir";
        } else {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            out[rel] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex() + ":" +
                       QByteArray::number(int(info.permissions()));
        }
    }
    return out;
}
