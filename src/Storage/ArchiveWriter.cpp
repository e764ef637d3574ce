/*
 * Turns a list of entries, given by hand or read from a folder tree, into one zip or
 * gzip-compressed tar file through libarchive. Contents are held in memory as a whole, which suits
 * small archives. write() leaves no partial archive behind: a failure at any step removes the
 * file.
 */
#include "Storage/ArchiveWriter.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Platform/LibArchive.h"

namespace ArchiveWriter {

namespace {
// Walks the tree depth first in name order and puts a folder before what it holds, with a trailing
// slash on its name.
void collectEntries(const QString& folder, const QString& prefix, std::vector<Entry>& out) {
    const auto list = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                 QDir::Name);
    for (const QFileInfo& e : list) {
        const QString name = prefix + e.fileName();
        // Links are tested first because isDir() follows them: a link to a folder would otherwise
        // be walked as a real one, without end if it pointed to a parent.
        if (e.isSymLink()) {
            // The link as written, not its resolved form.
            QByteArray raw(4096, 0);
            const auto n = ::readlink(QFile::encodeName(e.absoluteFilePath()).constData(), raw.data(), raw.size() - 1);
            out.push_back({name, Entry::Kind::symlink, {}, n > 0 ? QFile::decodeName(raw.left(n)) : QString(), 0777});
        } else if (e.isDir()) {
            out.push_back({name + QLatin1Char('/'), Entry::Kind::folder, {}, {}, 0755});
            collectEntries(e.absoluteFilePath(), name + QLatin1Char('/'), out);
        } else {
            QFile f(e.absoluteFilePath());
            if (!f.open(QIODevice::ReadOnly)) continue;
            out.push_back({name, Entry::Kind::file, f.readAll(), {}, e.isExecutable() ? 0755 : 0644});
        }
    }
}
}  // namespace

std::vector<Entry> entriesOfFolder(const QString& folder, const QString& prefix) {
    std::vector<Entry> out;
    collectEntries(folder, prefix, out);
    return out;
}

bool write(const QString& archivePath, Format format, const std::vector<Entry>& entries) {
    const LibArchive* L = LibArchive::get();
    // Without libarchive nothing is written and an existing file at the path stays as it is.
    if (!L) return false;
    archive* a = L->archive_write_new();
    if (format == Format::zip) {
        L->archive_write_set_format_zip(a);
    } else {
        L->archive_write_set_format_pax_restricted(a);
        L->archive_write_add_filter_gzip(a);
    }
    bool ok = L->archive_write_open_filename(a, QFile::encodeName(archivePath).constData()) == ARCHIVE_OK;
    for (const Entry& e : entries) {
        if (!ok) break;
        archive_entry* entry = L->archive_entry_new();
        const QByteArray name = e.name.toUtf8();
        L->archive_entry_set_pathname(entry, name.constData());
        L->archive_entry_set_perm(entry, mode_t(e.permissions));
        // One fixed time for every entry, whatever the source file's own.
        L->archive_entry_set_mtime(entry, 1'700'000'000, 0);
        switch (e.kind) {
        case Entry::Kind::file:
            L->archive_entry_set_filetype(entry, AE_IFREG);
            // The size has to be set before the header is written, because the header carries it.
            L->archive_entry_set_size(entry, e.bytes.size());
            break;
        case Entry::Kind::folder:
            L->archive_entry_set_filetype(entry, AE_IFDIR);
            L->archive_entry_set_size(entry, 0);
            break;
        case Entry::Kind::symlink: {
            L->archive_entry_set_filetype(entry, AE_IFLNK);
            const QByteArray target = e.target.toUtf8();
            L->archive_entry_set_symlink(entry, target.constData());
            L->archive_entry_set_size(entry, 0);
            break;
        }
        }
        ok = L->archive_write_header(a, entry) == ARCHIVE_OK;
        // A short write counts as a failure, since the header has already promised the full size.
        if (ok && e.kind == Entry::Kind::file && !e.bytes.isEmpty())
            ok = L->archive_write_data(a, e.bytes.constData(), size_t(e.bytes.size())) == e.bytes.size();
        // Freed on failure too; the loop stops only at its next turn.
        L->archive_entry_free(entry);
    }
    // Closing writes out what is still buffered and the archive's end, so it can fail after every
    // entry went well.
    if (L->archive_write_close(a) != ARCHIVE_OK) ok = false;
    L->archive_write_free(a);
    if (!ok) QFile::remove(archivePath);
    return ok;
}

}  // namespace ArchiveWriter
