#pragma once

#include <functional>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include "Services/Calendar/CalendarEvent.h"

// The user's calendar: a folder of iCalendar files as khal and vdirsyncer keep it (a vdir: one
// sub-folder per calendar, one .ics file per event; a folder without sub-folders is one calendar).
// The folder is the setting "Calendar.folder", by default our own under the data folder. This is
// the only code that reads or writes it. Queries are synchronous and cheap: a file is parsed again
// only when it changed.
class CalendarService {
public:
    // Event files larger than this are skipped.
    static constexpr qint64 kMaxEventFileBytes = 1024 * 1024;
    // The numbering the rest of the program tells apart.
    enum class Authorization { notDetermined = 0, restricted = 1, denied = 2, fullAccess = 3, writeOnly = 4 };

    struct WriteError {
        enum class Kind { saveFailed, noPermission, noWritableCalendar };
        Kind kind;
        QString description;  // saveFailed: in the pet's words, never the raw system error
        QString localizedDescription() const;
    };
    using SaveResult = std::variant<CalendarEvent, WriteError>;

    struct WeekEvents {
        std::vector<CalendarEvent> events;
        QDateTime from, to;
    };
    struct WeekdayEvents {
        std::vector<CalendarEvent> events;
        QDateTime date;
    };

    static CalendarService& shared();
    CalendarService();

    // Tests and the self-tests point the service at their own folder and clock.
    void setRootOverride(std::optional<QString> root) { rootOverride_ = std::move(root); }
    void setNowSource(std::function<QDateTime()> now) { now_ = std::move(now); }
    QString root() const;
    QDateTime now() const { return now_ ? now_() : QDateTime::currentDateTime(); }

    // Read at every call: a folder that appears or loses its permissions counts at once.
    Authorization authorizationStatus() const;
    // Makes the calendar folder when there is none yet; true when it can be read afterwards.
    QCoro::Task<bool> requestAccess();
    std::optional<bool> lastAccessGranted;

    std::vector<CalendarEvent> events(const QDateTime& from, const QDateTime& to);
    std::vector<CalendarEvent> eventsToday();
    std::vector<CalendarEvent> eventsTomorrow();
    std::vector<CalendarEvent> eventsOn(const QDateTime& day);
    std::vector<CalendarEvent> eventsNextDays(int days);
    WeekEvents eventsForCurrentWeek();
    WeekdayEvents eventsForNextWeekday(int weekday);
    std::optional<CalendarEvent> nextEvent();
    std::vector<CalendarEvent> upcomingImminent(double minSec, double maxSec);
    SaveResult saveEvent(const QString& title, const QDateTime& start, const std::optional<QDateTime>& end = {},
                         const std::optional<QString>& notes = {}, const std::optional<QString>& location = {});

    // ---- phrases (pure: each call makes its own formatters)
    static QString eventTitle(const CalendarEvent& event);
    static QString formatLine(const CalendarEvent& event, bool showDay);
    static QString summarize(const std::vector<CalendarEvent>& events, const QString& dayLabel, bool multiDay);
    static QString formatNext(const CalendarEvent& event, const QDateTime& now);
    QString formatNext(const CalendarEvent& event) { return formatNext(event, now()); }
    static QString weekdayLabel(const QDateTime& date, const QDateTime& now);
    QString weekdayLabel(const QDateTime& date) { return weekdayLabel(date, now()); }
    static QString agendaBlock(std::vector<AgendaPair> events, const QDateTime& now, int horizonDays, int maxEvents);
    std::optional<QString> promptSnapshot();

    // Midnight that starts the local day of `t`, and `days` calendar days on (not 86 400 s steps).
    static QDateTime startOfDay(const QDateTime& t);
    static QDateTime addDays(const QDateTime& t, int days);

private:
    struct Calendar {
        QString folder;
        QString title;
        bool writable;
    };
    std::vector<Calendar> calendars() const;

    struct ParsedFile {
        QDateTime modified;
        qint64 size = 0;
        QByteArray text;
        // A file without recurrence rules is parsed once: its events are kept until it changes.
        bool recurring = true;
        std::optional<std::vector<CalendarEvent>> events;
    };
    std::map<QString, ParsedFile> files_;

    std::optional<QString> rootOverride_;
    std::function<QDateTime()> now_;
};
