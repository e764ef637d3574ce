/*
 * Keeps generated phrasings per intent in a JSON file and hands readers a copy of them. load(),
 * mergeAndSave() and wipe() run one at a time under queue_, work on storage_ and the file, and
 * then publish. Readers take snapshotLock_ alone, so they do not wait for file work. Where both
 * locks are held, queue_ is taken first, and that order must stay. Merging and wiping back up the
 * current file before they touch it.
 */
#include "Intents/GeneratedPhrasingsStore.h"

#include <algorithm>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <nlohmann/json.hpp>

#include "Model/JsonAdapters.h"
#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"

TARBIK_DEFINE_LOG(lcGeneratedPhrasings, "intents.generated")

namespace {

int totalOf(const GeneratedPhrasingsStore::Map& m) {
    int n = 0;
    for (const auto& l : m) n += int(l.size());
    return n;
}

// All or nothing: the root must be an object of string arrays, and a single wrong value rejects
// the whole file, so that load() sets it aside instead of keeping half of it.
std::optional<GeneratedPhrasingsStore::Map> decodePhrasings(const QByteArray& bytes) {
    try {
        const auto parsed = Json::parse(bytes);
        if (!parsed || !parsed->is_object()) return std::nullopt;
        const auto& j = *parsed;
        GeneratedPhrasingsStore::Map map;
        for (const auto& [key, value] : j.items()) {
            if (!value.is_array()) return std::nullopt;
            QStringList list;
            for (const auto& e : value) {
                if (!e.is_string()) return std::nullopt;
                list << QString::fromStdString(e.get<std::string>());
            }
            map.insert(QString::fromStdString(key), list);
        }
        return map;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

}  // namespace

GeneratedPhrasingsStore& GeneratedPhrasingsStore::shared() {
    static GeneratedPhrasingsStore store;
    return store;
}

QString GeneratedPhrasingsStore::filePath() { return Paths::dataFile(QStringLiteral("intents.generated.json")); }

QString GeneratedPhrasingsStore::backupDir() {
    const QString dir = Paths::dataDir() + QStringLiteral("/intents.generated.backups");
    Paths::ensureDir(dir);
    return dir;
}

GeneratedPhrasingsStore::Map GeneratedPhrasingsStore::snapshot() const {
    std::lock_guard lock(snapshotLock_);
    return snapshot_;
}

// Lets a caller notice a new snapshot without copying the map. It rises at each publish, even when
// the content is the same.
quint64 GeneratedPhrasingsStore::generation() const {
    std::lock_guard lock(snapshotLock_);
    return generation_;
}

// Expects queue_ to be held, as it reads storage_. Map and number change under one lock, so
// neither is seen half updated.
void GeneratedPhrasingsStore::publishLocked() {
    std::lock_guard lock(snapshotLock_);
    snapshot_ = storage_;
    ++generation_;
}

void GeneratedPhrasingsStore::load() {
    std::lock_guard lock(queue_);
    const QString path = filePath();
    // Cleared first, so a file that yields no bytes or does not decode leaves an empty store,
    // which is still published below.
    storage_.clear();
    if (const auto bytes = FileUtil::read(path, maxFileBytes)) {
        if (auto map = decodePhrasings(*bytes)) {
            storage_ = std::move(*map);
            qCInfo(lcGeneratedPhrasings).noquote()
                << QStringLiteral("IntentRegistry: loaded %1 generated phrasings for %2 intents")
                       .arg(totalOf(storage_))
                       .arg(storage_.size());
        } else {
            // Keep what the user had: the next merge would otherwise write over it.
            const QString aside = FileUtil::moveAside(path, QDateTime::currentSecsSinceEpoch());
            qCWarning(lcGeneratedPhrasings).noquote()
                << "GeneratedPhrasingsStore: unreadable" << path << "moved to" << aside;
        }
    }
    publishLocked();
}

// Adds phrasings to those already held and returns the total now stored, not the number added.
// Intents absent from newPhrasings keep their lists.
int GeneratedPhrasingsStore::mergeAndSave(const Map& newPhrasings) {
    std::lock_guard lock(queue_);
    // The work is done on a copy, so a refused save leaves storage_ and the published snapshot as
    // they were.
    Map merged = storage_;
    for (auto it = newPhrasings.cbegin(); it != newPhrasings.cend(); ++it) {
        QStringList list = merged.value(it.key());
        QSet<QString> seen;
        for (const QString& p : list) seen.insert(p.toLower());
        for (const QString& p : it.value()) {
            const QString key = p.toLower();
            // Duplicates are judged without regard to case, and the spelling that came first
            // stays: "Ciao" already held drops a new "ciao".
            if (seen.contains(key)) continue;
            seen.insert(key);
            list << p;
        }
        // Drops from the front, where the oldest phrasings are. With a limit of 3, a, b, c plus d
        // leaves b, c, d.
        if (list.size() > maxPerIntent) list = list.mid(list.size() - maxPerIntent);
        merged.insert(it.key(), list);
    }
    backupCurrentLocked();
    if (!persistLocked(merged)) return totalOf(storage_);
    storage_ = merged;
    publishLocked();
    return totalOf(merged);
}

// Empties the store for readers too. The backup taken first keeps the erased phrasings on disk.
void GeneratedPhrasingsStore::wipe() {
    std::lock_guard lock(queue_);
    backupCurrentLocked();
    QFile::remove(filePath());
    storage_.clear();
    publishLocked();
}

// Copies the file's bytes, not storage_, and does nothing when there is no file to read. Expects
// queue_ to be held.
void GeneratedPhrasingsStore::backupCurrentLocked() {
    const auto bytes = FileUtil::read(filePath());
    if (!bytes) return;
    const QString name = QStringLiteral("intents.generated.%1.json.bak").arg(QDateTime::currentSecsSinceEpoch());
    FileUtil::writeAtomically(backupDir() + QLatin1Char('/') + name, *bytes);
    pruneBackupsLocked();
}

bool GeneratedPhrasingsStore::persistLocked(const Map& map) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        auto arr = nlohmann::ordered_json::array();
        for (const QString& p : it.value()) arr.push_back(p.toStdString());
        j[it.key().toStdString()] = std::move(arr);
    }
    // The replace handler swaps invalid UTF-8 for a substitute character; the default one would
    // throw.
    const std::string text = j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // Measured on the encoded text, against the same limit load() gives its read, so a merge
    // cannot write a file too large to load again.
    if (qint64(text.size()) > maxFileBytes) {
        qCWarning(lcGeneratedPhrasings).noquote()
            << QStringLiteral("GeneratedPhrasingsStore: le frasi nuove porterebbero il file a %1 byte, oltre il limite: "
                              "tengo quelle che ho")
                   .arg(text.size());
        return false;
    }
    FileUtil::writeAtomically(filePath(), QByteArray::fromStdString(text));
    return true;
}

void GeneratedPhrasingsStore::pruneBackupsLocked() {
    QDir dir(backupDir());
    if (!dir.exists()) return;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    // A backup is never modified after it is written, so its modification time is its creation
    // time; Linux file systems do not all report a birth time.
    std::vector<std::pair<QDateTime, QFileInfo>> dated;
    for (const QFileInfo& e : entries) {
        QDateTime when = e.lastModified();
        // An entry without a valid time gets a very early one, so it sorts last and is among the
        // first to go.
        if (!when.isValid()) when = QDateTime::fromSecsSinceEpoch(std::numeric_limits<qint32>::min());
        dated.emplace_back(when, e);
    }
    std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Sorted newest first, so indexes 0 to 2 stay: of five entries, the two oldest go. Whatever
    // lies in the folder counts towards the three, hidden entries included.
    for (size_t i = 3; i < dated.size(); ++i) {
        const QFileInfo& e = dated[i].second;
        // Only what the store writes is removed whole; a foreign folder goes only when empty.
        if (e.isDir() && !e.isSymLink()) dir.rmdir(e.fileName());
        else QFile::remove(e.absoluteFilePath());
    }
}
