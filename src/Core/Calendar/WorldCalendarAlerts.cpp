// The pet's own calendar lines: the morning briefing, the warning a few minutes before an event
// and the note when calls crowd the next hours. At most one line a minute, on a free, silent pet.

#include <atomic>
#include <chrono>

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include "Core/Calendar/CalendarAlertDigest.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Services/Calendar/CalendarService.h"

namespace {

constexpr double kCalendarAlertPeriod = 60;
constexpr qint64 kBackToBackLookahead = 21600;
constexpr size_t kNotifiedLimit = 50;
// "buongiorno" belongs to the morning: a pet first free in the afternoon skips that day's brief.
constexpr int kBriefingFirstHour = 8, kBriefingLastHour = 12;

// The alerts read the calendar folder off the main thread, on the calendar's own thread, and work
// out there what the check needs: a folder of many or slow files never holds a frame, and a crowded
// day reaches the main thread as a digest, not as its events.
struct CalendarAlertRead {
    bool readable = false;
    CalendarAlertDigest digest;
    // The moment the digest speaks of: when the check was asked, plus what the reading took.
    QDateTime now;
};

// One reading at a time, whichever world asked: a second would only queue behind the first on the
// calendar's one thread.
std::atomic<bool> calendarAlertReading{false};

CalendarAlertRead calendarAlertRead(QString root, QDateTime now, QDateTime from, QDateTime to,
                                    std::chrono::steady_clock::time_point asked) {
    CalendarService& reader = CalendarService::reader();
    reader.setRootOverride(root);
    reader.setNowSource([now] { return now; });
    CalendarAlertRead r;
    r.now = now;
    r.readable = reader.authorizationStatus() == CalendarService::Authorization::fullAccess;
    if (r.readable) {
        const CalendarService::Reading read = reader.read(from, to);
        // A large calendar on a busy machine takes minutes to read: the minutes said, and which
        // calls are about to start, are those of the moment the line is shown, not of the moment
        // the check was asked.
        const auto took = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - asked);
        r.now = now.addSecs(took.count());
        r.digest = CalendarAlertDigest::of(read.events, r.now, read.gaps);
    }
    return r;
}

// A plain function makes the future, outside the coroutine's frame.
QFuture<CalendarAlertRead> calendarAlertReadLater(const QString& root, const QDateTime& now) {
    const QDateTime from = std::min(CalendarService::startOfDay(now), now);
    const QDateTime to = std::max(CalendarService::addDays(CalendarService::startOfDay(now), 1),
                                  now.addSecs(kBackToBackLookahead));
    return QtConcurrent::run(&CalendarService::thread(), calendarAlertRead, root, now, from, to,
                             std::chrono::steady_clock::now());
}

QCoro::Task<> calendarAlertRun(QPointer<World> world, QString root, QDateTime now) {
    QFuture<CalendarAlertRead> reading = calendarAlertReadLater(root, now);
    const CalendarAlertRead read = co_await reading;
    calendarAlertReading = false;
    if (!world || !read.readable) co_return;
    world->applyCalendarAlerts(read.digest, read.now);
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

void World::applyCalendarAlerts(const CalendarAlertDigest& read, const QDateTime& now) {
    // The pet may have started something while the calendar was read.
    if (!(pet.state.isIdle() || pet.state == PetState::walk) || pet.bubble || services_.voice->isBusy()) return;

    const QDateTime today = CalendarService::startOfDay(now);
    const int hour = now.time().hour();
    Voice& voice = *services_.voice;

    if (hour >= kBriefingFirstHour && hour < kBriefingLastHour && (!calendar.lastMorningBriefingDay ||
                      calendar.lastMorningBriefingDay->toLocalTime().date() != today.date())) {
        calendar.lastMorningBriefingDay = today;
        QString line;
        // A file left unread may hold today's appointments: no "giornata libera" then.
        if (read.timedToday == 0 && read.gaps.any())
            line = QStringLiteral("buongiorno! oggi non vedo impegni, però ") + CalendarService::gapsPhrase(read.gaps) +
                   QStringLiteral(" 😕");
        else if (read.timedToday == 0) line = QStringLiteral("buongiorno! oggi giornata libera 🎉");
        else if (read.timedToday == 1)
            line = QStringLiteral("buongiorno! oggi solo \"") + read.firstTimedTitle.value_or(QStringLiteral("un appuntamento")) +
                   QLatin1Char('"');
        else line = QStringLiteral("buongiorno! oggi hai ") + QString::number(read.timedToday) + QStringLiteral(" eventi in agenda");
        // The day's count leaves out what could not be read, as the chat's answers say too.
        if (read.timedToday > 0 && read.gaps.any())
            line += QStringLiteral("\n⚠️ però ") + CalendarService::gapsPhrase(read.gaps) +
                    QStringLiteral(": potrebbe mancare qualcosa");
        pet.showBubble(line, 6.0, true);
        if (voice.maySpeak()) voice.speakInternal(line);
        services_.eventLog->event(QStringLiteral("calendar-briefing"),
                                  QStringLiteral("morning brief, ") + QString::number(read.timedToday) + QStringLiteral(" events today"));
        return;
    }

    for (const CalendarAlertDigest::Imminent& e : read.imminent) {
        if (calendar.calendarNotifiedIDs.count(e.key)) continue;
        calendar.calendarNotifiedIDs.insert(e.key);
        const QString line = QStringLiteral("📞 hai \"") + e.title + QStringLiteral("\" tra ") + QString::number(e.minutes) +
                             QStringLiteral(" min");
        pet.showBubble(line, 7.0, true);
        if (voice.enabled()) voice.speakInternal(line);
        services_.eventLog->event(QStringLiteral("calendar-alert"), QStringLiteral("imminent: '") + e.title +
                                                                         QStringLiteral("' in ") + QString::number(e.minutes) +
                                                                         QStringLiteral("min"));
        if (calendar.calendarNotifiedIDs.size() > kNotifiedLimit) calendar.calendarNotifiedIDs.clear();
        return;
    }

    const int count = read.timedComing;
    if (count < 3) return;
    const QString key = QStringLiteral("back-to-back-") + QString::number(hour / 2);
    if (calendar.calendarNotifiedIDs.count(key)) return;
    calendar.calendarNotifiedIDs.insert(key);
    const QString line = QString::number(count) + QStringLiteral(" call back-to-back, riposa la voce 🎙️");
    pet.showBubble(line, 6.0, true);
    if (voice.maySpeak()) voice.speakInternal(line);
    services_.eventLog->event(QStringLiteral("calendar-back2back"), QString::number(count) + QStringLiteral(" events in next 6h"));
}
