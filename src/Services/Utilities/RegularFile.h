#pragma once

#include <optional>

#include <fcntl.h>

#include <QByteArray>
#include <QString>

#include "Platform/FileUtil.h"

class QFile;

// Files the user or another program can replace (the workspace, the data and config folders, the
// Desktop, dropped files, logs, caches), opened only through FileUtil's opener: only a regular file,
// opened without waiting, checked on what was opened. A pipe in a file's place would hold its reader
// until a writer comes, a device never ends; both get notRegularText.
namespace RegularFile {

// What a reader says of a pipe, socket or device that bears a file's name.
QString notRegularText();

// `file` takes the descriptor of a regular `path` opened with `flags` (O_RDONLY, O_WRONLY | O_APPEND
// …), and owns it. The kind of what bears the name: `regular` only when `file` is open.
FileUtil::Kind open(QFile& file, const QString& path, int flags = O_RDONLY);

struct Head {
    std::optional<QByteArray> bytes;  // set when the file was read
    FileUtil::Kind kind = FileUtil::Kind::missing;
};
// At most `maxBytes` of a regular file, from its start (all of a shorter one). Unlike FileUtil::read,
// nothing is held or moved aside: for a record someone else keeps.
Head head(const QString& path, qint64 maxBytes);

// FileUtil::copy under the services' name: `from` into a new file `to` (never replacing one), with
// `from`'s permissions (0600 in the program's private folders), flushed to the disk. Nothing on
// success, else why not; a partial copy is removed.
std::optional<QString> copyNew(const QString& from, const QString& to);

}  // namespace RegularFile
