#include "Model/PersonalitySettings.h"
#include "Core/World/Services/DiaryStore.h"
#include "Storage/TarbikMDStore.h"

QString FileDiaryStore::loadOrCreate(const PersonalitySettings& personality) {
    return TarbikMDStore::loadOrCreate(personality);
}

void FileDiaryStore::save(const QString& text) { TarbikMDStore::save(text); }
