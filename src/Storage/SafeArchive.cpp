/*
 * Unpacks archives through libarchive, and measures archives or folder trees against the caller's
 * limits. A scoped reader owns the library handle and the descriptor, and the header loops of
 * declaredTotal and extract pull entries from it in archive order. In extract an entry passes its
 * name, depth and declared size checks before anything is created for it, and the data loop then
 * counts the bytes again as they arrive. checkFolder applies the same limits with plain system
 * calls, without the library. The first refusal ends the work, and extract leaves behind what it
 * has already written.
 */
#include "Storage/SafeArchive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "Platform/FileUtil.h"
#include "Platform/LibArchive.h"

namespace SafeArchive {
namespace {

// Holds one read handle and its descriptor for the length of a call, so the many early returns in
// the callers release both.
struct ArchiveReader {
    const LibArchive* L;
    archive* a = nullptr;
    // `lib` is the loaded library (the callers check it first).
    ArchiveReader(const LibArchive* lib, Format format) : L(lib) {
        a = L->archive_read_new();
        if (format == Format::zip) {
            // The central directory is the archive's own account of its entries: sizes are known
            // before any data is read, and a truncated zip has none and is refused outright.
            L->archive_read_support_format_zip_seekable(a);
        } else {
            // Formats and filters are enabled one by one: a tarball in some other compression
            // fails to open or to yield a header, and extract reports it as unreadable.
            L->archive_read_support_format_tar(a);
            L->archive_read_support_format_gnutar(a);
            L->archive_read_support_filter_gzip(a);
            L->archive_read_support_filter_xz(a);
            L->archive_read_support_filter_bzip2(a);
            L->archive_read_support_filter_zstd(a);
        }
    }
    int fd = -1;
    QString refused;
    // The handle is freed while the descriptor is still open. libarchive does not take ownership
    // of a descriptor passed to archive_read_open_fd, hence the separate close; fd is still -1
    // when the file was never opened.
    ~ArchiveReader() {
        L->archive_read_free(a);
        if (fd >= 0) ::close(fd);
    }
    // Through the door: the archive was looked at before, and a pipe put in its place since must not
    // hold the reader.
    bool open(const QString& path) {
        const FileUtil::Opened opened = FileUtil::openRegular(path, O_RDONLY);
        if (opened.fd < 0) {
            refused = FileUtil::refusal(opened.kind, opened.error);
            return false;
        }
        // Stored before the library call, so the destructor closes it even when that call fails.
        fd = opened.fd;
        return L->archive_read_open_fd(a, fd, 64 * 1024) == ARCHIVE_OK;
    }
    // A refusal at opening comes first: in that case the library was never given the file and has
    // no error text of its own.
    QString error() const {
        if (!refused.isEmpty()) return refused;
        const char* e = L->archive_error_string(a);
        return e ? QString::fromUtf8(e).trimmed() : QStringLiteral("archivio illeggibile");
    }
};

// Prefers the UTF-8 form; when the library cannot supply one, the raw bytes go through Qt's file
// name decoding. With neither, the name is empty and safeComponents rejects it.
QString entryName(const LibArchive* L, archive_entry* entry) {
    if (const char* u = L->archive_entry_pathname_utf8(entry)) return QString::fromUtf8(u);
    if (const char* raw = L->archive_entry_pathname(entry)) return QFile::decodeName(raw);
    return {};
}

// The entry's path as components inside the destination; nothing when it is absolute, steps up
// or names nothing.
std::optional<QStringList> safeComponents(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('/'))) return std::nullopt;
    QStringList out;
    // "./a//b/" becomes [a, b]. "a/../b" gives nothing, although it would resolve inside, because
    // any ".." is rejected without resolving it.
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) return std::nullopt;
        out << part;
    }
    if (out.isEmpty()) return std::nullopt;
    return out;
}

// A link's target read from the link's own folder stays inside the destination.
bool linkStaysInside(const QStringList& linkComponents, const QString& target) {
    if (target.isEmpty() || target.startsWith(QLatin1Char('/'))) return false;
    // Starts from the link's own folder: for lib/x/link the stack is [lib, x]. The target "../y"
    // pops x and pushes y, ending at lib/y; "../../../y" finds the stack empty at its third step
    // and is rejected.
    QStringList stack = linkComponents.mid(0, linkComponents.size() - 1);
    for (const QString& part : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            if (stack.isEmpty()) return false;
            stack.removeLast();
        } else {
            stack << part;
        }
    }
    return true;
}

// Creates the folders leading to an entry, refusing to pass through a link.
bool prepareParents(const QString& root, const QStringList& components) {
    QString path = root;
    // Stops before the last component, which the caller creates itself: for a/b/c this visits a,
    // then a/b.
    for (qsizetype i = 0; i + 1 < components.size(); ++i) {
        path += QLatin1Char('/') + components[i];
        const QFileInfo info(path);
        // Asked before exists(), which follows links: a dangling link would otherwise look like a
        // free name.
        if (info.isSymLink()) return false;
        if (info.exists()) {
            if (!info.isDir()) return false;
            continue;
        }
        if (!QDir().mkdir(path)) return false;
    }
    return true;
}

Outcome refused(Refusal r, QString detail, quint64 bytes = 0) { return Outcome{r, std::move(detail), bytes}; }

// Relaxed order is enough, since the flag stands alone and no other data is read on the strength
// of it.
bool stopAsked(const Limits& limits) { return limits.cancel && limits.cancel->load(std::memory_order_relaxed); }

// Compares with the room left below the maximum, so the addition cannot wrap round to a small sum
// that would pass the cap.
quint64 saturatingAdd(quint64 a, quint64 b) { return a > ~quint64(0) - b ? ~quint64(0) : a + b; }

}  // namespace

std::optional<quint64> declaredTotal(const QString& archivePath, Format format) {
    const LibArchive* L = LibArchive::get();
    if (!L) return std::nullopt;
    ArchiveReader reader(L, format);
    if (!reader.open(archivePath)) return std::nullopt;
    quint64 total = 0;
    archive_entry* entry = nullptr;
    for (;;) {
        const int r = L->archive_read_next_header(reader.a, &entry);
        if (r == ARCHIVE_EOF) break;
        // A warning still comes with a usable header; any other status means the sum would be
        // incomplete, so nothing is returned.
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return std::nullopt;
        // An entry without a declared size adds nothing here, so the sum can be lower than what
        // unpacking produces.
        if (L->archive_entry_size_is_set(entry)) {
            const auto size = L->archive_entry_size(entry);
            // Saturates: a sum past the 64-bit range is over any cap anyway.
            if (size > 0) total = (total > ~quint64(0) - quint64(size)) ? ~quint64(0) : total + quint64(size);
        }
        if (L->archive_read_data_skip(reader.a) != ARCHIVE_OK) return std::nullopt;
    }
    return total;
}

Outcome extract(const QString& archivePath, const QString& destination, Format format, const Limits& limits) {
    const LibArchive* L = LibArchive::get();
    if (!L) return refused(Refusal::libraryMissing, QString::fromLatin1(LibArchive::soname));
    ArchiveReader reader(L, format);
    if (!reader.open(archivePath)) return refused(Refusal::unreadable, reader.error());
    const QString root = QDir(destination).absolutePath();
    // Two sums run side by side over all entries, one from the headers and one from the bytes
    // read, and each is held against maxTotalBytes separately.
    quint64 declared = 0;
    quint64 written = 0;
    quint64 entries = 0;
    archive_entry* entry = nullptr;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const int r = L->archive_read_next_header(reader.a, &entry);
        if (r == ARCHIVE_EOF) break;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) return refused(Refusal::unreadable, reader.error());
        if (stopAsked(limits)) return refused(Refusal::cancelled, {});
        // Folders and links count as well as files: with a cap of 2, the third header is refused.
        if (++entries > limits.maxEntries) return refused(Refusal::tooManyEntries, QString::number(limits.maxEntries));
        const QString name = entryName(L, entry);
        const auto components = safeComponents(name);
        if (!components) return refused(Refusal::unsafePath, name);
        if (limits.maxDepth > 0 && components->size() > limits.maxDepth) return refused(Refusal::tooDeep, name);
        // Asked apart from the file type, which can read as an ordinary file for a hard link.
        if (L->archive_entry_hardlink(entry)) return refused(Refusal::unsafePath, name);
        if (L->archive_entry_size_is_set(entry) && L->archive_entry_size(entry) > 0) {
            const quint64 size = quint64(L->archive_entry_size(entry));
            if (limits.maxFileBytes > 0 && size > limits.maxFileBytes) return refused(Refusal::fileTooLarge, name, size);
            // Reaching the cap exactly is accepted: with maxTotalBytes at 100, headers of 60 and
            // 40 pass, and a further one of 1 is refused with bytes at 101.
            declared = saturatingAdd(declared, size);
            if (declared > limits.maxTotalBytes) return refused(Refusal::tooLarge, name, declared);
        }
        if (!prepareParents(root, *components)) return refused(Refusal::unsafePath, name);
        const QString path = root + QLatin1Char('/') + components->join(QLatin1Char('/'));
        const QFileInfo existing(path);
        // Creating or opening something at a link would act on its target, so the entry is refused
        // whatever its own type.
        if (existing.isSymLink()) return refused(Refusal::unsafePath, name);

        switch (L->archive_entry_filetype(entry)) {
        case AE_IFDIR:
            if (existing.exists() && !existing.isDir()) return refused(Refusal::unsafePath, name);
            // The folder may already be there, from its own entry or as the parent of an earlier
            // one. A single-level mkdir is enough, as prepareParents has made the levels above.
            if (!existing.exists() && !QDir().mkdir(path)) return refused(Refusal::writeFailed, name);
            break;
        case AE_IFLNK: {
            const char* t = L->archive_entry_symlink_utf8(entry);
            // A missing target becomes an empty string, which linkStaysInside rejects.
            const QString target = t ? QString::fromUtf8(t) : QString();
            if (!limits.allowInternalSymlinks || !linkStaysInside(*components, target))
                return refused(Refusal::link, name);
            // A link does not replace what was unpacked earlier. Without this check symlink would
            // fail on the existing name and be reported as writeFailed.
            if (existing.exists()) return refused(Refusal::unsafePath, name);
            if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) != 0)
                return refused(Refusal::writeFailed, name);
            break;
        }
        case AE_IFREG: {
            // A repeated file name is accepted and truncates the earlier file, yet the bytes of
            // both stay in the totals.
            if (existing.exists() && !existing.isFile()) return refused(Refusal::unsafePath, name);
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return refused(Refusal::writeFailed, name);
            quint64 thisFile = 0;
            for (;;) {
                if (stopAsked(limits)) return refused(Refusal::cancelled, {});
                const la_ssize_t n = L->archive_read_data(reader.a, buffer.data(), size_t(buffer.size()));
                if (n == 0) break;
                if (n < 0) return refused(Refusal::unreadable, reader.error());
                // Counted before the write, so the chunk that crosses a cap is not written.
                written += quint64(n);
                thisFile += quint64(n);
                if (limits.maxFileBytes > 0 && thisFile > limits.maxFileBytes)
                    return refused(Refusal::fileTooLarge, name, thisFile);
                if (written > limits.maxTotalBytes) return refused(Refusal::tooLarge, name, written);
                if (out.write(buffer.constData(), n) != n) return refused(Refusal::writeFailed, name);
            }
            // QFile buffers its writes, so a full disk may show itself only here.
            if (!out.flush()) return refused(Refusal::writeFailed, name);
            out.close();
            // Keep the executable bits (a release's program); never set-id bits, never open to others' writes.
            const mode_t mode = (L->archive_entry_perm(entry) & 0755) | 0600;
            // A stored mode of 0777 becomes 0755, and 0400 becomes 0600. Write access for group
            // and others has no branch below because the mask has already cleared it.
            QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner;
            if (mode & 0100) perms |= QFile::ExeOwner;
            if (mode & 0040) perms |= QFile::ReadGroup;
            if (mode & 0010) perms |= QFile::ExeGroup;
            if (mode & 0004) perms |= QFile::ReadOther;
            if (mode & 0001) perms |= QFile::ExeOther;
            QFile::setPermissions(path, perms);
            break;
        }
        default:
            return refused(Refusal::unsafePath, name);
        }
    }
    return {};
}

Outcome checkFolder(const QString& root, const Limits& limits) {
    struct stat st {};
    // lstat describes the root itself; stat would follow a link and report the folder behind it,
    // and the link test below could never match.
    if (::lstat(QFile::encodeName(root).constData(), &st) != 0) return refused(Refusal::unreadable, QString());
    if (S_ISLNK(st.st_mode)) return refused(Refusal::link, QString());
    if (!S_ISDIR(st.st_mode)) return refused(Refusal::specialFile, QString());
    struct Pending {
        QByteArray path;
        QString relative;
        int depth;
    };
    // An explicit stack instead of recursion, so a deep tree does not use up the call stack. The
    // path keeps the raw bytes for system calls, while the relative name is decoded for messages
    // only.
    std::vector<Pending> pending{{QFile::encodeName(root), QString(), 0}};
    quint64 total = 0;
    quint64 entries = 0;
    while (!pending.empty()) {
        const Pending folder = std::move(pending.back());
        pending.pop_back();
        // O_NONBLOCK: should a pipe take the folder's place meanwhile, opening it must not wait.
        const int fd = ::open(folder.path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;  // a folder that cannot be listed counts as empty
        // On success dir owns the descriptor and closedir releases it; only the failure branch
        // closes it directly.
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            continue;
        }
        // Refusals inside the loop are stored and break out instead of returning, so the folder is
        // closed on each path.
        Outcome verdict;
        while (const dirent* e = ::readdir(dir)) {
            const QByteArray name(e->d_name);
            if (name == "." || name == "..") continue;
            if (stopAsked(limits)) {
                verdict = refused(Refusal::cancelled, {});
                break;
            }
            const QString relative =
                (folder.relative.isEmpty() ? QString() : folder.relative + QLatin1Char('/')) + QFile::decodeName(name);
            if (++entries > limits.maxEntries) {
                verdict = refused(Refusal::tooManyEntries, QString::number(limits.maxEntries));
                break;
            }
            const int depth = folder.depth + 1;
            if (limits.maxDepth > 0 && depth > limits.maxDepth) {
                verdict = refused(Refusal::tooDeep, relative);
                break;
            }
            struct stat es {};
            // Looked up from the open folder rather than by full path, so swapping a parent folder
            // meanwhile cannot redirect it. An entry that cannot be examined is passed over,
            // though it has already counted towards maxEntries.
            if (::fstatat(::dirfd(dir), name.constData(), &es, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISLNK(es.st_mode)) {
                verdict = refused(Refusal::link, relative);
                break;
            }
            if (S_ISDIR(es.st_mode)) {
                // Folders count as entries but add no bytes; only regular files reach the total.
                pending.push_back({folder.path + '/' + name, relative, depth});
                continue;
            }
            if (!S_ISREG(es.st_mode)) {
                verdict = refused(Refusal::specialFile, relative);
                break;
            }
            // The apparent size: a sparse file is as large as it would become once copied.
            const quint64 size = quint64(es.st_size);
            if (limits.maxFileBytes > 0 && size > limits.maxFileBytes) {
                verdict = refused(Refusal::fileTooLarge, relative, size);
                break;
            }
            total = saturatingAdd(total, size);
            if (total > limits.maxTotalBytes) {
                verdict = refused(Refusal::tooLarge, relative, total);
                break;
            }
        }
        ::closedir(dir);
        if (!verdict.ok()) return verdict;
    }
    return {};
}

}  // namespace SafeArchive
