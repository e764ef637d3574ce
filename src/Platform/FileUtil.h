#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

// File helpers shared by every store: whole-file reads, atomic replacement, and moving an unreadable
// file aside so that the next save cannot destroy what the user had.
namespace FileUtil {

// The whole file, or nothing when it is missing or unreadable.
std::optional<QByteArray> read(const QString& path);

// Writes to a temporary file in the same folder, syncs and renames over `path`; a reader never sees a
// half-written file and a failed write leaves the previous file whole. Creates the parent folder.
// `permissions` (e.g. 0600) applies to the new file when non-zero; a file in one of the program's
// private folders is 0600 unless told otherwise.
bool writeAtomically(const QString& path, const QByteArray& bytes, int permissions = 0);

// Moves `path` to `<path>.corrupt-<unixSeconds>` and returns the new path, or an empty string when
// the move failed. An existing file of that name gets a numeric suffix rather than being replaced.
QString moveAside(const QString& path, qint64 unixSeconds);

}  // namespace FileUtil
