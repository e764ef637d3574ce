// The diary's file side: saving with backups, listing and restoring them.
#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "Platform/Clock.h"
#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"
#include "Storage/TarbikMDStore.h"

TARBIK_DEFINE_LOG(lcTarbikMDStore, "tarbikmdstore")

namespace TarbikMDStore {

namespace {

constexpr int keptBackups = 5;

qint64 unixSeconds(const Clock& clock) { return clock.wallNow().toSecsSinceEpoch(); }

QString backupPath(qint64 seconds) {
    return backupsDir() + QStringLiteral("/tarbik.md.") + QString::number(seconds) + QStringLiteral(".bak");
}

// A save replaces a backup of the same second; a restore never does (two restores within one second
// would otherwise lose the diary that stood between them): it takes the next free second.
void writeBackup(const QByteArray& bytes, const Clock& clock, bool keepEarlier) {
    Paths::ensureDir(backupsDir());
    qint64 seconds = unixSeconds(clock);
    while (keepEarlier && QFileInfo::exists(backupPath(seconds)) && FileUtil::read(backupPath(seconds)) != bytes) ++seconds;
    FileUtil::writeAtomically(backupPath(seconds), bytes);
}

// The time in a backup's name; entries without one sort as the oldest.
qint64 backupTime(const QString& fileName) {
    static const QRegularExpression pattern(QStringLiteral(R"(^tarbik\.md\.(\d{1,18})\.bak$)"));
    const auto m = pattern.match(fileName);
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

void pruneBackups() {
    const QStringList all = backups();
    for (qsizetype i = keptBackups; i < all.size(); ++i) {
        const QFileInfo entry(all[i]);
        if (entry.isDir() && !entry.isSymLink()) QDir(all[i]).removeRecursively();
        else QFile::remove(all[i]);
    }
}

// Before the diary is replaced: its bytes become the newest backup, or, when it exists but cannot
// be read, it is moved aside. False when it could be neither read nor moved: then it must stay.
bool keepCurrent(const Clock& clock, bool keepEarlier) {
    const QString path = url();
    if (!QFileInfo::exists(path)) return true;
    if (const auto old = FileUtil::read(path)) {
        writeBackup(*old, clock, keepEarlier);
        return true;
    }
    const QString aside = FileUtil::moveAside(path, unixSeconds(clock));
    if (aside.isEmpty()) {
        qCWarning(lcTarbikMDStore).noquote() << "TarbikMDStore: tarbik.md illeggibile, non lo sovrascrivo";
        return false;
    }
    qCWarning(lcTarbikMDStore).noquote() << "TarbikMDStore: tarbik.md illeggibile → spostato in " +
                                                QFileInfo(aside).fileName();
    return true;
}

}  // namespace

QString baseDir() { return Paths::dataDir(); }
QString url() { return baseDir() + QStringLiteral("/tarbik.md"); }
QString backupsDir() { return baseDir() + QStringLiteral("/tarbik.md.backups"); }

QStringList backups() {
    QDir dir(backupsDir());
    if (!dir.exists()) return {};
    QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const qint64 ta = backupTime(a), tb = backupTime(b);
        return ta != tb ? ta > tb : a > b;
    });
    QStringList paths;
    for (const QString& n : names) paths << dir.filePath(n);
    return paths;
}

void save(const QString& text, const Clock& clock) {
    const QByteArray bytes = text.toUtf8();
    // A diary the next start would set aside unread is not written: the one on disk stays.
    if (bytes.size() > maxFileBytes) {
        qCWarning(lcTarbikMDStore).noquote() << QStringLiteral("TarbikMDStore.save: diario di %1 byte, oltre il limite di %2: "
                                                               "tengo quello salvato")
                                                    .arg(bytes.size())
                                                    .arg(maxFileBytes);
        return;
    }
    if (!keepCurrent(clock, false)) return;
    pruneBackups();
    FileUtil::writeAtomically(url(), bytes);
}

void save(const QString& text) { save(text, Clock::system()); }

bool restoreBackup(const QString& backupPath, const Clock& clock) {
    // One the next start would set aside is not put back.
    if (QFileInfo(backupPath).size() > maxFileBytes) return false;
    const auto bytes = FileUtil::read(backupPath);
    if (!bytes) return false;
    if (!keepCurrent(clock, true)) return false;
    return FileUtil::writeAtomically(url(), *bytes);
}

bool restoreBackup(const QString& backupPath) { return restoreBackup(backupPath, Clock::system()); }

}  // namespace TarbikMDStore
