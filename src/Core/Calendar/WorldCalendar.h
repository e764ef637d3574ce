#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "Core/Calendar/CalendarIntent.h"

class QThreadPool;
class World;

// An event the user asked for in one chat sentence.
struct CreateEventRequest {
    QString title;
    QDateTime start;
    int durationMin = 60;
};

// The chat's calendar: agenda questions and event creation, answered without a model.
namespace WorldCalendar {

// `text` is the lower-cased message; `now` gives today and the weekday.
std::optional<CreateEventRequest> detectCreateEventIntent(const QString& text, const QDateTime& now);

// The one thread that reads and writes the calendar folder, a job at a time.
QThreadPool& workerPool();

// Both record the user's line at once and answer when the calendar has been read or written.
void handleCalendarIntent(World& world, const CalendarIntent& intent, const QString& userMessage);
void handleCreateEvent(World& world, const CreateEventRequest& request, const QString& userMessage);

}  // namespace WorldCalendar
