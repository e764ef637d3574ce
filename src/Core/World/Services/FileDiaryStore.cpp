#include "Model/PersonalitySettings.h"
#include "Core/World/Services/DiaryStore.h"
#include "Storage/TarbikMDStore.h"
#include "Platform/FileUtil.h"

QString FileDiaryStore::loadOrCreate(const PersonalitySettings& personality) {
    return TarbikMDStore::loadOrCreate(personality);
}

bool FileDiaryStore::save(const QString& text) {
    TarbikMDStore::save(text);
    // The store keeps a backup first and may stop there: what is on disk is the truth.
    // Read back through the door: a pipe in the diary's place answers no, at once.
    const auto check = FileUtil::readAtMost(TarbikMDStore::url(), TarbikMDStore::maxFileBytes);
    return check.bytes && QString::fromUtf8(*check.bytes) == text;
}
