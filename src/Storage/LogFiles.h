#pragma once

#include <QByteArray>
#include <QString>

// File work shared by the loggers. Both swallow every failure: a log never reports one.
namespace LogFiles {

// Appends the bytes to an existing file, or writes them as a new file atomically.
void append(const QString& path, const QByteArray& bytes);

// As append, but a file that would grow past `maxBytes` first keeps only its newest half (whole
// lines), so a log written all day stays small.
void appendCapped(const QString& path, const QByteArray& bytes, qint64 maxBytes);

// Deletes every entry of the folder (files and sub-folders); a failed entry does not stop the others.
void clearFolder(const QString& dir);

}  // namespace LogFiles
