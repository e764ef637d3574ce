#include "Core/Pursuit/SwordfishAsset.h"

#include <QFileInfo>

#include "Platform/Paths.h"
#include "SourcePaths.h"

namespace SwordfishAsset {

QStringList searchPaths() {
    QStringList out;
    out << Paths::appSupport() + QStringLiteral("/Tarbik/cameo/swordfish.png");
    const QString resources = Paths::resourcesDir();
    if (!resources.isEmpty()) out << resources + QStringLiteral("/cameo/swordfish.png");
    const QString sourceResources = QStringLiteral(TARBIK_SOURCE_RESOURCES);
    if (!sourceResources.isEmpty())
        out << QFileInfo(sourceResources).absolutePath() + QStringLiteral("/assets/cameo/swordfish.png");
    return out;
}

bool isRealAvailable() {
    for (const QString& p : searchPaths())
        if (QFileInfo::exists(p)) return true;
    return false;
}

}  // namespace SwordfishAsset
