#include <QFile>

#include "Model/PersonalitySettings.h"
#include "Core/World/Services/DiaryStore.h"
#include "Storage/TarbikMDStore.h"

QString FileDiaryStore::loadOrCreate(const PersonalitySettings& personality) {
    QFile file(TarbikMDStore::url());
    if (file.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(file.readAll());
        if (!text.trimmed().isEmpty()) return text;
    }
    NullDiaryStore fallback;
    return fallback.loadOrCreate(personality);
}
