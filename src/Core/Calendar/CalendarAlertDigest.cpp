#include "Core/Calendar/CalendarAlertDigest.h"

#include "Services/Calendar/CalendarService.h"

namespace {

constexpr qint64 kImminentMinMs = 300 * 1000, kImminentMaxMs = 420 * 1000, kImminentLookaheadSecs = 480;
constexpr qint64 kComingLookaheadSecs = 21600;

QString alertTrimmedTitle(const CalendarEvent& e, const QString& fallback) {
    const QString raw = e.title.value_or(fallback);
    qsizetype b = 0, end = raw.size();
    while (b < end && (raw[b] == QLatin1Char(' ') || raw[b] == QLatin1Char('\t'))) ++b;
    while (end > b && (raw[end - 1] == QLatin1Char(' ') || raw[end - 1] == QLatin1Char('\t'))) --end;
    return raw.mid(b, end - b);
}

}  // namespace

CalendarAlertDigest CalendarAlertDigest::of(const std::vector<CalendarEvent>& events, const QDateTime& now,
                                            const CalendarGaps& gaps) {
    CalendarAlertDigest out;
    out.gaps = gaps;
    const QDateTime today = CalendarService::startOfDay(now);
    const auto instant = &CalendarService::instantOf;
    const auto overlaps = &CalendarService::overlaps;
    const qint64 nowMs = instant(now);
    const qint64 dayFrom = instant(today), dayTo = instant(CalendarService::addDays(today, 1).addSecs(-1));
    const qint64 imminentTo = instant(now.addSecs(kImminentLookaheadSecs));
    const qint64 comingTo = instant(now.addSecs(kComingLookaheadSecs));
    for (const CalendarEvent& e : events) {
        if (e.isAllDay) continue;
        const qint64 start = instant(e.startDate), end = instant(e.endDate);
        if (overlaps(start, end, dayFrom, dayTo) && out.timedToday++ == 0) out.firstTimedTitle = e.title;
        if (overlaps(start, end, nowMs, comingTo) && start >= nowMs) ++out.timedComing;
        if (!overlaps(start, end, nowMs, imminentTo)) continue;
        const qint64 ahead = start - nowMs;
        if (ahead < kImminentMinMs || ahead > kImminentMaxMs) continue;
        // An event the file names no identifier for is known by its title and start instead.
        const QString key = e.identifier.isEmpty()
                                ? alertTrimmedTitle(e, {}) + QLatin1Char('@') + e.startDate.toUTC().toString(Qt::ISODate)
                                : e.identifier;
        out.imminent.push_back({key, alertTrimmedTitle(e, QStringLiteral("evento")), now.secsTo(e.startDate) / 60});
    }
    return out;
}
