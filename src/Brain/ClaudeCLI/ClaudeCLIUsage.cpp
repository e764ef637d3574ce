#include "Brain/ClaudeCLI/ClaudeCLIUsage.h"

#include <mutex>

#include <QLocale>

#include "Brain/ClaudeCLI/ClaudeCLIResult.h"
#include "Platform/Defaults.h"

namespace ClaudeCLIUsage {

namespace {
std::mutex& claudeUsageLock() {
    static std::mutex lock;
    return lock;
}
const QString claudeUsageDayKey = QStringLiteral("ClaudeCLI.background.day");
const QString claudeUsageCountKey = QStringLiteral("ClaudeCLI.background.count");
const QString claudeUsageMessages = QStringLiteral("ClaudeCLI.usage.messages");
const QString claudeUsageIn = QStringLiteral("ClaudeCLI.usage.inputTokens");
const QString claudeUsageOut = QStringLiteral("ClaudeCLI.usage.outputTokens");
const QString claudeUsageCost = QStringLiteral("ClaudeCLI.usage.costUSD");
const QString claudeUsageSince = QStringLiteral("ClaudeCLI.usage.since");

qint64 claudeUsageInt(const Defaults& d, const QString& key) {
    const nlohmann::json v = d.value(key);
    return v.is_number_integer() ? v.get<qint64>() : v.is_number() ? qint64(v.get<double>()) : 0;
}

Summary claudeUsageRead(const Defaults& defaults) {
    Summary s;
    s.messages = claudeUsageInt(defaults, claudeUsageMessages);
    s.inputTokens = claudeUsageInt(defaults, claudeUsageIn);
    s.outputTokens = claudeUsageInt(defaults, claudeUsageOut);
    s.costUSD = defaults.doubleValue(claudeUsageCost, 0);
    if (const auto since = defaults.optionalString(claudeUsageSince)) {
        const QDateTime t = QDateTime::fromString(*since, Qt::ISODate);
        if (t.isValid()) s.since = t;
    }
    return s;
}
}  // namespace

QString dayKey(const QDateTime& date) {
    const QDate d = date.toLocalTime().date();
    if (!d.isValid()) return QStringLiteral("0-0-0");
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day());
}

void record(const ClaudeCLIResult& result, const QString& model, Defaults& defaults, const QDateTime& now) {
    std::lock_guard guard(claudeUsageLock());
    const Summary s = claudeUsageRead(defaults);
    if (!result.isError) defaults.setValue(claudeUsageMessages, s.messages + 1);
    defaults.setValue(claudeUsageIn, s.inputTokens + result.inputTokens);
    defaults.setValue(claudeUsageOut, s.outputTokens + result.outputTokens);
    defaults.setDouble(claudeUsageCost, s.costUSD + result.costUSD);
    if (!s.since) defaults.setString(claudeUsageSince, now.toUTC().toString(Qt::ISODate));
}

Summary summary(const Defaults& defaults) {
    std::lock_guard guard(claudeUsageLock());
    return claudeUsageRead(defaults);
}

QString summaryLine(const Summary& s) {
    if (s.messages < 1 || !s.since) return QStringLiteral("Nessun messaggio ancora passato da Claude.");
    const QString since = QLocale(QStringLiteral("it_IT")).toString(s.since->toLocalTime().date(), QStringLiteral("d MMM"));
    return QString::asprintf("%lld messaggi dal %s · %.0fk token in, %.1fk out · ≈ $%.2f equivalenti API (sul tuo piano è "
                             "consumo dei limiti, non spesa)",
                             static_cast<long long>(s.messages), since.toUtf8().constData(), s.inputTokens / 1000.0,
                             s.outputTokens / 1000.0, s.costUSD);
}

void reset(Defaults& defaults) {
    std::lock_guard guard(claudeUsageLock());
    for (const QString& key : {claudeUsageMessages, claudeUsageIn, claudeUsageOut, claudeUsageCost, claudeUsageSince})
        defaults.remove(key);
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
