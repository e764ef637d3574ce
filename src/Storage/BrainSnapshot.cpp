/*
 * Copies the files that make up the pet's memory and personality into time-stamped folders, lists
 * those folders and puts one back. create() fills a folder, writes a manifest of what really got
 * there, prunes old folders and then signals the change. list() reads the manifests, but takes
 * each folder's name as its timestamp. restore() goes by the files present in the folder, not by
 * the manifest, and afterwards makes the stores in memory read the new contents. The database
 * passes through VectorMemoryStore in both directions, while the other files are plain copies.
 */
#include "Storage/BrainSnapshot.h"
#include "Model/JsonParse.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <nlohmann/json.hpp>

#include "Brain/ZeroBrain/CannedGrowthStore.h"
#include "Intents/GeneratedPhrasingsStore.h"
#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"
#include "Storage/VectorMemoryStore.h"

TARBIK_DEFINE_LOG(lcBrainSnapshot, "BrainSnapshot")

using nlohmann::json;

namespace {

constexpr int kBrainSnapshotsKept = 10;
const QString kBrainDatabase = QStringLiteral("vector-memory.sqlite");

// Guards the handler below. Both live inside functions, so they are built at first use and do not
// depend on the start-up order of other files.
std::mutex& brainRestoredLock() {
    static std::mutex lock;
    return lock;
}

std::function<void(const QStringList&)>& brainRestoredHandler() {
    static std::function<void(const QStringList&)> handler;
    return handler;
}

// The folders this program makes: a local time stamp, with a counter when the second was taken.
bool brainIsOwnFolder(const QString& name) {
    // The date and time must fill the whole name, with only a counter such as "-2" allowed after
    // them. Folders with other names are listed but never pruned.
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}(-\\d+)?$"));
    return stamp.match(name).hasMatch();
}

// A missing required file only adds a warning to the log; the backup goes on without it.
bool brainRequired(const QString& name) {
    return name == QLatin1String("tarbik.md") || name == QLatin1String("personality.json");
}

// Copies beside the target and renames over it: the live file is replaced only by a whole copy.
bool brainCopyOver(const QString& source, const QString& target, QString* error) {
    // The partial copy sits in the target's own folder because rename cannot cross file systems;
    // the random part of the name keeps two restores apart.
    const QString partial = target + QStringLiteral(".restore-") + QUuid::createUuid().toString(QUuid::Id128);
    if (const auto failed = FileUtil::copy(source, partial)) {
        *error = *failed;
        return false;
    }
    const QByteArray from = QFile::encodeName(partial);
    const QByteArray to = QFile::encodeName(target);
    if (std::rename(from.constData(), to.constData()) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(partial);
        return false;
    }
    return true;
}

void brainPrune() {
    int kept = 0;
    for (const BrainSnapshot::Entry& e : BrainSnapshot::list()) {
        if (!brainIsOwnFolder(e.timestamp)) continue;
        // list() gives the newest first, so the folders beyond the count are the oldest. With
        // eleven folders of its own, the eleventh goes; foreign folders do not use up a place.
        if (++kept > kBrainSnapshotsKept) QDir(e.url).removeRecursively();
    }
}

}  // namespace

namespace BrainSnapshot {

// The order here is also the order of copying and restoring, and of the names passed to the
// restored handler.
const QStringList& brainFiles() {
    static const QStringList files = {QStringLiteral("intents.generated.json"), QStringLiteral("canned-growth.json"),
                                      kBrainDatabase, QStringLiteral("tarbik.md"), QStringLiteral("personality.json")};
    return files;
}

QString backupsDir() {
    // The copies hold the memory and the personality: private, like the folder they come from.
    const QString dir = Paths::dataDir() + QStringLiteral("/brain-backups");
    Paths::ensureDir(dir);
    return dir;
}

// A null store means the shared one. The result is none only when the folder cannot be made; a
// file that fails to copy is logged and skipped, and the rest still go in.
std::optional<QString> create(const QString& reason, VectorMemoryStore* store) {
    VectorMemoryStore& memory = store ? *store : VectorMemoryStore::shared();
    const QString base = backupsDir();
    const QString stamp0 = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    QString stamp = stamp0;
    // A second backup in the same second gets its own folder rather than mixing into the first.
    for (int n = 2; QFileInfo::exists(base + QLatin1Char('/') + stamp); ++n) stamp = stamp0 + QStringLiteral("-%1").arg(n);
    const QString folder = base + QLatin1Char('/') + stamp;
    if (!Paths::ensureDir(folder)) {
        qCWarning(lcBrainSnapshot).noquote() << QStringLiteral("BrainSnapshot.create: failed to mkdir ") + folder +
                                                    QStringLiteral(": cannot create the folder");
        return std::nullopt;
    }
    QStringList copied;
    json sizes = json::object();
    for (const QString& name : brainFiles()) {
        const QString source = Paths::dataFile(name);
        const QString target = folder + QLatin1Char('/') + name;
        if (!QFileInfo::exists(source)) {
            if (brainRequired(name))
                qCWarning(lcBrainSnapshot).noquote() << QStringLiteral("BrainSnapshot.create: required file ") + name +
                                                            QStringLiteral(" missing");
            continue;
        }
        if (name == kBrainDatabase) {
            // The store makes the copy itself, because a plain copy of a SQLite file in use could
            // catch it in the middle of a write.
            if (!memory.backup(target)) {
                qCWarning(lcBrainSnapshot).noquote() << QStringLiteral("BrainSnapshot.create: vacuum ") + name +
                                                            QStringLiteral(" failed");
                continue;
            }
        } else {
            if (const auto failed = FileUtil::copy(source, target)) {
                qCWarning(lcBrainSnapshot).noquote() << QStringLiteral("BrainSnapshot.create: copy ") + name +
                                                            QStringLiteral(" failed: ") + *failed;
                continue;
            }
        }
        // Noted only after a successful copy, so the manifest never names a file that was skipped.
        copied << name;
        sizes[name.toStdString()] = QFileInfo(target).size();
    }
    json files = json::array();
    for (const QString& name : copied) files.push_back(name.toStdString());
    const json manifest = {{"timestamp", stamp.toStdString()},
                           {"reason", reason.toStdString()},
                           {"files", files},
                           {"sizes", sizes}};
    // The replace handler swaps invalid UTF-8 in the reason for a substitute character; by default
    // dump() would throw.
    FileUtil::writeAtomically(folder + QStringLiteral("/manifest.json"),
                              QByteArray::fromStdString(manifest.dump(2, ' ', false, json::error_handler_t::replace)));
    qCInfo(lcBrainSnapshot).noquote() << QStringLiteral("BrainSnapshot.create: ✅ %1 (%2 files, reason=")
                                                 .arg(stamp)
                                                 .arg(copied.size()) +
                                             reason + QStringLiteral(")");
    // Pruning comes after the new folder is complete, so that folder counts among those kept, and
    // before the signal, so a listener that calls list() sees the final set.
    brainPrune();
    emit events().changed();
    return folder;
}

BrainSnapshotEvents& events() {
    // Never deleted, so the object stays valid for connections until the process ends.
    static BrainSnapshotEvents* const shared = new BrainSnapshotEvents;
    return *shared;
}

std::vector<Entry> list() {
    std::vector<Entry> entries;
    const QDir dir(backupsDir());
    for (const QFileInfo& info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // These defaults stay when the manifest is missing, too large or unreadable: the folder is
        // still listed, with "?" as its reason and no files.
        Entry e{info.absoluteFilePath(), info.fileName(), QStringLiteral("?"), 0};
        const auto read = FileUtil::readAtMost(info.absoluteFilePath() + QStringLiteral("/manifest.json"), 1024 * 1024);
        if (read.bytes) {
            const json m = Json::parseOrDiscarded(*read.bytes);
            if (m.is_object()) {
                // The type is tested first because get() throws on a value that is not a string.
                if (m.contains("reason") && m["reason"].is_string())
                    e.reason = QString::fromStdString(m["reason"].get<std::string>());
                if (m.contains("files") && m["files"].is_array() &&
                    std::all_of(m["files"].begin(), m["files"].end(), [](const json& f) { return f.is_string(); }))
                    e.fileCount = int(m["files"].size());
            }
        }
        entries.push_back(std::move(e));
    }
    // The stamps run from year down to second with fixed widths, so descending text order puts the
    // latest first.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.timestamp > b.timestamp; });
    return entries;
}

// Each file is restored on its own: one missing from the snapshot leaves the live file alone, and
// one that fails does not stop the others. True means that at least one was put back.
bool restore(const QString& folder, VectorMemoryStore* store) {
    if (!QFileInfo(folder).isDir()) {
        qCWarning(lcBrainSnapshot).noquote() << QStringLiteral("BrainSnapshot.restore: snapshot ") + folder +
                                                    QStringLiteral(" not found");
        return false;
    }
    VectorMemoryStore& memory = store ? *store : VectorMemoryStore::shared();
    QStringList restored;
    for (const QString& name : brainFiles()) {
        const QString source = folder + QLatin1Char('/') + name;
        if (!QFileInfo(source).isFile()) continue;
        if (name == kBrainDatabase) {
            // The store swaps its own database, since renaming over a file SQLite has open would
            // leave the connection on the old one.
            if (memory.replaceDatabase(source)) restored << name;
            else
                qCWarning(lcBrainSnapshot).noquote() << QStringLiteral("BrainSnapshot.restore: ") + name +
                                                            QStringLiteral(" failed (replaceDatabase)");
            continue;
        }
        QString error;
        if (brainCopyOver(source, Paths::dataFile(name), &error)) restored << name;
        else
            qCWarning(lcBrainSnapshot).noquote() << QStringLiteral("BrainSnapshot.restore: ") + name +
                                                        QStringLiteral(" failed: ") + error;
    }
    qCInfo(lcBrainSnapshot).noquote() << QStringLiteral("BrainSnapshot.restore: ✅ ") + QFileInfo(folder).fileName() +
                                             QStringLiteral(" → %1 files").arg(restored.size());
    // Nothing changed on disk, so neither the reloads nor the handler run.
    if (restored.isEmpty()) return false;
    // The stores that keep these files in memory would otherwise write their old contents back.
    if (restored.contains(QStringLiteral("intents.generated.json"))) GeneratedPhrasingsStore::shared().load();
    if (restored.contains(QStringLiteral("canned-growth.json")))
        CannedGrowthStore::shared().reload(Paths::dataFile(QStringLiteral("canned-growth.json")));
    std::function<void(const QStringList&)> handler;
    {
        std::lock_guard guard(brainRestoredLock());
        // The handler is copied under the lock and called outside it; otherwise a handler that
        // called setRestoredHandler() would wait for itself.
        handler = brainRestoredHandler();
    }
    if (handler) handler(restored);
    return true;
}

// Replaces the handler set before; an empty one turns the notice off.
void setRestoredHandler(std::function<void(const QStringList&)> handler) {
    std::lock_guard guard(brainRestoredLock());
    brainRestoredHandler() = std::move(handler);
}

}  // namespace BrainSnapshot
