#include "Services/RealWorld/ItalianHolidays.h"

#include <algorithm>

namespace ItalianHolidays {

QDate easterSunday(int year) {
    if (year < 1583) return {};
    // The anonymous Gregorian computus (Meeus/Jones/Butcher).
    const int a = year % 19, b = year / 100, c = year % 100;
    const int d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

std::vector<Holiday> forYear(int year) {
    const QDate easter = easterSunday(year);
    if (!easter.isValid()) return {};
    const auto on = [year](int month, int day, const char* title) { return Holiday{QDate(year, month, day), QString::fromUtf8(title)}; };
    std::vector<Holiday> days = {
        on(1, 1, "Capodanno"),
        on(1, 6, "Epifania"),
        on(2, 14, "San Valentino"),
        {easter, QStringLiteral("Pasqua")},
        {easter.addDays(1), QStringLiteral("Lunedì dell'Angelo")},
        on(4, 25, "Festa della Liberazione"),
        on(5, 1, "Festa dei Lavoratori"),
        on(6, 2, "Festa della Repubblica"),
        on(8, 15, "Ferragosto"),
        on(10, 31, "Halloween"),
        on(11, 1, "Ognissanti"),
        on(12, 8, "Immacolata Concezione"),
        on(12, 25, "Natale"),
        on(12, 26, "Santo Stefano"),
        on(12, 31, "San Silvestro"),
    };
    // The feast of Saint Francis is a national holiday again from 2026 (law 151 of 2025).
    if (year >= 2026) days.push_back(on(10, 4, "San Francesco d'Assisi"));
    // Easter or its Monday falls on 25 April now and then (2011, 2038): the Easter name comes first.
    std::stable_sort(days.begin(), days.end(), [](const Holiday& x, const Holiday& y) { return x.date < y.date; });
    return days;
}

std::optional<QString> titleOn(const QDate& date) {
    if (!date.isValid()) return std::nullopt;
    for (const Holiday& h : forYear(date.year()))
        if (h.date == date) return h.title;
    return std::nullopt;
}

}  // namespace ItalianHolidays
