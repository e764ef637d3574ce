#pragma once

#include <vector>

#include <QDateTime>
#include <QString>

struct ClipboardEntry;

// clipboard-history.json: the last clipboard texts, newest first, at most 5, no text twice.
namespace ClipboardHistoryStore {

inline constexpr int maxEntries = 5;
// A text this long or longer is not kept (a whole document copied is no entry to put back).
inline constexpr qsizetype maxTextLength = 5000;

QString url();
// Five texts shorter than 5000 characters each: at most about 150 KB even with every character
// escaped. A file beyond this is set aside unread.
inline constexpr qint64 maxFileBytes = 2 * 1024 * 1024;

// The stored history; empty when the file is missing or does not decode (an undecodable file is
// moved aside as clipboard-history.json.corrupt-<unix seconds>).
std::vector<ClipboardEntry> load();
// Writes the list as given. Silent on failure.
void save(const std::vector<ClipboardEntry>& history);
// Puts the trimmed text at the front of the stored history and returns the result. A blank text, one
// of maxTextLength units or more, or the text already in front, changes nothing and writes nothing.
std::vector<ClipboardEntry> add(const QString& text);
std::vector<ClipboardEntry> add(const QString& text, const QDateTime& now);

}  // namespace ClipboardHistoryStore
