#pragma once

#include <QDateTime>
#include <QString>

// A question about the user's agenda, as read from a chat message.
struct CalendarIntent {
    enum class Kind { nextN, weekday, dateSpecific, today, tomorrow, week, nextWeek, next };
    Kind kind = Kind::today;
    // nextN: the number of days (1…31); weekday: 1 = Sunday … 7 = Saturday.
    int number = 0;
    // dateSpecific: midnight at the start of the asked day, local time.
    QDateTime date;

    static CalendarIntent nextN(int days) { return {Kind::nextN, days, {}}; }
    static CalendarIntent weekday(int weekday) { return {Kind::weekday, weekday, {}}; }
    static CalendarIntent dateSpecific(const QDateTime& day) { return {Kind::dateSpecific, 0, day}; }
    static CalendarIntent of(Kind kind) { return {kind, 0, {}}; }

    bool operator==(const CalendarIntent& other) const {
        return kind == other.kind && number == other.number && date == other.date;
    }
    // The case name, with its payload in parentheses where it carries one: "weekday(5)".
    QString description() const;
};

// The bounds of a calendar week: from Monday 00:00:00 to Sunday 23:59:59.
struct WeekInterval {
    QDateTime from;
    QDateTime to;
};
