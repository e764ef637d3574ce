#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "Services/Calendar/CalendarEvent.h"

// What one minute's calendar check needs of the events read for it: worked out where the calendar
// is read, so a day of a hundred thousand events reaches the main thread as a few numbers and the
// handful of events about to start.
struct CalendarAlertDigest {
    // The timed events of the day of `now`, and the title of the first (absent when it has none).
    int timedToday = 0;
    std::optional<QString> firstTimedTitle;
    // The timed events starting between five and seven minutes from `now`, in the calendar's order:
    // the key that tells them apart among those already announced, the title as said, the minutes.
    struct Imminent {
        QString key;
        QString title;
        qint64 minutes = 0;
    };
    std::vector<Imminent> imminent;
    // The timed events starting from `now` to six hours on.
    int timedComing = 0;
    CalendarGaps gaps;

    // `events` sorted by start, as the calendar hands them out.
    static CalendarAlertDigest of(const std::vector<CalendarEvent>& events, const QDateTime& now, const CalendarGaps& gaps);
};
