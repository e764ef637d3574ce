#include <QFile>

#include "Model/PersonalitySettings.h"
#include "Core/World/Services/DiaryStore.h"
#include "Storage/TarbikMDStore.h"

QString FileDiaryStore::loadOrCreate(const PersonalitySettings& personality) {
    return TarbikMDStore::loadOrCreate(personality);
}

bool FileDiaryStore::save(const QString& text) {
    TarbikMDStore::save(text);
    // The store keeps a backup first and may stop there: what is on disk is the truth.
    QFile check(TarbikMDStore::url());
    return check.open(QIODevice::ReadOnly) && QString::fromUtf8(check.readAll()) == text;
}
