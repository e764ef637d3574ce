#pragma once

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
    // Symbolic links whose target stays inside the destination are kept (a release's libraries).
    bool allowInternalSymlinks = false;
};

enum class Refusal {
    none,
    unreadable,  // not an archive of the format, corrupt or truncated
    unsafePath,  // absolute path, "..", a device or other special file, a hard link, writing through a link
    link,        // a symbolic link where none is allowed, or one that leads outside
    tooLarge,    // declared or actual content past the cap
    writeFailed, // the destination could not be written
    libraryMissing,  // the archive library (opened on first use) is not on this machine; nothing was read
};

struct Outcome {
    Refusal refusal = Refusal::none;
    // The archive library's own error text, or the offending entry's name.
    QString detail;
    // For tooLarge: the total that went past the cap (declared or counted so far).
    quint64 bytes = 0;
    bool ok() const { return refusal == Refusal::none; }
};

// The sum of the sizes the archive's headers declare, without unpacking anything; nothing when the
// archive cannot be read through.
std::optional<quint64> declaredTotal(const QString& archivePath, Format format);

// Unpacks into `destination` (an existing, empty folder). On a refusal the caller removes the
// destination: it may hold part of the content.
Outcome extract(const QString& archivePath, const QString& destination, Format format, const Limits& limits);

}  // namespace SafeArchive
