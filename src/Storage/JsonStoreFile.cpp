#include "Storage/JsonStoreFile.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include "Model/JsonAdapters.h"
#include "Platform/Clock.h"
#include "Platform/FileUtil.h"
#include "Platform/Log.h"

namespace {
TARBIK_DEFINE_LOG(lcJsonStore, "storage.json")
}

namespace JsonStoreFile {

std::optional<QByteArray> readBytes(const QString& path) { return FileUtil::read(path); }

std::optional<nlohmann::json> parse(const QByteArray& bytes, qsizetype maxValues, bool* tooManyValues) {
    Json::ParseRefusal refusal = Json::ParseRefusal::none;
    auto j = Json::parse(bytes, maxValues, &refusal);
    if (tooManyValues) *tooManyValues = refusal == Json::ParseRefusal::tooManyValues;
    return j;
}

void quarantine(const QString& path, const char* logPrefix) {
    const qint64 seconds = Clock::system().wallNow().toSecsSinceEpoch();
    const QString moved = FileUtil::moveAside(path, seconds);
    if (moved.isEmpty()) {
        // Neither readable as a record nor movable: it stays where it is and nothing replaces it.
        FileUtil::hold(path, QStringLiteral("contenuto non valido"));
        qCWarning(lcJsonStore).noquote() << QString::fromUtf8(logPrefix) + QStringLiteral(": ") +
                                                QFileInfo(path).fileName() +
                                                QStringLiteral(" corrotto e non spostabile: lo lascio dov'è");
        return;
    }
    const QString target = moved;
    qCWarning(lcJsonStore).noquote() << QString::fromUtf8(logPrefix) + QStringLiteral(": ") +
                                            QFileInfo(path).fileName() +
                                            QStringLiteral(" corrotto → spostato in ") +
                                            QFileInfo(target).fileName();
}

void setAsideOverfull(const QString& path, const char* logPrefix, qsizetype maxValues) {
    const QString head = QString::fromUtf8(logPrefix) + QStringLiteral(": ") + QFileInfo(path).fileName() +
                         QStringLiteral(" ha più di %1 valori, troppi perché lo legga").arg(maxValues);
    const qint64 seconds = Clock::system().wallNow().toSecsSinceEpoch();
    const QString moved = FileUtil::moveAside(path, seconds, FileUtil::AsideReason::tooManyValues);
    if (moved.isEmpty()) {
        FileUtil::hold(path, QStringLiteral("troppi valori da leggere"));
        qCWarning(lcJsonStore).noquote() << head + QStringLiteral(", e non si può spostare: lo lascio dov'è");
        return;
    }
    qCWarning(lcJsonStore).noquote() << head + QStringLiteral(" → spostato intatto in ") + QFileInfo(moved).fileName();
}

}  // namespace JsonStoreFile
