// Skin packages and update releases as anyone could hand them over: whatever the bytes, reading
// them must neither crash nor write outside the destination folder.
#include <cstdint>
#include <cstdlib>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "Services/Update/AppUpdater.h"
#include "Storage/SafeArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)AppUpdater::decodeFeed(bytes);
    (void)AppUpdater::parse(bytes, QStringLiteral("beta"));
    static QTemporaryDir scratch;
    const QString archive = scratch.path() + QStringLiteral("/input");
    QFile f(archive);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(bytes);
    f.close();
    for (const auto format : {SafeArchive::Format::zip, SafeArchive::Format::tarball}) {
        const QString dest = scratch.path() + QStringLiteral("/out");
        QDir(dest).removeRecursively();
        QDir().mkpath(dest);
        SafeArchive::Limits limits;
        limits.maxTotalBytes = 1 << 20;
        limits.allowInternalSymlinks = format == SafeArchive::Format::tarball;
        (void)SafeArchive::declaredTotal(archive, format);
        (void)SafeArchive::extract(archive, dest, format, limits);
        // Nothing may appear beside the destination.
        const auto beside = QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (beside.size() != 2) std::abort();
        QDir(dest).removeRecursively();
    }
    return 0;
}
