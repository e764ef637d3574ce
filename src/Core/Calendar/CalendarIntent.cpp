// Agenda questions read out of a chat message, and the coming calendar week. Both are pure.

#include "Core/Calendar/CalendarIntent.h"

#include <array>
#include <climits>
#include <optional>
#include <utility>
#include <vector>

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include "Core/World/World.h"

namespace {

std::vector<QRegularExpression> calendarPatterns(std::initializer_list<const char*> patterns) {
    std::vector<QRegularExpression> out;
    for (const char* p : patterns) {
        QRegularExpression re(QString::fromUtf8(p), QRegularExpression::CaseInsensitiveOption |
                                                        QRegularExpression::UseUnicodePropertiesOption);
        re.optimize();
        out.push_back(std::move(re));
    }
    return out;
}

bool calendarAnyMatch(const std::vector<QRegularExpression>& patterns, const QString& text) {
    for (const auto& re : patterns)
        if (re.isValid() && re.match(text).hasMatch()) return true;
    return false;
}

std::optional<int> calendarNumber(const QRegularExpressionMatch& m, int group) {
    if (m.capturedStart(group) < 0) return std::nullopt;
    bool ok = false;
    const qint64 value = m.captured(group).toLongLong(&ok);
    if (!ok || value < INT_MIN || value > INT_MAX) return std::nullopt;
    return int(value);
}

QDateTime calendarStartOfDay(int year, int month, int day) {
    const QDate date(year, month, day);
    if (!date.isValid()) return {};
    return date.startOfDay();
}

}  // namespace

QString CalendarIntent::description() const {
    switch (kind) {
    case Kind::nextN: return QStringLiteral("nextN(%1)").arg(number);
    case Kind::weekday: return QStringLiteral("weekday(%1)").arg(number);
    case Kind::dateSpecific: return QStringLiteral("dateSpecific(%1)").arg(date.date().toString(Qt::ISODate));
    case Kind::today: return QStringLiteral("today");
    case Kind::tomorrow: return QStringLiteral("tomorrow");
    case Kind::week: return QStringLiteral("week");
    case Kind::nextWeek: return QStringLiteral("nextWeek");
    case Kind::next: return QStringLiteral("next");
    }
    return {};
}

std::optional<CalendarIntent> World::detectCalendarIntent(const QString& text) {
    return detectCalendarIntent(text, QDateTime::currentDateTime());
}

std::optional<CalendarIntent> World::detectCalendarIntent(const QString& text, const QDateTime& now) {
    using Kind = CalendarIntent::Kind;

    static const auto nextDays = calendarPatterns({R"(\bprossim[ie]\s+(\d{1,2})\s+giorn[oi]\b)"});
    if (const auto m = nextDays.front().match(text); m.hasMatch())
        if (const auto n = calendarNumber(m, 1); n && *n >= 1 && *n <= 31) return CalendarIntent::nextN(*n);

    static const auto today = calendarPatterns({
        R"(\bevent[oi]\s+(?:di\s+)?oggi\b)", R"(\bagenda\s+(?:di\s+)?oggi\b)", R"(\bche\s+(?:ho|c'è|ci\s+è)\s+oggi\b)",
        R"(\bcosa\s+ho\s+oggi\b)", R"(\bimpegni\s+(?:di\s+)?oggi\b)", R"(\bappuntament[oi]\s+(?:di\s+)?oggi\b)",
        R"(\bin\s+calendario\s+oggi\b)", R"(\bcalendari[oa]\s+oggi\b)",
    });
    if (calendarAnyMatch(today, text)) return CalendarIntent::of(Kind::today);

    static const auto tomorrow = calendarPatterns({
        R"(\bevent[oi]\s+(?:di\s+)?domani\b)", R"(\bagenda\s+(?:di\s+)?domani\b)", R"(\bche\s+(?:ho|c'è)\s+domani\b)",
        R"(\bcosa\s+ho\s+domani\b)", R"(\bimpegni\s+(?:di\s+)?domani\b)", R"(\bcalendari[oa]\s+domani\b)",
    });
    if (calendarAnyMatch(tomorrow, text)) return CalendarIntent::of(Kind::tomorrow);

    static const auto nextWeek = calendarPatterns({
        R"(\bprossima\s+settimana\b)", R"(\bsettiman[ae]\s+prossim)", R"(\bsettimana\s+che\s+viene\b)",
        R"(\bsettimana\s+dopo\b)",
    });
    if (calendarAnyMatch(nextWeek, text)) return CalendarIntent::of(Kind::nextWeek);

    static const auto week = calendarPatterns({
        R"(\bquest[ae]\s+settimana\b)", R"(\bagenda\s+(?:della\s+|di\s+)?settimana\b)", R"(\bsette\s+giorni\b)",
        R"(\bweek\b)",
    });
    if (calendarAnyMatch(week, text)) return CalendarIntent::of(Kind::week);

    static const auto next = calendarPatterns({
        R"(\bprossimo\s+evento\b)", R"(\bevento\s+successivo\b)", R"(\bquando\s+(?:è|sarà)\s+il\s+prossim)",
        R"(\bquando\s+ho\s+il\s+prossim)", R"(\bcosa\s+ho\s+(?:tra\s+poco|adesso|ora)\b)",
    });
    if (calendarAnyMatch(next, text)) return CalendarIntent::of(Kind::next);

    // A day counts only in a message that speaks of the agenda.
    static const auto context = calendarPatterns({
        R"(\bche\s+(?:cosa\s+)?ho\b)", R"(\bche\s+(?:cosa\s+)?faccio\b)", R"(\bcosa\s+ho\b)",
        R"(\b(?:cosa|che)\s+devo\s+fare\b)", R"(\bdevo\s+fare\s+qualcosa\b)", R"(\bsono\s+liber[oa]\b)",
        R"(\bho\s+qualcosa\b)", R"(\b(?:cosa|che)\s+c'?è\s+(?:in\s+programma|di\s+previsto)\b)", R"(\bevent[oi]\b)",
        R"(\bagenda\b)", R"(\bimpegni\b)", R"(\bappuntament[oi]\b)", R"(\bin\s+calendario\b)",
    });
    if (!calendarAnyMatch(context, text)) return std::nullopt;

    static const std::array<std::pair<const char*, int>, 7> weekdays{{
        {"lunedì", 2}, {"martedì", 3}, {"mercoledì", 4}, {"giovedì", 5}, {"venerdì", 6}, {"sabato", 7}, {"domenica", 1},
    }};
    for (const auto& [name, number] : weekdays)
        if (text.contains(QString::fromUtf8(name))) return CalendarIntent::weekday(number);

    static const QRegularExpression numeric(QStringLiteral(R"(\b(\d{1,2})[/.\-](\d{1,2})(?:[/.\-](\d{2,4}))?\b)"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    if (const auto m = numeric.match(text); m.hasMatch()) {
        const auto day = calendarNumber(m, 1);
        const auto month = calendarNumber(m, 2);
        if (day && month && *day >= 1 && *day <= 31 && *month >= 1 && *month <= 12) {
            int year = now.date().year();
            if (const auto y = calendarNumber(m, 3)) year = *y < 100 ? 2000 + *y : *y;
            if (const QDateTime date = calendarStartOfDay(year, *month, *day); date.isValid())
                return CalendarIntent::dateSpecific(date);
        }
    }

    static const std::array<const char*, 12> months{"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                                                    "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
    for (int i = 0; i < int(months.size()); ++i) {
        const QString name = QString::fromUtf8(months[size_t(i)]);
        if (!text.contains(name)) continue;
        const QRegularExpression dayBefore(QStringLiteral(R"(\b(\d{1,2})\s+)") + name,
                                           QRegularExpression::UseUnicodePropertiesOption);
        const auto m = dayBefore.match(text);
        if (!m.hasMatch()) continue;
        const auto day = calendarNumber(m, 1);
        if (!day || *day < 1 || *day > 31) continue;
        QDateTime date = calendarStartOfDay(now.date().year(), i + 1, *day);
        if (!date.isValid()) continue;
        // A day already well past means the same day next year.
        if (date.secsTo(now) > 2'592'000) date = calendarStartOfDay(now.date().year() + 1, i + 1, *day);
        if (date.isValid()) return CalendarIntent::dateSpecific(date);
    }
    return std::nullopt;
}

WeekInterval World::nextWeekInterval(const QDateTime& now) {
    const QDateTime local = now.toLocalTime();
    const QDate today = local.date();
    if (!today.isValid()) return {now, now};
    // Monday is the first day of the week.
    const QDate nextMonday = today.addDays(8 - today.dayOfWeek());
    const QDateTime from = nextMonday.startOfDay();
    const QDateTime afterSunday = nextMonday.addDays(7).startOfDay();
    if (!from.isValid() || !afterSunday.isValid()) return {now, now};
    return {from, afterSunday.addSecs(-1)};
}
