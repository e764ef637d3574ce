#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

// File helpers shared by every store: whole-file reads, atomic replacement, and moving an unreadable
// file aside so that the next save cannot destroy what the user had.
//
// A file that exists but cannot be read (no permission, a folder in its place, an I/O error) is
// "held": read() logs the file and the reason once, and writeAtomically() refuses to replace it for
// the rest of the run, so a store that started from its defaults never writes them over the user's
// data. A later successful read, or the file's disappearance, lifts the hold.
namespace FileUtil {

// The whole file, or nothing when it is missing or unreadable (an unreadable one becomes held).
std::optional<QByteArray> read(const QString& path);

struct ReadResult {
    std::optional<QByteArray> bytes;  // set when the file was read whole
    bool missing = false;             // no file at all: a store starts fresh and may write it
    QString reason;                   // why an existing file could not be read
};
// Like read(), telling a missing file from one that exists and cannot be read.
ReadResult readDetailed(const QString& path);

// Writes to a temporary file in the same folder, syncs and renames over `path`; a reader never sees a
// half-written file and a failed write leaves the previous file whole. Creates the parent folder.
// `permissions` (e.g. 0600) applies to the new file when non-zero; a file in one of the program's
// private folders is 0600 unless told otherwise. False, without touching anything, while `path` is
// held.
bool writeAtomically(const QString& path, const QByteArray& bytes, int permissions = 0);

// Marks `path` as a file that must not be replaced this run (logged once with `reason`), or lifts it.
void hold(const QString& path, const QString& reason);
void release(const QString& path);
bool isHeld(const QString& path);

// Moves `path` to `<path>.corrupt-<unixSeconds>` and returns the new path, or an empty string when
// the move failed. An existing file of that name gets a numeric suffix rather than being replaced.
QString moveAside(const QString& path, qint64 unixSeconds);

// Removes what an interrupted atomic write of `names` left in `dir`: "<name>.XXXXXX", six random
// letters, the temporaries of writeAtomically() (complete copies a kill during the rename left behind).
// Returns the paths removed.
QStringList removeStaleTemporaries(const QString& dir, const QStringList& names);

// Moves `path` to the user's trash. Qt falls back to the current folder when the home trash's
// parent folder is missing (files/ and info/ appear wherever the program was started), so the home
// trash is made first. Empty on success, else why not.
std::optional<QString> moveToTrash(const QString& path);

}  // namespace FileUtil
