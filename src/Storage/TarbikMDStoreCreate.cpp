// The diary's first text and its loading.
#include <QFileInfo>
#include <QStringDecoder>

#include "Model/PersonalitySettings.h"
#include "Platform/Clock.h"
#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Storage/TarbikMDStore.h"

TARBIK_DEFINE_LOG(lcTarbikMDLoad, "tarbikmdstore.load")

namespace TarbikMDStore {

QString generateFrom(const PersonalitySettings& p) {
    QStringList interests;
    for (const QString& i : p.interests) interests << QStringLiteral("- ") + i;
    return QStringLiteral("# Chi sono\nSono ") + p.name + QStringLiteral(". ") + p.personality +
           QStringLiteral("\n\n# Come parlo\n") + p.style + QStringLiteral("\n\n# I miei interessi\n") +
           interests.join(QLatin1Char('\n')) +
           QStringLiteral("\n\n# Cosa ho imparato\n(qui annoterò cose sull'utente e sulla nostra relazione mentre lo "
                          "conosco)\n\n# Cosa sogno\n(qui scriverò i miei desideri e sogni mentre nascono)");
}

QString loadOrCreate(const PersonalitySettings& personality, const Clock& clock) {
    const QString path = url();
    const auto bytes = FileUtil::read(path, maxFileBytes);
    // Looked at after the read: a diary over the ceiling is already set aside.
    const bool exists = QFileInfo::exists(path);
    if (bytes && !bytes->isEmpty()) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(*bytes);
        if (!utf8.hasError()) return text;
    }
    const QString fresh = generateFrom(personality);
    if (exists && !(bytes && bytes->isEmpty())) {
        // Not UTF-8 (another editor's encoding) or not readable at all: the user's words stay on
        // disk beside the new diary, never under it.
        const QString aside = FileUtil::moveAside(path, clock.wallNow().toSecsSinceEpoch());
        if (aside.isEmpty()) {
            qCWarning(lcTarbikMDLoad).noquote() << "TarbikMDStore.loadOrCreate: tarbik.md illeggibile, lo lascio dov'è";
            return fresh;
        }
        qCWarning(lcTarbikMDLoad).noquote()
            << "TarbikMDStore.loadOrCreate: tarbik.md illeggibile → spostato in " + QFileInfo(aside).fileName();
    }
    FileUtil::writeAtomically(path, fresh.toUtf8());
    return fresh;
}

QString loadOrCreate(const PersonalitySettings& personality) { return loadOrCreate(personality, Clock::system()); }

}  // namespace TarbikMDStore
