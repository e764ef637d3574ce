#include "Services/Calendar/CalendarService.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QUuid>

#include "Platform/Defaults.h"
#include "Platform/FileUtil.h"
#include "Platform/Paths.h"
#include "Services/Calendar/ICalendarFiles.h"

Q_LOGGING_CATEGORY(lcCalendarService, "tarbik.calendar")

namespace {

constexpr const char* kReadingThreadName = "tarbik-calendar";
const QString kCalendarFolderKey = QStringLiteral("Calendar.folder");

// The effective rights decide, as they do for the open() that follows (plain access() would let
// root through everything).
bool calendarFolderAllows(const QString& path, int mode) {
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
}

bool calendarFolderReadable(const QString& path) {
    return QFileInfo(path).isDir() && calendarFolderAllows(path, R_OK | X_OK);
}

enum class CalendarOpen { opened, failed, notAFile };

// Only a regular file (after links) is read from the calendar folder: a device never ends and a
// FIFO holds its reader until a writer comes, and neither is a calendar. The open itself never
// waits (a FIFO would block it), and the check is made on what was opened, not on a name that may
// point elsewhere by then. `size` is the opened file's.
CalendarOpen openCalendarFile(const QString& path, QFile& f, qint64& size) {
    const FileUtil::Opened opened = FileUtil::openRegular(path, O_RDONLY);
    if (opened.kind == FileUtil::Kind::folder || opened.kind == FileUtil::Kind::other) return CalendarOpen::notAFile;
    if (opened.fd < 0) {
        errno = opened.error;
        return CalendarOpen::failed;
    }
    struct stat st {};
    ::fstat(opened.fd, &st);
    // A read-only open of a valid descriptor does not fail; the handle is the file's from here on.
    if (!f.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(opened.fd);
        return CalendarOpen::failed;
    }
    size = st.st_size;
    return CalendarOpen::opened;
}

QString calendarDisplayName(const QString& folder) {
    // vdirsyncer keeps the server's name for the calendar beside its events.
    QFile f;
    qint64 size = 0;
    if (openCalendarFile(QDir(folder).filePath(QStringLiteral("displayname")), f, size) == CalendarOpen::opened) {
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

qint64 CalendarService::instantOf(const QDateTime& t) {
    // QDateTime orders an invalid time before every valid one: so do the instants.
    return t.isValid() ? t.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

bool CalendarService::overlaps(qint64 start, qint64 end, qint64 from, qint64 to) {
    if (start > to) return false;
    if (end > start) return end > from;
    return start >= from;
}

QString CalendarService::WriteError::localizedDescription() const {
    switch (kind) {
    case Kind::saveFailed: return description;
    case Kind::noPermission: return QStringLiteral("non ho il permesso di scrivere nel calendario");
    case Kind::noWritableCalendar: return QStringLiteral("nessun calendario modificabile disponibile");
    }
    return description;
}

CalendarService& CalendarService::shared() {
    static CalendarService instance(true);
    return instance;
}

QThreadPool& CalendarService::thread() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

CalendarService& CalendarService::reader() {
    // The reading thread keeps the pet's own priority. Every local time it works out takes a lock
    // the whole process shares (Qt's, around the system's time zone), and the window takes it too
    // (to lay out text, to read the clock): a reading thread set lower, caught holding it on a busy
    // core, would leave the window waiting for its scarce turns, a second and more. It is named
    // instead, so a look at the program's threads tells it apart. Once per thread.
    thread_local const bool named = [] {
        const QCoreApplication* app = QCoreApplication::instance();
        return app && QThread::currentThread() != app->thread() &&
               ::pthread_setname_np(::pthread_self(), kReadingThreadName) == 0;
    }();
    (void)named;
    static CalendarService instance;
    return instance;
}

void CalendarService::stopReading() {
    stopping_ = true;
    thread().waitForDone();
    stopping_ = false;
}

CalendarService::CalendarService() = default;
CalendarService::CalendarService(bool backgroundOnly) : backgroundOnly_(backgroundOnly) {}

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
        // Every level made here is private from the start, not only the last one.
        granted = Paths::ensureDir(path) && calendarFolderReadable(path);
    }
    if (!granted) qCWarning(lcCalendarService).noquote() << "Calendar requestFullAccess failed: cannot use" << path;
    lastAccessGranted = granted;
    co_return granted;
}

std::vector<CalendarService::Calendar> CalendarService::calendars(int* closed) const {
    const QString path = root();
    std::vector<Calendar> out;
    const QDir dir(path);
    const QStringList subs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // A folder reached twice (a link beside the folder it points to) is one calendar, read once and
    // known by the folder's own name rather than the link's.
    struct Found {
        QString folder, real;
        bool link, readable;
    };
    std::vector<Found> found;
    for (const QString& sub : subs) {
        const QString folder = dir.filePath(sub);
        const QFileInfo info(folder);
        const QString real = info.canonicalFilePath();
        found.push_back({folder, real.isEmpty() ? folder : real, info.isSymLink(), calendarFolderReadable(folder)});
    }
    std::set<QString> reached, taken;
    for (const bool links : {false, true})
        for (const Found& f : found)
            if (f.link == links && reached.insert(f.real).second) taken.insert(f.folder);
    for (const Found& f : found) {
        if (!taken.count(f.folder)) continue;
        // A calendar the pet may not open may hold the very appointment asked about: it is counted,
        // so no answer calls a day free over it.
        if (!f.readable) {
            qCDebug(lcCalendarService).noquote() << "Calendar: cannot open the calendar" << f.folder;
            if (closed) ++*closed;
            continue;
        }
        out.push_back({f.folder, calendarDisplayName(f.folder), calendarFolderAllows(f.folder, W_OK | X_OK)});
    }
    // A folder without calendars of its own is one; one whose calendars are all closed is not.
    if (found.empty()) out.push_back({path, calendarDisplayName(path), calendarFolderAllows(path, W_OK | X_OK)});
    return out;
}

CalendarService::FileKey CalendarService::keyOf(const QString& path) {
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Md5);
    quint64 a = 0, b = 0;
    std::memcpy(&a, digest.constData(), 8);
    std::memcpy(&b, digest.constData() + 8, 8);
    return {a, b};
}

CalendarService::CachedFile CalendarService::readFile(const QString& path, qint64 size, const QDateTime& from,
                                                      const QDateTime& to, const QString& title) {
    CachedFile out;
    // Remembered like any other file, so it is said once in the log, not at every read.
    if (size > kMaxCalendarFileBytes) {
        qCDebug(lcCalendarService).noquote() << "Calendar: skipping a file over the size cap:" << path;
        out.state = CachedFile::State::tooBig;
        return out;
    }
    QFile f;
    qint64 opened = 0;
    switch (openCalendarFile(path, f, opened)) {
    case CalendarOpen::opened: break;
    case CalendarOpen::failed: {
        const int error = errno;
        qCDebug(lcCalendarService).noquote() << "Calendar: cannot open" << path << ::strerror(error);
        out.state = CachedFile::State::notOpened;
        return out;
    }
    case CalendarOpen::notAFile:
        qCDebug(lcCalendarService).noquote() << "Calendar: skipping what is not a regular file:" << path;
        out.state = CachedFile::State::notOpened;
        return out;
    }
    // It may have grown since it was listed.
    if (opened > kMaxCalendarFileBytes) {
        qCDebug(lcCalendarService).noquote() << "Calendar: skipping a file over the size cap:" << path;
        out.state = CachedFile::State::tooBig;
        return out;
    }
    auto read = ICalendarFiles::readEvents(f, from, to, title, kMaxEventsPerFile, kMaxCalendarFileBytes, &stopping_);
    if (!read) {
        qCDebug(lcCalendarService).noquote() << "Calendar: skipping a file that is no calendar:" << path;
        out.state = CachedFile::State::unreadable;
        return out;
    }
    if (!read->complete) qCDebug(lcCalendarService).noquote() << "Calendar: part of a file could not be read:" << path;
    out.complete = read->complete;
    out.keptBefore = read->keptBefore;
    out.events = std::move(read->events);
    return out;
}

void CalendarService::account(const CachedFile& file, const QDateTime& to, Gaps& gaps) {
    if (file.state == CachedFile::State::tooBig) ++gaps.tooBig;
    else if (file.state == CachedFile::State::unreadable || file.state == CachedFile::State::notOpened || !file.complete)
        ++gaps.unreadable;
    else if (file.keptBefore && *file.keptBefore <= to) {
        ++gaps.tooBig;
        ++gaps.cut;
    }
}

std::vector<CalendarEvent> CalendarService::events(const QDateTime& from, const QDateTime& to) {
    if (backgroundOnly_) {
        auto seen = recent(from, to);
        return seen ? std::move(seen->events) : std::vector<CalendarEvent>{};
    }
    return read(from, to).events;
}

CalendarService::Gaps CalendarService::takeGaps() { return std::exchange(gaps_, Gaps{}); }

CalendarService::Reading CalendarService::read(const QDateTime& from, const QDateTime& to) {
    Reading out;
    if (authorizationStatus() != Authorization::fullAccess) return out;
    // The kept days follow the clock: a new day (or another folder) starts the cache afresh.
    const QString path = root();
    const QDateTime today = startOfDay(now());
    const QDateTime keptFrom = addDays(today, -kKeptDaysBefore), keptTo = addDays(today, kKeptDaysAfter).addSecs(-1);
    if (path != cacheRoot_ || keptFrom != cacheFrom_) {
        files_.clear();
        cacheRoot_ = path;
        cacheFrom_ = keptFrom;
        cacheTo_ = keptTo;
    }
    const bool kept = from >= cacheFrom_ && to <= cacheTo_;

    decltype(files_) seen;
    if (kept) seen.reserve(files_.size());
    size_t seenEvents = 0;
    for (const Calendar& cal : calendars(&out.gaps.closedCalendars)) {
        // Names first (sorted, so equal starts come in a steady order), then one file at a time:
        // no list of file details for the whole folder.
        QStringList names;
        // Every entry that is no folder: one the pet may not open, or that is no regular file, is
        // counted among those it cannot read, not left out without a word.
        for (QDirIterator it(cal.folder, {QStringLiteral("*.ics")}, QDir::Files | QDir::System);
             it.hasNext() && !stopping_;) {
            it.next();
            names << it.fileName();
        }
        names.sort();
        const QDir dir(cal.folder);
        for (const QString& name : names) {
            if (stopping_) break;
            const QString filePath = dir.filePath(name);
            const QFileInfo info(filePath);
            const auto append = [&](const CachedFile& file) {
                account(file, to, out.gaps);
                for (const CalendarEvent& e : file.events) {
                    if (!calendarOverlaps(e, from, to)) continue;
                    CalendarEvent copy = e;
                    copy.calendarTitle = cal.title;
                    out.events.push_back(std::move(copy));
                }
            };
            if (!kept) {
                append(readFile(filePath, info.size(), from, to, cal.title));
                continue;
            }
            const FileKey key = keyOf(filePath);
            const qint64 modified = info.lastModified().toMSecsSinceEpoch();
            // Entries move from the old cache to the new one: never two copies of a large folder's.
            auto node = files_.extract(key);
            const bool known = !node.empty() && node.mapped().modifiedMs == modified &&
                               node.mapped().size == info.size() && node.mapped().state != CachedFile::State::notKept &&
                               node.mapped().state != CachedFile::State::notOpened;
            if (node.empty()) node = seen.extract(seen.emplace(key, CachedFile{}).first);
            CachedFile& entry = node.mapped();
            if (!known) {
                entry = readFile(filePath, info.size(), cacheFrom_, cacheTo_, cal.title);
                entry.modifiedMs = modified;
                entry.size = info.size();
            }
            append(entry);
            // Past the bound on what is kept, a file is remembered only as one to read again.
            if (seenEvents + entry.events.size() > kMaxEventsKept) {
                entry.state = CachedFile::State::notKept;
                std::vector<CalendarEvent>().swap(entry.events);
            }
            seenEvents += entry.events.size();
            seen.insert(std::move(node));
        }
    }
    // A read cut short keeps nothing: a file it left half read would pass for one that cannot be.
    if (stopping_) {
        files_.clear();
        cacheRoot_.clear();
        return Reading{};
    }
    if (kept) files_ = std::move(seen);
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const CalendarEvent& a, const CalendarEvent& b) { return a.startDate < b.startDate; });
    gaps_.tooBig = std::max(gaps_.tooBig, out.gaps.tooBig);
    gaps_.unreadable = std::max(gaps_.unreadable, out.gaps.unreadable);
    gaps_.cut = std::max(gaps_.cut, out.gaps.cut);
    gaps_.closedCalendars = std::max(gaps_.closedCalendars, out.gaps.closedCalendars);
    return out;
}

void CalendarService::refreshJob(CalendarService* shared, QString root, QDateTime now, QDateTime from, QDateTime to) {
    CalendarService& r = reader();
    r.setRootOverride(root);
    r.setNowSource([now] { return now; });
    Reading reading = r.read(from, to);
    if (stopping_) {
        shared->refreshing_ = false;
        return;
    }
    std::vector<std::pair<qint64, qint64>> spans;
    spans.reserve(reading.events.size());
    for (const CalendarEvent& e : reading.events) spans.emplace_back(instantOf(e.startDate), instantOf(e.endDate));
    std::optional<Snapshot> fresh =
        Snapshot{root, from, to, std::move(reading), std::move(spans), std::chrono::steady_clock::now()};
    {
        QMutexLocker lock(&shared->snapshotLock_);
        shared->snapshot_.swap(fresh);
    }
    // The agenda it replaces is freed here, not while the main thread may be waiting for the lock.
    fresh.reset();
    shared->refreshing_ = false;
}

void CalendarService::refreshInBackground(bool force) {
    if (refreshing_) return;
    const QString path = root();
    const QDateTime at = now();
    const QDateTime today = startOfDay(at);
    const QDateTime from = addDays(today, -kKeptDaysBefore), to = addDays(today, 15).addSecs(-1);
    {
        QMutexLocker lock(&snapshotLock_);
        if (!force && snapshot_ && snapshot_->root == path && snapshot_->from == from &&
            std::chrono::steady_clock::now() - snapshot_->readAt < std::chrono::seconds(60))
            return;
    }
    if (refreshing_.exchange(true)) return;
    // Any way out of the program (a self-test, a test run, a return from main) first stops a read
    // still going: it works on the reader and on this object, both destroyed with the other statics.
    // Registered after both exist, so it runs before either is destroyed.
    static const bool stopsAtExit = [] {
        reader();
        return std::atexit([] { stopReading(); }) == 0;
    }();
    (void)stopsAtExit;
    QtConcurrent::run(&thread(), &CalendarService::refreshJob, this, path, at, from, to);
}

std::optional<CalendarService::Reading> CalendarService::recent(const QDateTime& from, const QDateTime& to) {
    return recentWhere(from, to, false);
}

std::optional<CalendarService::Reading> CalendarService::recentWhere(const QDateTime& from, const QDateTime& to,
                                                                    bool allDayOnly) {
    if (authorizationStatus() != Authorization::fullAccess) return Reading{};
    refreshInBackground();
    const QString path = root();
    const qint64 fromMs = instantOf(from), toMs = instantOf(to);
    QMutexLocker lock(&snapshotLock_);
    if (!snapshot_ || snapshot_->root != path || from < snapshot_->from || to > snapshot_->to) return std::nullopt;
    Reading out;
    out.gaps = snapshot_->reading.gaps;
    const std::vector<CalendarEvent>& events = snapshot_->reading.events;
    for (size_t i = 0; i < events.size(); ++i) {
        if (allDayOnly && !events[i].isAllDay) continue;
        if (overlaps(snapshot_->spans[i].first, snapshot_->spans[i].second, fromMs, toMs))
            out.events.push_back(events[i]);
    }
    return out;
}

std::vector<CalendarEvent> CalendarService::allDayEvents(const QDateTime& from, const QDateTime& to) {
    if (backgroundOnly_) {
        auto seen = recentWhere(from, to, true);
        return seen ? std::move(seen->events) : std::vector<CalendarEvent>{};
    }
    std::vector<CalendarEvent> out;
    for (CalendarEvent& e : read(from, to).events)
        if (e.isAllDay) out.push_back(std::move(e));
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
    // A reader (vdirsyncer, khal) never sees half a file, and no one but the user ever reads one:
    // an appointment is the user's own, whatever the umask.
    const QString path = QDir(target->folder).filePath(event.identifier + QStringLiteral(".ics"));
    if (!FileUtil::writeAtomically(path, text, 0600)) {
        qCWarning(lcCalendarService).noquote() << "Calendar: save failed:" << path;
        return WriteError{Kind::saveFailed, QStringLiteral("non riesco a scrivere nel calendario")};
    }
    return event;
}
