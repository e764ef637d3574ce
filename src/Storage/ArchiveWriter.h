#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// Writes small zip archives and gzip-compressed tarballs: the skin importer's self-test packs its
// fixtures with it, and the update tests pack their releases. Entries are written as given, names
// included, so a test can also build the hostile archives the readers must refuse.
namespace ArchiveWriter {

struct Entry {
    enum class Kind { file, folder, symlink };
    QString name;
    Kind kind = Kind::file;
    QByteArray bytes;      // a file's content
    QString target;        // a link's target
    int permissions = 0644;
};

enum class Format { zip, tarGz };

// The entries of a folder tree, names relative to `prefix` (for example "tarbik/"), in a stable order.
std::vector<Entry> entriesOfFolder(const QString& folder, const QString& prefix = {});
bool write(const QString& archivePath, Format format, const std::vector<Entry>& entries);

}  // namespace ArchiveWriter
