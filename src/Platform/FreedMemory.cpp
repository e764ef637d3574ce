#include "Platform/FreedMemory.h"

#include <QFile>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace FreedMemory {

namespace {

bool isFontFile(const QByteArray& path) {
    static const char* const kinds[] = {".ttf", ".otf", ".ttc", ".otc", ".pfb", ".pcf", ".pcf.gz", ".woff", ".woff2"};
    const QByteArray lower = path.toLower();
    for (const char* kind : kinds)
        if (lower.endsWith(kind)) return true;
    // The font configuration's caches: /var/cache/fontconfig/…-le64.cache-9 and the user's own.
    return path.contains("/fontconfig/") && path.contains(".cache-");
}

}  // namespace

std::vector<std::pair<quintptr, quintptr>> fontFileRanges(const QByteArray& maps) {
    std::vector<std::pair<quintptr, quintptr>> ranges;
    for (const QByteArray& line : maps.split('\n')) {
        // start-end perms offset dev inode path
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] != "r--p" || !fields[5].startsWith('/')) continue;
        // A path with spaces, or a file deleted since it was mapped, is not a font file we know.
        if (fields.size() > 6 || !isFontFile(fields[5])) continue;
        const QList<QByteArray> bounds = fields[0].split('-');
        bool okStart = false, okEnd = false;
        const quintptr start = bounds.value(0).toULongLong(&okStart, 16), end = bounds.value(1).toULongLong(&okEnd, 16);
        if (bounds.size() == 2 && okStart && okEnd && end > start) ranges.emplace_back(start, end);
    }
    return ranges;
}

void release() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
#if defined(__linux__)
    // A glyph missing from the usual font sends the toolkit through fallback fonts, and a large
    // one (a CJK font for a kaomoji's character) leaves megabytes of its file counted as ours.
    // Read-only private pages of a file hold nothing of our own: dropped, they are read back from
    // the file cache if a glyph ever needs them again.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return;
    for (const auto& [start, end] : fontFileRanges(maps.readAll()))
        madvise(reinterpret_cast<void*>(start), size_t(end - start), MADV_DONTNEED);
#endif
}

}  // namespace FreedMemory
