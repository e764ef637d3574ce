#pragma once

#include <QByteArray>
#include <QString>

// File work shared by the loggers. Both swallow every failure: a log never reports one.
namespace LogFiles {

// Appends the bytes to an existing file, or writes them as a new file atomically.
void append(const QString& path, const QByteArray& bytes);

// Deletes every entry of the folder (files and sub-folders); a failed entry does not stop the others.
void clearFolder(const QString& dir);

}  // namespace LogFiles
