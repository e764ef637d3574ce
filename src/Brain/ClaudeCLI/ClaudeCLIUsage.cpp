#include "Brain/ClaudeCLI/ClaudeCLIUsage.h"

#include <mutex>

#include "Platform/Defaults.h"

namespace ClaudeCLIUsage {

namespace {
std::mutex& claudeUsageLock() {
    static std::mutex lock;
    return lock;
}
const QString claudeUsageDayKey = QStringLiteral("ClaudeCLI.background.day");
const QString claudeUsageCountKey = QStringLiteral("ClaudeCLI.background.count");
}  // namespace

QString dayKey(const QDateTime& date) {
    const QDate d = date.toLocalTime().date();
    if (!d.isValid()) return QStringLiteral("0-0-0");
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day());
}

bool consumeBackgroundSlot(const QDateTime& now, Defaults& defaults, const QDateTime& launchedAt) {
    std::lock_guard guard(claudeUsageLock());
    const QString today = dayKey(now);
    const bool sameDay = defaults.optionalString(claudeUsageDayKey) == today;
    const int used = sameDay ? defaults.intValue(claudeUsageCountKey, 0) : 0;
    const bool graceOver = launchedAt.isValid() && launchedAt.msecsTo(now) >= qint64(backgroundGraceSeconds) * 1000;
    if (!graceOver || used >= backgroundDailyRation) return false;
    defaults.setString(claudeUsageDayKey, today);
    defaults.setInt(claudeUsageCountKey, used + 1);
    return true;
}

}  // namespace ClaudeCLIUsage
