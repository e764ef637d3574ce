#pragma once

#include <optional>
#include <set>

#include <QDateTime>
#include <QString>

// The morning briefing and the warnings of imminent events.
struct CalendarAlertState {
    double calendarCheckAccum = 0;
    bool calendarFirstReadAsked = false;
    std::set<QString> calendarNotifiedIDs;
    std::optional<QDateTime> lastMorningBriefingDay;
};
