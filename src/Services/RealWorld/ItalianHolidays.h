#pragma once

#include <optional>
#include <vector>

#include <QDate>
#include <QString>

// The Italian public holidays and the few well-known observances the pet has lines for, computed
// for any year: the desktop has no holiday calendar of its own, so the pet brings one. Pure.
namespace ItalianHolidays {

// The title this table's days carry as their calendar, so a holiday calendar the user syncs wins
// only by coming first.
inline const QString calendarTitle = QStringLiteral("Festività in Italia");

struct Holiday {
    QDate date;
    QString title;
    bool operator==(const Holiday&) const = default;
};

// Western (Gregorian) Easter Sunday; an invalid date before 1583, when that calendar began.
QDate easterSunday(int year);
// The year's days in date order.
std::vector<Holiday> forYear(int year);
// The day's holiday, or none.
std::optional<QString> titleOn(const QDate& date);

}  // namespace ItalianHolidays
