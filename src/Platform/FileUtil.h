#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

// File helpers shared by every store: whole-file reads, atomic replacement, and moving an unreadable
// file aside so that the next save cannot destroy what the user had.
//
// A file that exists but cannot be read (no permission, a folder in its place, an I/O error) is
// "held": read() logs the file and the reason once, and writeAtomically() refuses to replace it for
// the rest of the run, so a store that started from its defaults never writes them over the user's
// data. A later successful read, or the file's disappearance, lifts the hold.
namespace FileUtil {

// No ceiling: the whole file, however large.
inline constexpr qint64 noCeiling = -1;

// The whole file, or nothing when it is missing or unreadable (an unreadable one becomes held).
// With a ceiling, a file larger than `maxBytes` is not read at all: a record of that size was never
// written by the program, and parsing it would stall the start and take hundreds of megabytes. It is
// set aside as "<path>.toolarge-<unix seconds>" (renamed, byte for byte; held when it cannot be
// moved), logged with its path and noted for the user.
std::optional<QByteArray> read(const QString& path, qint64 maxBytes = noCeiling);

struct ReadResult {
    std::optional<QByteArray> bytes;  // set when the file was read whole
    bool missing = false;             // no file at all: a store starts fresh and may write it
    bool tooLarge = false;            // over the ceiling: set aside (or held), never read
    QString setAsideTo;               // where a file over the ceiling went; empty when it stayed
    QString reason;                   // why an existing file could not be read
};
// Like read(), telling a missing file from one that exists and cannot be read. Only a regular file
// is opened: a folder, a pipe or a device in a record's place is held, never read (a pipe would
// block the reader for good, a device never ends).
ReadResult readDetailed(const QString& path, qint64 maxBytes = noCeiling);

// What a name stands for, looked at without opening it (opening a device may already do something).
enum class Kind { missing, folder, regular, other };
Kind kindOf(const QString& path);

// A file opened only when it is a regular one. `fd` is -1 unless `kind` is `regular`; `error` is the
// errno of a failed open. Opening never waits: a pipe that takes the name after the look is refused
// at the open (`other`), and what was opened is looked at again. The descriptor is the caller's and
// blocks as usual once open.
struct Opened {
    int fd = -1;
    Kind kind = Kind::missing;
    int error = 0;
};
Opened openRegular(const QString& path, int flags);

// A file that is not one of the program's records (the session's user-dirs.dirs, a dropped file, the
// settings of a pet already running), read through the same door as readDetailed(): only a regular
// file, opened without waiting, and never more than `maxBytes` of it. Nothing is held, set aside or
// noted: the file is someone else's and stays as it is. `tooLarge` (no bytes) when it holds more than
// `maxBytes`; `reason` says why a name that is there was not read.
ReadResult readAtMost(const QString& path, qint64 maxBytes);

// Adds `bytes` at the end of the regular file `path`, never waiting to open it; a missing file is
// made (atomically, as writeAtomically() makes it) holding `header` and then `bytes`. A folder, a pipe,
// a device or a socket in its place is refused and left as it is. Empty on success, else why not.
std::optional<QString> append(const QString& path, const QByteArray& bytes, const QByteArray& header = {});

// Copies the regular file `source` into the new file `target`, never waiting to open the source (a
// pipe or a device there is refused) and never replacing a `target` that exists. The copy has the
// source's permissions, or 0600 in one of the program's private folders. Empty on success, else why
// not; a partial target is removed.
std::optional<QString> copy(const QString& source, const QString& target);

// Why a name that was looked at or opened is not a file to read or write, in the words the log uses.
QString refusal(Kind kind, int error = 0);

// Writes to a temporary file in the same folder, syncs and renames over `path`; a reader never sees a
// half-written file and a failed write leaves the previous file whole. Creates the parent folder.
// `permissions` (e.g. 0600) applies to the new file when non-zero; a file in one of the program's
// private folders is 0600 unless told otherwise. False, without touching anything, while `path` is
// held, and when a pipe, a device or a socket has the name (or a link to one: the write would follow
// it); that name is held from then on.
bool writeAtomically(const QString& path, const QByteArray& bytes, int permissions = 0);
// The same, with the content handed to the temporary file piece by piece by `write`, so a large
// record never has to exist whole in memory; `write` returns false (or a piece fails to go to the
// disk) and nothing is replaced.
bool writeAtomically(const QString& path, const std::function<bool(QIODevice&)>& write, int permissions = 0);

// Marks `path` as a file that must not be replaced this run (logged once with `reason`), or lifts it.
void hold(const QString& path, const QString& reason);
void release(const QString& path);
bool isHeld(const QString& path);

// Why a file was set aside; also the tag of its new name. `tooManyValues`: a record within its
// ceiling that holds more values than its reader takes (valid, perhaps, but too large to read).
enum class AsideReason { corrupt, tooLarge, tooManyValues };

// Moves `path` to `<path>.corrupt-<unixSeconds>` (".toolarge-" for a file over its ceiling or
// holding too many values) and returns the new path, or an empty string when the move failed. An
// existing file of that name gets a numeric suffix rather than being replaced. A successful move is
// noted for the user.
QString moveAside(const QString& path, qint64 unixSeconds, AsideReason reason = AsideReason::corrupt);

// What happened to the user's files that the user should hear about: a file held (exists, cannot
// be used, left as it is) or set aside (moved beside itself, the program starts that record afresh).
struct Notice {
    enum class Kind { held, setAside };
    Kind kind = Kind::held;
    QString path;      // the file as the program knows it
    QString movedTo;   // for setAside: the new path
    AsideReason reason = AsideReason::corrupt;  // for setAside
};
// The notices gathered since the last call, each once, oldest first; clears them.
std::vector<Notice> takeNotices();

// Removes what an interrupted atomic write of `names` left in `dir`: "<name>.XXXXXX", six random
// letters, the temporaries of writeAtomically() (complete copies a kill during the rename left behind).
// Returns the paths removed.
QStringList removeStaleTemporaries(const QString& dir, const QStringList& names);

// Makes the folder and any missing parent, each new level 0700 from the moment it exists (mkdir(2)
// with that mode, then set again so no umask can widen or narrow it): the program's folders hold
// chats, the diary and keys, and are never open to others, not even until the next start. An
// existing folder keeps its mode. True when the folder exists afterwards.
bool makePrivateDir(const QString& path);

// Creates `path` as a new empty file readable and writable by its owner alone (0600 from the
// moment it exists, whatever the umask). False, touching nothing, when something already has that
// name (a link too) or it cannot be made.
bool createPrivateFile(const QString& path);
// Copies `source` into a new private file `target` (as createPrivateFile). Nothing on success, else
// why not; a partial target is removed.
std::optional<QString> copyToPrivateFile(const QString& source, const QString& target);

// Moves `path` to the user's trash. Qt falls back to the current folder when the home trash's
// parent folder is missing (files/ and info/ appear wherever the program was started), so the home
// trash is made first. Empty on success, else why not.
std::optional<QString> moveToTrash(const QString& path);

}  // namespace FileUtil
