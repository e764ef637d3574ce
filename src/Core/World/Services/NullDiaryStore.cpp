#include "Model/PersonalitySettings.h"
#include "Core/World/Services/DiaryStore.h"

QString NullDiaryStore::loadOrCreate(const PersonalitySettings& personality) {
    return QStringLiteral("# %1\n").arg(personality.name);
}
