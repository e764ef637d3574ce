#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

class VectorMemoryStore;

// Tells what shows the backups that their list changed: a backup was made (and the oldest pruned).
// Emitted on the thread that made the backup.
class BrainSnapshotEvents : public QObject {
    Q_OBJECT
signals:
    void changed();
};

// Brain backups: a folder under Gorvantile/brain-backups with copies of the files that hold what
// the pet has learnt (model-written intent phrasings, grown canned lines, the semantic memory, the
// diary, the personality) and a manifest. Only the newest 10 are kept.
namespace BrainSnapshot {

struct Entry {
    QString url;        // the backup folder
    QString timestamp;  // the folder's name
    QString reason;     // "?" when the manifest is missing or unreadable
    int fileCount = 0;
};

// The five files of a brain, in the order they are copied.
const QStringList& brainFiles();

// Gorvantile/brain-backups, created on every call.
QString backupsDir();
// Makes a backup now; the new folder, or none when it could not be created. `store` defaults to
// the process's semantic memory. Two backups in the same second get distinct folders.
std::optional<QString> create(const QString& reason, VectorMemoryStore* store = nullptr);
// Newest first.
std::vector<Entry> list();
BrainSnapshotEvents& events();
// Puts the backup's files back over the live ones; true when at least one file was put back. A
// file whose copy fails leaves the live one as it was. The in-memory stores are reloaded.
bool restore(const QString& folder, VectorMemoryStore* store = nullptr);

// Runs after a restore that put files back, on the calling thread, with the names restored: the
// program reloads what it holds in memory (the diary and the personality). Set once at start-up.
void setRestoredHandler(std::function<void(const QStringList& restored)> handler);

}  // namespace BrainSnapshot
