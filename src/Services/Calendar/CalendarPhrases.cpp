// The calendar's Italian texts: event lines, agenda replies, the next appointment, day labels and
// the agenda block of the model's prompt. Dates are always written in Italian, whatever the
// user's language.
#include <algorithm>
#include <cmath>

#include <QLocale>

#include "Services/Calendar/CalendarService.h"

namespace {

QString calendarItalian(const QDateTime& t, const QString& pattern) {
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    return italian.toString(t.toLocalTime(), pattern);
}

QString calendarTrimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && (s[b] == QLatin1Char(' ') || s[b] == QLatin1Char('\t'))) ++b;
    while (e > b && (s[e - 1] == QLatin1Char(' ') || s[e - 1] == QLatin1Char('\t'))) --e;
    return s.mid(b, e - b);
}

const QString kCalendarSign = QStringLiteral("🗓️ ");

// The agenda reply; `atLeast` when reading stopped at a cap, so that the count is only a floor.
QString calendarSummary(const std::vector<CalendarEvent>& events, const QString& dayLabel, bool multiDay,
                        bool atLeast) {
    const auto n = qsizetype(events.size());
    if (n == 0) return QStringLiteral("non ho niente in agenda ") + dayLabel + QStringLiteral(" 😌");
    const QString floor = atLeast ? QStringLiteral("almeno ") : QString();
    QString out = dayLabel + QStringLiteral(" hai ") + floor + QString::number(n) + QStringLiteral(" event") +
                  (n == 1 ? QStringLiteral("o") : QStringLiteral("i")) + QStringLiteral(":\n");
    QStringList lines;
    for (qsizetype i = 0; i < std::min<qsizetype>(n, 5); ++i)
        lines << CalendarService::formatLine(events[size_t(i)], multiDay);
    out += lines.join(QLatin1Char('\n'));
    if (n > 5) out += QStringLiteral("\n  …e ") + floor + QStringLiteral("altri ") + QString::number(n - 5);
    return out;
}

}  // namespace

QString CalendarService::eventTitle(const CalendarEvent& event) {
    return calendarTrimBlanks(event.title.value_or(QStringLiteral("(senza titolo)")));
}

QString CalendarService::formatLine(const CalendarEvent& event, bool showDay) {
    const QString title = eventTitle(event);
    const QString day = calendarItalian(event.startDate, QStringLiteral("ddd d MMM"));
    if (event.isAllDay) {
        if (showDay) return kCalendarSign + day + QStringLiteral(" · ") + title + QStringLiteral(" (tutto il giorno)");
        return kCalendarSign + title + QStringLiteral(" — tutto il giorno");
    }
    const QString time = calendarItalian(event.startDate, QStringLiteral("HH:mm"));
    if (showDay) return kCalendarSign + day + QStringLiteral(" · ") + time + QStringLiteral(" — ") + title;
    return kCalendarSign + time + QStringLiteral(" — ") + title;
}

QString CalendarService::summarize(const std::vector<CalendarEvent>& events, const QString& dayLabel, bool multiDay) {
    return calendarSummary(events, dayLabel, multiDay, false);
}

QString CalendarService::gapsPhrase(const Gaps& gaps) {
    QStringList parts;
    if (gaps.closedCalendars == 1) parts << QStringLiteral("un calendario non riesco a leggerlo");
    else if (gaps.closedCalendars > 1)
        parts << QString::number(gaps.closedCalendars) + QStringLiteral(" calendari non riesco a leggerli");
    if (gaps.tooBig == 1) parts << QStringLiteral("un file del calendario è troppo grande per me");
    else if (gaps.tooBig > 1)
        parts << QString::number(gaps.tooBig) + QStringLiteral(" file del calendario sono troppo grandi per me");
    if (gaps.unreadable == 1) parts << QStringLiteral("un file del calendario non riesco a leggerlo");
    else if (gaps.unreadable > 1)
        parts << QString::number(gaps.unreadable) + QStringLiteral(" file del calendario non riesco a leggerli");
    return parts.join(QStringLiteral(" e "));
}

QString CalendarService::summarize(const std::vector<CalendarEvent>& events, const QString& dayLabel, bool multiDay,
                                   const Gaps& gaps) {
    if (!gaps.any()) return summarize(events, dayLabel, multiDay);
    // An unread file may hold the very appointment asked about: no "niente in agenda".
    if (events.empty())
        return QStringLiteral("non vedo niente in agenda ") + dayLabel + QStringLiteral(", però ") + gapsPhrase(gaps) +
               QStringLiteral(": potrebbe mancare qualcosa 😕");
    return calendarSummary(events, dayLabel, multiDay, gaps.cut > 0) + QStringLiteral("\n⚠️ però ") + gapsPhrase(gaps) +
           QStringLiteral(": potrebbe mancare qualcosa");
}

QString CalendarService::formatNext(const CalendarEvent& event, const QDateTime& now) {
    const double delta = double(now.msecsTo(event.startDate)) / 1000.0;
    QString phrase;
    if (delta < 0) {
        phrase = QStringLiteral("in corso");
    } else if (delta < 60) {
        phrase = QStringLiteral("fra meno di un minuto");
    } else if (delta < 3600) {
        phrase = QStringLiteral("fra ") + QString::number(qint64(std::floor(delta / 60))) + QStringLiteral(" min");
    } else if (delta < 86400) {
        const qint64 h = qint64(std::floor(delta / 3600));
        const qint64 r = qint64(delta) % 3600;
        phrase = QStringLiteral("fra ") + QString::number(h) + QStringLiteral("h");
        if (r >= 60) phrase += QLatin1Char(' ') + QString::number(r / 60) + QStringLiteral("min");
    } else {
        phrase = calendarItalian(event.startDate, QStringLiteral("dddd d MMMM 'alle' HH:mm"));
    }
    return QStringLiteral("🗓️ prossimo: \"") + eventTitle(event) + QStringLiteral("\" — ") + phrase;
}

QString CalendarService::weekdayLabel(const QDateTime& date, const QDateTime& now) {
    const qint64 days = startOfDay(now).date().daysTo(startOfDay(date).date());
    if (days == 0) return QStringLiteral("oggi");
    if (days == 1) return QStringLiteral("domani");
    if (days == 2) return QStringLiteral("dopodomani");
    return calendarItalian(date, QStringLiteral("dddd d MMMM"));
}

QString CalendarService::agendaBlock(std::vector<AgendaPair> events, const QDateTime& now, int horizonDays,
                                     int maxEvents) {
    const QDateTime today = startOfDay(now);
    const QDateTime tomorrow = addDays(today, 1);
    const QDateTime limit = addDays(today, horizonDays - 1);
    const auto D = [](const QDateTime& t) { return calendarItalian(t, QStringLiteral("dddd d/M")); };

    QStringList lines;
    lines << QStringLiteral("Ho pieno accesso al calendario di sistema (lo leggo in tempo reale).");
    lines << QStringLiteral("Agenda dei prossimi ") + QString::number(horizonDays) + QStringLiteral(" giorni, da oggi a ") +
                 D(limit) + QStringLiteral(" compreso:");

    std::stable_sort(events.begin(), events.end(),
                     [](const AgendaPair& a, const AgendaPair& b) { return a.start < b.start; });
    const size_t shown = std::min(events.size(), size_t(std::max(0, maxEvents)));

    struct DayGroup {
        QDate day;
        QStringList lines;
    };
    std::vector<DayGroup> groups;
    for (size_t i = 0; i < shown; ++i) {
        const QDate day = startOfDay(events[i].start).date();
        auto it = std::find_if(groups.begin(), groups.end(), [&](const DayGroup& g) { return g.day == day; });
        if (it != groups.end()) it->lines << events[i].line;
        else groups.push_back({day, {events[i].line}});
    }
    if (std::none_of(groups.begin(), groups.end(), [&](const DayGroup& g) { return g.day == today.date(); }))
        groups.insert(groups.begin(), DayGroup{today.date(), {}});

    if (events.empty()) {
        lines << QStringLiteral("Oggi (") + D(today) + QStringLiteral("): niente in agenda.");
        lines << QStringLiteral("Nessun evento nei prossimi ") + QString::number(horizonDays) + QStringLiteral(" giorni.");
    } else {
        for (const DayGroup& g : groups) {
            const QDateTime dayStart(g.day, QTime(0, 0), Qt::LocalTime);
            QString label = D(dayStart);
            if (g.day == today.date()) label = QStringLiteral("Oggi (") + label + QLatin1Char(')');
            else if (g.day == tomorrow.date()) label = QStringLiteral("Domani (") + label + QLatin1Char(')');
            if (g.lines.isEmpty()) {
                lines << label + QStringLiteral(": niente in agenda.");
                continue;
            }
            lines << label + QLatin1Char(':');
            for (const QString& l : g.lines) lines << QStringLiteral("- ") + l;
        }
        const qsizetype rest = qsizetype(events.size()) - qsizetype(shown);
        if (rest >= 1)
            lines << QStringLiteral("… e altri ") + QString::number(rest) + QStringLiteral(" eventi entro ") + D(limit) +
                         QLatin1Char('.');
    }
    lines << QStringLiteral("Vedi l'agenda SOLO fino a ") + D(limit) +
                 QStringLiteral(": per un giorno oltre quella data non hai i dati, non inventare, dillo.");
    return lines.join(QLatin1Char('\n'));
}

std::optional<QString> CalendarService::promptSnapshot() {
    if (authorizationStatus() != Authorization::fullAccess) return std::nullopt;
    const QDateTime at = now();
    const QDateTime today = startOfDay(at);
    const QDateTime to = addDays(today, 14).addSecs(-1);
    // The main thread's service never reads the folder: before the first read is in, the model is
    // told so rather than handed an empty agenda.
    const std::optional<Reading> read = backgroundOnly_ ? recent(today, to) : std::optional<Reading>(this->read(today, to));
    if (!read)
        return QStringLiteral("Ho accesso al calendario, ma lo sto ancora leggendo: non conosco ancora gli impegni "
                              "dei prossimi giorni. Se te li chiedono non inventare: di' che stai ancora leggendo il calendario.");
    // The events come sorted by start, as the block shows them: only the lines it shows are
    // written (a crowded calendar holds thousands, and this runs on the main thread).
    constexpr int kShown = 12;
    std::vector<AgendaPair> pairs;
    pairs.reserve(read->events.size());
    for (const CalendarEvent& e : read->events)
        pairs.push_back({e.startDate.isValid() ? e.startDate : today,
                         pairs.size() < size_t(kShown) ? formatLine(e, false) : QString()});
    QString block = agendaBlock(std::move(pairs), at, 14, kShown);
    if (read->gaps.any())
        block += QStringLiteral("\nAttenzione: alcuni file del calendario non li ho potuti leggere (troppo grandi o "
                                "rovinati): l'agenda qui sopra potrebbe essere incompleta, dillo se parli di impegni.");
    return block;
}
