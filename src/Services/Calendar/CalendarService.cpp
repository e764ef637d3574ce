#include "Services/Calendar/CalendarService.h"

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QUuid>

#include "Platform/Defaults.h"
#include "Platform/Paths.h"
#include "Services/Calendar/ICalendarFiles.h"

Q_LOGGING_CATEGORY(lcCalendarService, "tarbik.calendar")

namespace {

const QString kCalendarFolderKey = QStringLiteral("Calendar.folder");

// The effective rights decide, as they do for the open() that follows (plain access() would let
// root through everything).
bool calendarFolderAllows(const QString& path, int mode) {
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
}

bool calendarFolderReadable(const QString& path) {
    return QFileInfo(path).isDir() && calendarFolderAllows(path, R_OK | X_OK);
}

QString calendarDisplayName(const QString& folder) {
    // vdirsyncer keeps the server's name for the calendar beside its events.
    QFile f(QDir(folder).filePath(QStringLiteral("displayname")));
    if (f.open(QIODevice::ReadOnly)) {
        const QString name = QString::fromUtf8(f.read(512)).trimmed();
        if (!name.isEmpty()) return name;
    }
    return QFileInfo(folder).fileName();
}

// The same rule as the file reader's: an event touches the range when it starts by its end and
// ends after its start (an instant event: when it lies inside).
bool calendarOverlaps(const CalendarEvent& e, const QDateTime& from, const QDateTime& to) {
    if (e.startDate > to) return false;
    if (e.endDate > e.startDate) return e.endDate > from;
    return e.startDate >= from;
}

}  // namespace

QString CalendarService::WriteError::localizedDescription() const {
    switch (kind) {
    case Kind::saveFailed: return description;
    case Kind::noPermission: return QStringLiteral("non ho il permesso di scrivere nel calendario");
    case Kind::noWritableCalendar: return QStringLiteral("nessun calendario modificabile disponibile");
    }
    return description;
}

CalendarService& CalendarService::shared() {
    static CalendarService instance;
    return instance;
}

CalendarService::CalendarService() = default;

QString CalendarService::root() const {
    if (rootOverride_) return *rootOverride_;
    const QString configured = Defaults::shared().stringValue(kCalendarFolderKey).trimmed();
    if (!configured.isEmpty()) return QDir::cleanPath(QDir::home().absoluteFilePath(
        configured.startsWith(QLatin1String("~/")) ? configured.mid(2) : configured));
    return QDir(Paths::appSupport()).filePath(QStringLiteral("Tarbik/calendar"));
}

QDateTime CalendarService::startOfDay(const QDateTime& t) {
    return QDateTime(t.toLocalTime().date(), QTime(0, 0), Qt::LocalTime);
}

QDateTime CalendarService::addDays(const QDateTime& t, int days) {
    const QDateTime local = t.toLocalTime();
    return QDateTime(local.date().addDays(days), local.time(), Qt::LocalTime);
}

CalendarService::Authorization CalendarService::authorizationStatus() const {
    const QString path = root();
    const QFileInfo info(path);
    if (!info.exists()) return Authorization::notDetermined;
    return calendarFolderReadable(path) ? Authorization::fullAccess : Authorization::denied;
}

QCoro::Task<bool> CalendarService::requestAccess() {
    const QString path = root();
    bool granted = calendarFolderReadable(path);
    if (!granted && !QFileInfo::exists(path)) {
        granted = QDir().mkpath(path) && calendarFolderReadable(path);
        if (granted) QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    if (!granted) qCWarning(lcCalendarService).noquote() << "Calendar requestFullAccess failed: cannot use" << path;
    lastAccessGranted = granted;
    co_return granted;
}

std::vector<CalendarService::Calendar> CalendarService::calendars() const {
    const QString path = root();
    std::vector<Calendar> out;
    const QDir dir(path);
    const QStringList subs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& sub : subs) {
        const QString folder = dir.filePath(sub);
        if (!calendarFolderReadable(folder)) continue;
        out.push_back({folder, calendarDisplayName(folder), calendarFolderAllows(folder, W_OK | X_OK)});
    }
    if (out.empty()) out.push_back({path, calendarDisplayName(path), calendarFolderAllows(path, W_OK | X_OK)});
    return out;
}

std::vector<CalendarEvent> CalendarService::events(const QDateTime& from, const QDateTime& to) {
    if (authorizationStatus() != Authorization::fullAccess) return {};
    std::vector<CalendarEvent> out;
    std::map<QString, ParsedFile> seen;
    for (const Calendar& cal : calendars()) {
        const QFileInfoList files =
            QDir(cal.folder).entryInfoList({QStringLiteral("*.ics")}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QFileInfo& info : files) {
            const QString path = info.absoluteFilePath();
            // An event file is a few kilobytes: a huge one is no calendar of the user's, and reading
            // it whole would hold the pet.
            if (info.size() > kMaxEventFileBytes) {
                qCDebug(lcCalendarService).noquote() << "Calendar: skipping oversized file" << path;
                continue;
            }
            auto cached = files_.find(path);
            ParsedFile entry;
            if (cached != files_.end() && cached->second.modified == info.lastModified() &&
                cached->second.size == info.size()) {
                entry = cached->second;
            } else {
                QFile f(path);
                if (!f.open(QIODevice::ReadOnly)) continue;
                entry = ParsedFile{info.lastModified(), info.size(), f.read(kMaxEventFileBytes), true, std::nullopt};
                const QByteArray upper = entry.text.toUpper();
                entry.recurring = upper.contains("RRULE") || upper.contains("RDATE");
                if (!entry.recurring)
                    entry.events = ICalendarFiles::eventsInRange(entry.text, QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC),
                                                                 QDateTime(QDate(9999, 12, 31), QTime(0, 0), Qt::UTC),
                                                                 cal.title);
            }
            seen.emplace(path, entry);
            const auto found = entry.recurring ? ICalendarFiles::eventsInRange(entry.text, from, to, cal.title) : entry.events;
            if (!found) {
                qCDebug(lcCalendarService).noquote() << "Calendar: skipping unreadable file" << path;
                continue;
            }
            for (const CalendarEvent& e : *found) {
                if (!calendarOverlaps(e, from, to)) continue;
                CalendarEvent copy = e;
                copy.calendarTitle = cal.title;
                out.push_back(std::move(copy));
            }
        }
    }
    files_ = std::move(seen);
    std::stable_sort(out.begin(), out.end(),
                     [](const CalendarEvent& a, const CalendarEvent& b) { return a.startDate < b.startDate; });
    return out;
}

std::vector<CalendarEvent> CalendarService::eventsToday() {
    const QDateTime today = startOfDay(now());
    return events(today, addDays(today, 1).addSecs(-1));
}

std::vector<CalendarEvent> CalendarService::eventsTomorrow() {
    const QDateTime tomorrow = addDays(startOfDay(now()), 1);
    return events(tomorrow, addDays(tomorrow, 1).addSecs(-1));
}

std::vector<CalendarEvent> CalendarService::eventsOn(const QDateTime& day) {
    const QDateTime start = startOfDay(day);
    return events(start, addDays(start, 1).addSecs(-1));
}

std::vector<CalendarEvent> CalendarService::eventsNextDays(int days) {
    const QDateTime from = now();
    return events(from, addDays(from, days));
}

CalendarService::WeekEvents CalendarService::eventsForCurrentWeek() {
    const QDateTime today = startOfDay(now());
    // Monday to Sunday, whatever the user's locale says about the first day of the week.
    const int dow = today.date().dayOfWeek();  // 1 Monday … 7 Sunday
    const QDateTime nextMonday = addDays(today, 8 - dow);
    const QDateTime to = nextMonday.addSecs(-1);
    return {events(today, to), today, to};
}

CalendarService::WeekdayEvents CalendarService::eventsForNextWeekday(int weekday) {
    const QDateTime today = startOfDay(now());
    const int todayNumber = today.date().dayOfWeek() % 7 + 1;  // 1 Sunday … 7 Saturday
    int offset = weekday - todayNumber;
    if (offset < 0) offset += 7;
    const QDateTime day = addDays(today, offset);
    return {eventsOn(day), day};
}

std::optional<CalendarEvent> CalendarService::nextEvent() {
    const QDateTime at = now();
    for (const CalendarEvent& e : eventsNextDays(30))
        if (e.startDate >= at) return e;
    return std::nullopt;
}

std::vector<CalendarEvent> CalendarService::upcomingImminent(double minSec, double maxSec) {
    const QDateTime at = now();
    std::vector<CalendarEvent> out;
    for (const CalendarEvent& e : events(at, at.addSecs(480))) {
        if (e.isAllDay) continue;
        const double delta = double(at.msecsTo(e.startDate)) / 1000.0;
        if (delta >= minSec && delta <= maxSec) out.push_back(e);
    }
    return out;
}

CalendarService::SaveResult CalendarService::saveEvent(const QString& title, const QDateTime& start,
                                                       const std::optional<QDateTime>& end,
                                                       const std::optional<QString>& notes,
                                                       const std::optional<QString>& location) {
    using Kind = WriteError::Kind;
    if (authorizationStatus() != Authorization::fullAccess) return WriteError{Kind::noPermission, {}};
    if (!ICalendarFiles::available())
        return WriteError{Kind::saveFailed, QStringLiteral("su questo computer manca la libreria dei calendari (libical)")};
    std::optional<Calendar> target;
    for (const Calendar& cal : calendars()) {
        if (cal.writable) {
            target = cal;
            break;
        }
    }
    if (!target) return WriteError{Kind::noWritableCalendar, {}};

    CalendarEvent event;
    event.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    event.title = title;
    event.startDate = start.toLocalTime();
    event.endDate = (end ? *end : start.addSecs(3600)).toLocalTime();
    event.calendarTitle = target->title;
    const QByteArray text = ICalendarFiles::newEventText(event.identifier, title, event.startDate, event.endDate,
                                                         notes, location, QDateTime::currentDateTimeUtc());
    // A reader (vdirsyncer, khal) never sees half a file.
    QSaveFile file(QDir(target->folder).filePath(event.identifier + QStringLiteral(".ics")));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        qCWarning(lcCalendarService).noquote() << "Calendar: save failed:" << file.errorString();
        return WriteError{Kind::saveFailed, QStringLiteral("non riesco a scrivere nel calendario")};
    }
    return event;
}
