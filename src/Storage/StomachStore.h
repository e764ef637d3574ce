#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "Storage/StomachEntry.h"

class Clock;

// The pet's belly is the user's Trash (the freedesktop Trash: $XDG_DATA_HOME/Trash/files, whose
// .trashinfo files in info/ only describe where each item came from). The store remembers what
// lies there and since when, in stomaco.json, and turns it into one Italian line for the diary
// evolution's prompt. Safe to use from any thread.
class StomachStore {
public:
    // `clock` must outlive the store. Loads `url`; a missing or undecodable file gives an empty record.
    StomachStore(QString url, QString trashFilesDir, const Clock& clock);

    // Paths::dataDir()/stomaco.json over the user's Trash, on the system clock.
    static StomachStore& shared();
    static QString defaultTrashFilesDir();

    // Brings the record in line with the Trash, at most every 300 s unless forced; returns the
    // number of entries. A Trash that cannot be listed changes nothing, and the next call tries again.
    int refresh(bool force);
    // "Nello stomaco: N file (.pdf×2). Recenti: a, b." or nothing when the record is empty.
    std::optional<QString> promptSnippet() const;
    // Empties the record and deletes the file; the next refresh lists the Trash at once.
    void wipe();

    std::vector<StomachEntry> entries() const;
    // Where the record is kept.
    QString url() const {
        std::lock_guard lock(mutex_);
        return url_;
    }

private:
    void saveToDiskLocked() const;
    // Rebinds the shared store to where the data folder is now.
    void follow(const QString& url, const QString& trashFilesDir);
    static std::vector<StomachEntry> load(const QString& url);

    QString url_;
    QString trashDir_;
    const Clock& clock_;
    mutable std::mutex mutex_;
    std::vector<StomachEntry> memory_;
    std::optional<QDateTime> lastRefreshAt_;  // none: never, or wiped
};
