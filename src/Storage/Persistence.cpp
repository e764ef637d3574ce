#include "Storage/Persistence.h"

#include <QFile>

#include "Model/JsonAdapters.h"
#include "Model/PetStats.h"
#include "Platform/BackgroundWriter.h"
#include "Platform/FileUtil.h"
#include "Platform/Paths.h"
#include "Storage/JsonStoreFile.h"

namespace Persistence {

QString url() { return Paths::dataFile(QStringLiteral("state.json")); }

std::optional<PetStats> load() {
    auto stats = JsonStoreFile::load<PetStats>(url(), "Persistence.load", maxFileBytes,
                                               [](const nlohmann::json& j) { return j.get<PetStats>(); });
    if (stats) stats->ensureDNADimensions();
    return stats;
}

void save(const PetStats& stats) {
    QByteArray bytes;
    try {
        bytes = Json::compact(nlohmann::json(stats));
    } catch (const nlohmann::json::exception&) {
        return;
    }
    const QString path = url();
    // Off the frame's thread: the disk may keep an fsync waiting.
    BackgroundWriter::write(path, [path, bytes] {
        // A statistics file that could not be read stays as it is, and so does its backup.
        if (FileUtil::isHeld(path)) return;
        if (QFile::exists(path)) {
            const QString backup = path + QStringLiteral(".bak");
            // Through the door: a pipe put in the file's place would hold the writer, and the quit.
            QFile::remove(backup);
            FileUtil::copy(path, backup);
        }
        FileUtil::writeAtomically(path, bytes);
    });
}

}  // namespace Persistence
