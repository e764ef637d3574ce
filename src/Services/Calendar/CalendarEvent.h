#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

// One occurrence of an event as the calendar hands it out: a recurring event gives one of these
// per occurrence, each with its own identifier.
struct CalendarEvent {
    QString identifier;
    std::optional<QString> title;
    QDateTime startDate;  // local time
    QDateTime endDate;
    bool isAllDay = false;
    QString calendarTitle;
};

// The input of the prompt's agenda block: when an event starts and its finished line.
struct AgendaPair {
    QDateTime start;
    QString line;
};

// Files of the calendar folder that could not be read for a query: an answer says so rather than
// claim a free day.
struct CalendarGaps {
    int tooBig = 0;      // over the size cap, or holding more than is kept for the range
    int unreadable = 0;  // not opened, no calendar, or a part of it refused
    // Of `tooBig`, the files read up to the cap on what is kept and no further: the events counted
    // are only the first of theirs in the range.
    int cut = 0;
    // Calendars (folders of the calendar folder) the pet may not open: their files were never seen.
    int closedCalendars = 0;
    bool any() const { return tooBig > 0 || unreadable > 0 || closedCalendars > 0; }
    bool operator==(const CalendarGaps&) const = default;
};
