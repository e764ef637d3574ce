#include "Storage/DodeVevedEraruz.h"

#include <QDateTime>

#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Paths.h"
#include "Storage/LogFiles.h"

DodeVevedEraruz::DodeVevedEraruz(QString logsDir, const Clock& clock) : dir_(std::move(logsDir)), clock_(clock) {
    Paths::ensureDir(dir_);
}

DodeVevedEraruz& DodeVevedEraruz::shared() {
    static DodeVevedEraruz log(logsDir(), Clock::system());
    return log;
}

QString DodeVevedEraruz::logsDir() { return Paths::dataFile(QStringLiteral("zero-logs")); }

bool DodeVevedEraruz::enabled() {
    return Defaults::shared().optionalBool(QStringLiteral("DodeVevedEraruz.enabled")).value_or(true);
}

void DodeVevedEraruz::event(const QString& tag, const QString& text) {
    if (!enabled()) return;
    // Days and times follow the user's time zone.
    const QDateTime now = clock_.wallNow().toLocalTime();
    const QByteArray line = (QLatin1Char('[') + now.toString(QStringLiteral("HH:mm:ss.zzz")) +
                             QStringLiteral("] [") + tag + QStringLiteral("] ") + text + QLatin1Char('\n'))
                                .toUtf8();
    const QString path =
        dir_ + QStringLiteral("/zero-") + now.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
    queue_.async([path, line] { LogFiles::append(path, line); });
}

void DodeVevedEraruz::clearAll() { LogFiles::clearFolder(dir_); }
