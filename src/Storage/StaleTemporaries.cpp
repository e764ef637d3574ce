/*
 * Deletes leftover temporary copies of the named stores from the data and config folders through
 * FileUtil, then logs the bare file name of each path removed.
 */
#include "Storage/StaleTemporaries.h"

#include <QFileInfo>

#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"

TARBIK_DEFINE_LOG(lcStaleTemporaries, "staletemporaries")

namespace StaleTemporaries {

// A store absent from this list keeps its leftovers, so a new file in the data folder needs its
// name here too.
QStringList dataFileNames() {
    return {QStringLiteral("state.json"),          QStringLiteral("memory.json"),
            QStringLiteral("personality.json"),    QStringLiteral("personality.en.json"),
            QStringLiteral("llm.json"),            QStringLiteral("clipboard-history.json"),
            QStringLiteral("stomaco.json"),        QStringLiteral("canned-growth.json"),
            QStringLiteral("intents.generated.json"), QStringLiteral("tarbik.md"),
            QStringLiteral("update-downloads.json")};
}

QStringList configFileNames() { return {QStringLiteral("defaults.json"), QStringLiteral("credentials.json")}; }

QStringList removeAll() {
    // Each folder is paired with its own list: a leftover of credentials.json is looked for in the
    // config folder only.
    QStringList removed = FileUtil::removeStaleTemporaries(Paths::dataDir(), dataFileNames());
    removed += FileUtil::removeStaleTemporaries(Paths::configDir(), configFileNames());
    for (const QString& path : removed)
        qCInfo(lcStaleTemporaries).noquote() << "StaleTemporaries: rimosso" << QFileInfo(path).fileName();
    return removed;
}

}  // namespace StaleTemporaries
