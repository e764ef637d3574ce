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
