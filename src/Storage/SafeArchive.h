#pragma once

#include <atomic>
#include <optional>

#include <QString>
#include <QtGlobal>

// Reads archives that come from outside (skin packages, update releases) without letting them
// reach beyond the folder they are unpacked into: entries with an absolute path or a ".." step,
// device files and hard links are refused; symbolic links are refused, or, where a format needs
// them, allowed only when they lead to a place inside the folder; nothing is ever written through a
// link. The total size is capped twice: by what the headers declare before any data is written, and
// by what actually comes out while reading, so an archive that lies about its sizes is stopped too.
namespace SafeArchive {

enum class Format {
    zip,      // a zip archive (skin packages)
    tarball,  // a tar archive, plain or compressed with gzip, xz, bzip2 or zstd (releases)
};

struct Limits {
    quint64 maxTotalBytes = 0;
    quint64 maxEntries = 200'000;
    // 0: no cap of its own beside the total.
    quint64 maxFileBytes = 0;
    // Path components below the root (a/b/c is 3); 0: no cap.
    int maxDepth = 0;
    // Symbolic links whose target stays inside the destination are kept (a release's libraries).
    bool allowInternalSymlinks = false;
    // Looked at between entries and between chunks: set, the work stops with `cancelled`.
    const std::atomic<bool>* cancel = nullptr;
};

enum class Refusal {
    none,
    unreadable,  // not an archive of the format, corrupt or truncated
    unsafePath,  // absolute path, "..", a device or other special file, a hard link, writing through a link
    link,        // a symbolic link where none is allowed, or one that leads outside
    tooLarge,    // declared or actual content past the cap
    writeFailed, // the destination could not be written
    libraryMissing,  // the archive library (opened on first use) is not on this machine; nothing was read
    tooManyEntries,  // more entries than maxEntries
    fileTooLarge,    // one file past maxFileBytes (detail: its name)
    tooDeep,         // a path deeper than maxDepth (detail: its name)
    specialFile,     // a folder holds a pipe, socket or device (detail: its name)
    cancelled,       // the caller asked to stop
};

struct Outcome {
    Refusal refusal = Refusal::none;
    // The archive library's own error text, or the offending entry's name.
    QString detail;
    // For tooLarge: the total that went past the cap (declared or counted so far); for
    // fileTooLarge: that file's size.
    quint64 bytes = 0;
    bool ok() const { return refusal == Refusal::none; }
};

// The sum of the sizes the archive's headers declare, without unpacking anything; nothing when the
// archive cannot be read through.
std::optional<quint64> declaredTotal(const QString& archivePath, Format format);

// Unpacks into `destination` (an existing, empty folder). On a refusal the caller removes the
// destination: it may hold part of the content.
Outcome extract(const QString& archivePath, const QString& destination, Format format, const Limits& limits);

// Walks a folder tree that comes from outside with the same caps as an archive, without opening a
// single file and without following links: a link anywhere (the root included) is refused, and so
// is a pipe, socket or device; sizes are the files' apparent sizes, so a sparse file counts whole.
// `detail` names the offending entry relative to the root.
Outcome checkFolder(const QString& root, const Limits& limits);

}  // namespace SafeArchive
