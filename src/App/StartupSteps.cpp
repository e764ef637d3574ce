#include "App/StartupSteps.h"

#include "Platform/Defaults.h"

namespace StartupSteps {

void migrateDevedSkinNameIfNeeded(Defaults& defaults) {
    const QString key = QStringLiteral("skin.active");
    if (defaults.stringValue(key) == QLatin1String("deved")) defaults.setString(key, QStringLiteral("zevevodo"));
}

}  // namespace StartupSteps
