// The pet's own calendar lines: the morning briefing, the warning a few minutes before an event
// and the note when calls crowd the next hours. At most one line a minute, on a free, silent pet.

#include <atomic>

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Services/Calendar/CalendarService.h"

namespace {

constexpr double kCalendarAlertPeriod = 60;
constexpr qint64 kImminentMin = 300, kImminentMax = 420, kImminentLookahead = 480;
constexpr qint64 kBackToBackLookahead = 21600;
constexpr size_t kNotifiedLimit = 50;
// "buongiorno" belongs to the morning: a pet first free in the afternoon skips that day's brief.
constexpr int kBriefingFirstHour = 8, kBriefingLastHour = 12;

QString calendarAlertTitle(const CalendarEvent& e, const QString& fallback) {
    const QString raw = e.title.value_or(fallback);
    qsizetype b = 0, end = raw.size();
    while (b < end && (raw[b] == QLatin1Char(' ') || raw[b] == QLatin1Char('\t'))) ++b;
    while (end > b && (raw[end - 1] == QLatin1Char(' ') || raw[end - 1] == QLatin1Char('\t'))) --end;
    return raw.mid(b, end - b);
}

// The alerts read the calendar folder off the main thread, through a service of their own (one
// reading at a time), so a folder of many or slow files never holds a frame.
struct CalendarAlertRead {
    bool readable = false;
    std::vector<CalendarEvent> events;
    CalendarService::Gaps gaps;
};

std::atomic<bool> calendarAlertReading{false};

CalendarAlertRead calendarAlertRead(QString root, QDateTime now, QDateTime from, QDateTime to) {
    CalendarService& reader = CalendarService::reader();
    reader.setRootOverride(root);
    reader.setNowSource([now] { return now; });
    CalendarAlertRead r;
    r.readable = reader.authorizationStatus() == CalendarService::Authorization::fullAccess;
    if (r.readable) {
        CalendarService::Reading read = reader.read(from, to);
        r.events = std::move(read.events);
        r.gaps = read.gaps;
    }
    return r;
}

bool calendarAlertOverlaps(const CalendarEvent& e, const QDateTime& from, const QDateTime& to) {
    if (e.startDate > to) return false;
    if (e.endDate > e.startDate) return e.endDate > from;
    return e.startDate >= from;
}

std::vector<CalendarEvent> calendarAlertWithin(const std::vector<CalendarEvent>& all, const QDateTime& from,
                                               const QDateTime& to) {
    std::vector<CalendarEvent> out;
    for (const CalendarEvent& e : all)
        if (calendarAlertOverlaps(e, from, to)) out.push_back(e);
    return out;
}

QCoro::Task<> calendarAlertRun(QPointer<World> world, QString root, QDateTime now) {
    const QDateTime from = std::min(CalendarService::startOfDay(now), now);
    const QDateTime to = std::max(CalendarService::addDays(CalendarService::startOfDay(now), 1),
                                  now.addSecs(kBackToBackLookahead));
    const CalendarAlertRead read =
        co_await QtConcurrent::run(&CalendarService::thread(), calendarAlertRead, root, now, from, to);
    calendarAlertReading = false;
    if (!world || !read.readable) co_return;
    world->applyCalendarAlerts(read.events, now, read.gaps);
}

}  // namespace

void World::updateCalendarAlerts(double dt) {
    // The folder's first read starts with the pet, so the first question or prompt finds it done.
    if (!calendar.calendarFirstReadAsked) {
        calendar.calendarFirstReadAsked = true;
        CalendarService& shared = CalendarService::shared();
        if (shared.authorizationStatus() == CalendarService::Authorization::fullAccess) shared.refreshInBackground();
    }
    calendar.calendarCheckAccum += dt;
    if (calendar.calendarCheckAccum < kCalendarAlertPeriod) return;
    calendar.calendarCheckAccum = 0;
    if (!(pet.state.isIdle() || pet.state == PetState::walk) || pet.bubble || services_.voice->isBusy()) return;
    if (calendarAlertReading.exchange(true)) return;
    calendarAlertRun(QPointer<World>(this), CalendarService::shared().root(), clock().wallNow().toLocalTime());
}

void World::applyCalendarAlerts(const std::vector<CalendarEvent>& read, const QDateTime& now) {
    applyCalendarAlerts(read, now, CalendarGaps{});
}

void World::applyCalendarAlerts(const std::vector<CalendarEvent>& read, const QDateTime& now,
                                const CalendarGaps& gaps) {
    // The pet may have started something while the calendar was read.
    if (!(pet.state.isIdle() || pet.state == PetState::walk) || pet.bubble || services_.voice->isBusy()) return;

    const QDateTime today = CalendarService::startOfDay(now);
    const int hour = now.time().hour();
    Voice& voice = *services_.voice;

    if (hour >= kBriefingFirstHour && hour < kBriefingLastHour && (!calendar.lastMorningBriefingDay ||
                      calendar.lastMorningBriefingDay->toLocalTime().date() != today.date())) {
        calendar.lastMorningBriefingDay = today;
        std::vector<CalendarEvent> timed;
        for (const CalendarEvent& e : calendarAlertWithin(read, today, CalendarService::addDays(today, 1).addSecs(-1)))
            if (!e.isAllDay) timed.push_back(e);
        QString line;
        // A file left unread may hold today's appointments: no "giornata libera" then.
        if (timed.empty() && gaps.any())
            line = QStringLiteral("buongiorno! oggi non vedo impegni, però ") + CalendarService::gapsPhrase(gaps) +
                   QStringLiteral(" 😕");
        else if (timed.empty()) line = QStringLiteral("buongiorno! oggi giornata libera 🎉");
        else if (timed.size() == 1)
            line = QStringLiteral("buongiorno! oggi solo \"") + timed.front().title.value_or(QStringLiteral("un appuntamento")) +
                   QLatin1Char('"');
        else line = QStringLiteral("buongiorno! oggi hai ") + QString::number(timed.size()) + QStringLiteral(" eventi in agenda");
        pet.showBubble(line, 6.0, true);
        if (voice.maySpeak()) voice.speakInternal(line);
        services_.eventLog->event(QStringLiteral("calendar-briefing"),
                                  QStringLiteral("morning brief, ") + QString::number(timed.size()) + QStringLiteral(" events today"));
        return;
    }

    for (const CalendarEvent& e : calendarAlertWithin(read, now, now.addSecs(kImminentLookahead))) {
        if (e.isAllDay) continue;
        const qint64 delta = now.secsTo(e.startDate);
        const double exact = double(now.msecsTo(e.startDate)) / 1000.0;
        if (exact < double(kImminentMin) || exact > double(kImminentMax)) continue;
        // An event the file names no identifier for is known by its title and start instead.
        const QString id = e.identifier.isEmpty()
                               ? calendarAlertTitle(e, {}) + QLatin1Char('@') + e.startDate.toUTC().toString(Qt::ISODate)
                               : e.identifier;
        if (calendar.calendarNotifiedIDs.count(id)) continue;
        calendar.calendarNotifiedIDs.insert(id);
        const QString title = calendarAlertTitle(e, QStringLiteral("evento"));
        const qint64 minutes = delta / 60;
        const QString line = QStringLiteral("📞 hai \"") + title + QStringLiteral("\" tra ") + QString::number(minutes) +
                             QStringLiteral(" min");
        pet.showBubble(line, 7.0, true);
        if (voice.enabled()) voice.speakInternal(line);
        services_.eventLog->event(QStringLiteral("calendar-alert"), QStringLiteral("imminent: '") + title +
                                                                         QStringLiteral("' in ") + QString::number(minutes) +
                                                                         QStringLiteral("min"));
        if (calendar.calendarNotifiedIDs.size() > kNotifiedLimit) calendar.calendarNotifiedIDs.clear();
        return;
    }

    int count = 0;
    for (const CalendarEvent& e : calendarAlertWithin(read, now, now.addSecs(kBackToBackLookahead)))
        if (!e.isAllDay && e.startDate >= now) ++count;
    if (count < 3) return;
    const QString key = QStringLiteral("back-to-back-") + QString::number(hour / 2);
    if (calendar.calendarNotifiedIDs.count(key)) return;
    calendar.calendarNotifiedIDs.insert(key);
    const QString line = QString::number(count) + QStringLiteral(" call back-to-back, riposa la voce 🎙️");
    pet.showBubble(line, 6.0, true);
    if (voice.maySpeak()) voice.speakInternal(line);
    services_.eventLog->event(QStringLiteral("calendar-back2back"), QString::number(count) + QStringLiteral(" events in next 6h"));
}
