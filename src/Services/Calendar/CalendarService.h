#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <QMutex>

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include "Services/Calendar/CalendarEvent.h"

class QThreadPool;

// The user's calendar: a folder of iCalendar files as khal and vdirsyncer keep it (a vdir: one
// sub-folder per calendar, one .ics file per event; a folder without sub-folders is one calendar).
// The folder is the setting "Calendar.folder", by default our own under the data folder. This is
// the only code that reads or writes it.
//
// Reading the folder can take long (a single-file export of years of events, or a vdir of a hundred
// thousand files), so it happens on one thread of its own (`thread()`, with the service `reader()`).
// The shared service is the main thread's face: its queries never touch the files, they answer from
// the agenda of the coming days as last read on that thread, and ask for a fresh read when it is old.
class CalendarService {
public:
    // A file over this is skipped (and the answers say so). A single-file export of a busy calendar
    // runs to some 400 bytes an event: 64 MB holds well over 100,000 events. The file is read a
    // component at a time, so the cap bounds the reading time, not the memory.
    static constexpr qint64 kMaxCalendarFileBytes = 64 * 1024 * 1024;
    // What is kept between reads: the events of the days around now, at most these many per file
    // and in all (beyond, the files are read again at each question instead of kept). A vdir of a
    // hundred thousand one-event files, every one in the coming days, is kept whole: the minute's
    // check then reads again only the files that changed, not tens of thousands at every minute.
    static constexpr size_t kMaxEventsPerFile = 5000;
    static constexpr size_t kMaxEventsKept = 100000;
    // The days around now kept between reads: every question but one about a far date falls inside.
    static constexpr int kKeptDaysBefore = 1, kKeptDaysAfter = 42;
    // The numbering the rest of the program tells apart.
    enum class Authorization { notDetermined = 0, restricted = 1, denied = 2, fullAccess = 3, writeOnly = 4 };

    struct WriteError {
        enum class Kind { saveFailed, noPermission, noWritableCalendar };
        Kind kind;
        QString description;  // saveFailed: in the pet's words, never the raw system error
        QString localizedDescription() const;
    };
    using SaveResult = std::variant<CalendarEvent, WriteError>;

    using Gaps = CalendarGaps;
    struct Reading {
        std::vector<CalendarEvent> events;
        Gaps gaps;
    };

    struct WeekEvents {
        std::vector<CalendarEvent> events;
        QDateTime from, to;
    };
    struct WeekdayEvents {
        std::vector<CalendarEvent> events;
        QDateTime date;
    };

    // The main thread's service (answers from the background read, never from the files).
    static CalendarService& shared();
    // The one thread that reads and writes the calendar folder, a job at a time, and the service
    // that reads on it (its cache lives between jobs; no other thread may use it).
    static QThreadPool& thread();
    static CalendarService& reader();
    // Cuts short what that thread is reading and returns once it has no job left: called as the
    // program quits, so no read outlives the services, the clock and the time zones it uses. A
    // write still runs whole; nothing a cut read found is kept or taken for the agenda.
    static void stopReading();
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

    // The folder read for a range (the shared service: the background read's events, or none when
    // it does not cover the range yet).
    std::vector<CalendarEvent> events(const QDateTime& from, const QDateTime& to);
    Reading read(const QDateTime& from, const QDateTime& to);
    // The files skipped by the queries since the last call, and forgotten.
    Gaps takeGaps();

    // Shared service: asks the calendar thread for a fresh read of the coming days unless one is
    // running or the last is recent; `force` ignores its age. What it last read, for a range inside.
    void refreshInBackground(bool force = false);
    std::optional<Reading> recent(const QDateTime& from, const QDateTime& to);
    // The all-day events of a range (a holiday is one): of the background read for the shared
    // service, without copying a crowded day's timed events on the main thread.
    std::vector<CalendarEvent> allDayEvents(const QDateTime& from, const QDateTime& to);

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
    // The same, saying which files could not be read, and counting "almeno" when a file was read only
    // up to the cap on its events; without gaps it is the plain summary.
    static QString summarize(const std::vector<CalendarEvent>& events, const QString& dayLabel, bool multiDay,
                             const Gaps& gaps);
    // "un file del calendario è troppo grande per me", … : what was skipped, in the pet's words.
    static QString gapsPhrase(const Gaps& gaps);
    static QString formatNext(const CalendarEvent& event, const QDateTime& now);
    QString formatNext(const CalendarEvent& event) { return formatNext(event, now()); }
    static QString weekdayLabel(const QDateTime& date, const QDateTime& now);
    QString weekdayLabel(const QDateTime& date) { return weekdayLabel(date, now()); }
    static QString agendaBlock(std::vector<AgendaPair> events, const QDateTime& now, int horizonDays, int maxEvents);
    std::optional<QString> promptSnapshot();

    // Midnight that starts the local day of `t`, and `days` calendar days on (not 86 400 s steps).
    static QDateTime startOfDay(const QDateTime& t);
    static QDateTime addDays(const QDateTime& t, int days);

    // Local times compared as instants, worked out once per event rather than at every comparison
    // (each asks the C library for the zone's offset); an invalid time comes before every valid one.
    static qint64 instantOf(const QDateTime& t);
    // The calendar's rule on instants: an event touches a range when it starts by the range's end and
    // ends after its start (an instant event: when it lies inside).
    static bool overlaps(qint64 start, qint64 end, qint64 from, qint64 to);

private:
    explicit CalendarService(bool backgroundOnly);

    struct Calendar {
        QString folder;
        QString title;
        bool writable;
    };
    // The calendars the pet may read; `closed` counts those it may not.
    std::vector<Calendar> calendars(int* closed = nullptr) const;

    // One file as last read: the events of the kept days, or why it was not read.
    struct CachedFile {
        qint64 modifiedMs = 0;
        qint64 size = 0;
        // notOpened: no right to read it, or no regular file; looked at again at every read (a
        // refused open costs nothing, and a permission given back shows no new modification time).
        enum class State : quint8 { read, notKept, tooBig, unreadable, notOpened } state = State::read;
        bool complete = true;
        std::optional<QDateTime> keptBefore;
        std::vector<CalendarEvent> events;
    };
    using FileKey = std::pair<quint64, quint64>;  // a digest of the path: far smaller than the path
    struct FileKeyHash {
        size_t operator()(const FileKey& k) const { return size_t(k.first ^ (k.second * 0x9E3779B97F4A7C15ull)); }
    };
    static FileKey keyOf(const QString& path);
    static CachedFile readFile(const QString& path, qint64 size, const QDateTime& from, const QDateTime& to,
                               const QString& title);
    static void account(const CachedFile& file, const QDateTime& to, Gaps& gaps);

    std::unordered_map<FileKey, CachedFile, FileKeyHash> files_;
    QString cacheRoot_;
    QDateTime cacheFrom_, cacheTo_;
    Gaps gaps_;

    // The shared service's view of the coming days, written by the calendar thread.
    const bool backgroundOnly_ = false;
    struct Snapshot {
        QString root;
        QDateTime from, to;
        Reading reading;
        // Each event's start and end as instants, worked out on the calendar's thread: the main
        // thread picks a range out of a crowded agenda without asking for a zone's offset per event.
        std::vector<std::pair<qint64, qint64>> spans;
        std::chrono::steady_clock::time_point readAt;
    };
    std::optional<Reading> recentWhere(const QDateTime& from, const QDateTime& to, bool allDayOnly);
    mutable QMutex snapshotLock_;
    std::optional<Snapshot> snapshot_;
    std::atomic<bool> refreshing_{false};
    static inline std::atomic<bool> stopping_{false};
    static void refreshJob(CalendarService* shared, QString root, QDateTime now, QDateTime from, QDateTime to);

    std::optional<QString> rootOverride_;
    std::function<QDateTime()> now_;
};
