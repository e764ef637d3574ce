#pragma once

#include <mutex>

#include <QHash>
#include <QString>
#include <QStringList>

// Phrasings a language model wrote for each intent, kept in intents.generated.json in the data
// folder with three rolling backups. File work is serialised on one lock; readers take the
// published snapshot, which never waits for file work and never shows a half-merged state.
class GeneratedPhrasingsStore {
public:
    using Map = QHash<QString, QStringList>;
    static constexpr int maxPerIntent = 200;
    // 200 short phrasings for each intent that has any: a few MB when every intent is full. A file
    // beyond this is set aside unread.
    static constexpr qint64 maxFileBytes = 16 * 1024 * 1024;

    GeneratedPhrasingsStore() = default;
    static GeneratedPhrasingsStore& shared();

    // A copy of the published contents; cheap (implicitly shared).
    Map snapshot() const;
    // Changes whenever the published contents change; lets readers cache derived data.
    quint64 generation() const;

    // Reads the file. A missing file loads as empty; one that does not decode is moved aside so the
    // next merge cannot destroy it, and loads as empty.
    void load();
    // Adds new phrasings per id (case-insensitive duplicates dropped, oldest trimmed past 200),
    // backs up the file, writes it, publishes, and returns the total number stored. A merge that
    // would make the file larger than maxFileBytes (the next start would set it aside) changes
    // nothing.
    int mergeAndSave(const Map& newPhrasings);
    // Backs up and deletes the file, and empties the store.
    void wipe();

    static QString filePath();
    static QString backupDir();

private:
    void publishLocked();
    void backupCurrentLocked();
    // False, writing nothing, when the file would be over maxFileBytes.
    bool persistLocked(const Map& map);
    void pruneBackupsLocked();

    std::mutex queue_;  // serialises file work and changes of storage_
    Map storage_;
    mutable std::mutex snapshotLock_;
    Map snapshot_;
    quint64 generation_ = 0;
};
