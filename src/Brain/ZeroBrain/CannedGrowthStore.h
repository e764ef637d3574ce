#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include <QList>
#include <QString>
#include <QStringList>

#include "Brain/SpontaneousKind.h"

class DodeVevedEraruz;
class Random;

// Spontaneous lines a model once wrote well, kept so the zero brain can say them later: the canned
// pools grow with use. Lines are validated, exact and near duplicates refused, at most 200 kept per
// kind, and the table lives in canned-growth.json. A file that cannot be read as such a table is
// moved aside (never overwritten) and the store starts empty. Every operation is serialised.
class CannedGrowthStore {
public:
    using Table = std::map<QString, QStringList>;  // sorted keys: the file is written in this order
    using Removed = QList<std::pair<QString, QString>>;  // (kind key, line)

    static constexpr int maxLinesPerKind = 200;
    static constexpr int maxLineLength = 180;
    // 200 lines of at most 180 units for each of the nine kinds: under 2 MB even with every unit
    // escaped, some 300 KB in real use. A file beyond this is set aside unread.
    static constexpr qint64 maxFileBytes = 4 * 1024 * 1024;

    // Loads and cleans `filePath`. `backup` runs once before a cleaning rewrites the file (the brain
    // backup, reason "pre-canned-sanitize"); `events` receives the cleaning summary. Either may be null.
    CannedGrowthStore(QString filePath, std::function<void(const QString& reason)> backup,
                      DodeVevedEraruz* events, Random* random = nullptr);

    // The process-wide store at Paths::dataDir()/canned-growth.json.
    static CannedGrowthStore& shared();
    // Runs before a cleaning of the shared store rewrites its file; set once at start-up.
    static void setSharedBackup(std::function<void(const QString& reason)> backup);

    static QString key(SpontaneousKind kind);

    bool add(SpontaneousKind kind, const QString& line);
    QStringList lines(SpontaneousKind kind) const;
    // A grown line 70% of the time once a kind has 5 or more, else a fallback line; nothing when both
    // are empty.
    std::optional<QString> pickRandom(SpontaneousKind kind, const QStringList& fallback) const;
    void wipe();
    // Reads the table again from `filePath` (its own file when empty), which it writes from then on:
    // after a restore has put an older file in place, so the next save cannot undo the restore.
    void reload(const QString& filePath = {});

    static bool validate(const QString& line);
    static bool looksLikeErrorPlaceholder(const QString& line);
    static bool isNearDuplicate(const QString& line, const QStringList& others, double threshold);

    struct Sanitized {
        Table table;
        Removed errors;
        Removed duplicates;
    };
    static Sanitized sanitize(const Table& table);

    QString filePath() const { return path_; }
    Table table() const;

private:
    void load(const std::function<void(const QString&)>& backup, DodeVevedEraruz* events);
    void saveLocked() const;

    QString path_;
    Random* random_;
    mutable std::mutex lock_;
    Table memory_;
};
