#include <atomic>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "Core/Calendar/CalendarAlertDigest.h"
#include "Core/World/World.h"
#include "Services/Calendar/CalendarService.h"
#include "support/ReadDenied.h"
#include "support/WorldFakes.h"

namespace {

// Friday 14 November 2025, 14:00 local time: past the morning brief.
const QDateTime kAfternoon(QDate(2025, 11, 14), QTime(14, 0), Qt::LocalTime);

CalendarEvent timed(const QString& id, const std::optional<QString>& title, const QDateTime& start, int minutes = 30) {
    return CalendarEvent{id, title, start, start.addSecs(minutes * 60), false, QStringLiteral("lavoro")};
}

// Holds the calendar's one thread until released, so a test sees what happens meanwhile.
struct CalendarThreadHold {
    std::atomic<bool> release{false};
    std::atomic<bool> started{false};
    QFuture<void> job;
    CalendarThreadHold() {
        job = QtConcurrent::run(&CalendarService::thread(), [this] {
            started = true;
            while (!release) QThread::msleep(1);
        });
        while (!started) QThread::msleep(1);
    }
    void let() {
        release = true;
        while (!job.isFinished()) QThread::msleep(1);
    }
    ~CalendarThreadHold() { let(); }
};

// Tests run as root, who opens any folder. Meanwhile the calendar's thread gives that right up, and
// so does this one: a calendar thread started meanwhile takes its rights from here. The calendar's
// thread first, so it keeps its own rights to take back.
struct CalendarThreadReadDenied {
    std::unique_ptr<ReadDenied> there;
    std::optional<ReadDenied> here;
    CalendarThreadReadDenied() {
        QtConcurrent::run(&CalendarService::thread(), [this] { there = std::make_unique<ReadDenied>(); }).waitForFinished();
        here.emplace();
    }
    ~CalendarThreadReadDenied() {
        QtConcurrent::run(&CalendarService::thread(), [this] { there.reset(); }).waitForFinished();
    }
};

// A world whose calendar is a folder of one-event files in the private home, on the world's clock.
struct CalendarAlerts : ::testing::Test {
    WorldHarness h;
    QString folder;
    CalendarAlerts() {
        h.clock.setWall(kAfternoon);
        CalendarService::shared().setNowSource([this] { return h.clock.wallNow(); });
        folder = QDir(h.home.path()).filePath("data/Tarbik/calendar/lavoro");
        QDir().mkpath(folder);
    }
    ~CalendarAlerts() override {
        CalendarService::thread().waitForDone();
        QTest::qWait(20);  // the last reading's answer, if any, lands before the next test
        CalendarService::shared().setNowSource({});
    }
    void writeEvent(const QString& uid, const QString& title, const QDateTime& start) {
        const QByteArray s = start.toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1();
        const QByteArray e = start.addSecs(1800).toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1();
        QFile f(folder + "/" + uid + ".ics");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid.toUtf8() +
                "\r\nDTSTAMP:20250101T000000Z\r\nDTSTART:" + s + "\r\nDTEND:" + e + "\r\nSUMMARY:" + title.toUtf8() +
                "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    }
    void freePet() {
        h.world().pet.bubble.reset();
        h.world().pet.bubbleQueue.clear();
        h.world().pet.setState(PetState::walk, 0);
    }
    QString bubble() { return h.world().pet.bubble ? h.world().pet.bubble->text : QString(); }
    // A minute's check: its reading, however long a busy machine makes it, then the time for the
    // answer to come back here.
    void check() {
        h.world().updateCalendarAlerts(60);
        CalendarService::thread().waitForDone();
        for (int i = 0; i < 400 && bubble().isEmpty(); ++i) QTest::qWait(5);
    }
};

}  // namespace

TEST(CalendarAlertDigest, KeepsWhatTheCheckSaysOfTheDay) {
    const QDateTime now = kAfternoon;
    const std::vector<CalendarEvent> events = {
        timed("mattina", QString("colazione"), now.addSecs(-5 * 3600)),
        CalendarEvent{"ferie", QString("ferie"), CalendarService::startOfDay(now),
                      CalendarService::addDays(CalendarService::startOfDay(now), 1), true, "lavoro"},
        timed("presto", QString("troppo presto"), now.addSecs(4 * 60)),
        timed("sei", QString("  Dentista\t"), now.addSecs(6 * 60 + 30)),
        timed("", std::nullopt, now.addSecs(7 * 60)),
        timed("tardi", QString("tardi"), now.addMSecs(420001)),
        timed("sera", QString("cena"), now.addSecs(5 * 3600)),
        timed("notte", QString("notte"), now.addSecs(6 * 3600 + 60)),
        timed("domani", QString("domani"), now.addDays(1)),
    };
    const CalendarAlertDigest d = CalendarAlertDigest::of(events, now, CalendarGaps{1, 0, 0});
    // Timed ones only: the all-day holiday counts for no appointment.
    EXPECT_EQ(d.timedToday, 7);
    EXPECT_EQ(d.firstTimedTitle, QString("colazione"));
    // Between five and seven minutes ahead, both ends in; the title trimmed, or "evento"; an event
    // without an identifier is known by its title and start.
    ASSERT_EQ(d.imminent.size(), 2u);
    EXPECT_EQ(d.imminent[0].key, "sei");
    EXPECT_EQ(d.imminent[0].title, "Dentista");
    EXPECT_EQ(d.imminent[0].minutes, 6);
    EXPECT_EQ(d.imminent[1].key, "@" + now.addSecs(7 * 60).toUTC().toString(Qt::ISODate));
    EXPECT_EQ(d.imminent[1].title, "evento");
    EXPECT_EQ(d.imminent[1].minutes, 7);
    // From now to six hours on: not the one that began this morning, nor those past the six hours.
    EXPECT_EQ(d.timedComing, 5);
    EXPECT_EQ(d.gaps.tooBig, 1);
}

TEST_F(CalendarAlerts, AnEventAboutToStartIsAlertedOnceFromAReadOffTheMainThread) {
    writeEvent("dentista", "Dentista", kAfternoon.addSecs(6 * 60 + 30));
    freePet();
    {
        // The check asks the calendar's thread and returns at once: nothing is said until the
        // reading is in.
        CalendarThreadHold hold;
        h.world().updateCalendarAlerts(60);
        QTest::qWait(50);
        EXPECT_EQ(bubble(), "");
        hold.let();
        for (int i = 0; i < 400 && bubble().isEmpty(); ++i) QTest::qWait(5);
    }
    EXPECT_EQ(bubble(), "📞 hai \"Dentista\" tra 6 min");
    EXPECT_EQ(h.voice->spoken, QStringList{"📞 hai \"Dentista\" tra 6 min"});
    // Still in the window a minute later, and not said again.
    freePet();
    h.clock.setWall(kAfternoon.addSecs(60));
    check();
    EXPECT_EQ(bubble(), "");
    EXPECT_EQ(h.log->texts("calendar-alert"), QStringList{"imminent: 'Dentista' in 6min"});
}

// A reading that takes a while (a large calendar on a busy machine): the line speaks of the moment
// it is shown. A call about to start when the check was asked has gone past the window by then,
// and one that was still too far off has come into it.
TEST_F(CalendarAlerts, ASlowReadingSpeaksOfTheMomentTheLineIsShown) {
    writeEvent("presto", "Presto", kAfternoon.addSecs(301));
    writeEvent("arriva", "Arriva", kAfternoon.addSecs(421));
    freePet();
    {
        CalendarThreadHold hold;
        h.world().updateCalendarAlerts(60);
        QTest::qWait(2200);
    }
    for (int i = 0; i < 400 && bubble().isEmpty(); ++i) QTest::qWait(5);
    EXPECT_EQ(bubble(), "📞 hai \"Arriva\" tra 6 min");
    EXPECT_EQ(h.log->texts("calendar-alert"), QStringList{"imminent: 'Arriva' in 6min"});
}

TEST_F(CalendarAlerts, ABusyPetWhenTheReadingComesBackHearsNothing) {
    writeEvent("dentista", "Dentista", kAfternoon.addSecs(6 * 60 + 30));
    freePet();
    {
        CalendarThreadHold hold;
        h.world().updateCalendarAlerts(60);
        h.world().pet.showBubble("occupato", 5, false);
    }
    QTest::qWait(100);
    EXPECT_EQ(bubble(), "occupato");
    EXPECT_TRUE(h.log->texts("calendar-alert").isEmpty());
    // The event was not taken as said: the next free minute says it.
    freePet();
    check();
    EXPECT_EQ(bubble(), "📞 hai \"Dentista\" tra 6 min");
}

TEST_F(CalendarAlerts, AWorldGoneWhileItsCalendarIsReadIsLeftAlone) {
    writeEvent("dentista", "Dentista", kAfternoon.addSecs(6 * 60 + 30));
    freePet();
    {
        CalendarThreadHold hold;
        h.world().updateCalendarAlerts(60);
        h.reset();
    }
    // The reading comes back to no world, however long a busy machine makes it.
    CalendarService::thread().waitForDone();
    QTest::qWait(100);
    // A new world's check reads again: the one in flight was let go.
    freePet();
    check();
    EXPECT_EQ(bubble(), "📞 hai \"Dentista\" tra 6 min");
}

// A link to a device in the folder (it never ends) holds neither the morning line nor the minute's
// check, and the morning line does not call the day free over it.
TEST_F(CalendarAlerts, ADeviceInTheFolderHoldsNoCheckAndLeavesNoDayFree) {
    ASSERT_TRUE(QFile::link("/dev/zero", folder + "/zero.ics"));
    const QDateTime morning(kAfternoon.date(), QTime(9, 0), Qt::LocalTime);
    h.clock.setWall(morning);
    freePet();
    check();
    EXPECT_EQ(bubble(), "buongiorno! oggi non vedo impegni, però un file del calendario non riesco a leggerlo 😕");
    writeEvent("dentista", "Dentista", morning.addSecs(6 * 60 + 30));
    freePet();
    check();
    EXPECT_EQ(bubble(), "📞 hai \"Dentista\" tra 6 min");
}

// A calendar the pet may not open leaves no day free in the morning line; once open, the minute's
// check finds what it holds.
TEST_F(CalendarAlerts, ACalendarThePetMayNotOpenLeavesNoDayFree) {
    const QDateTime morning(kAfternoon.date(), QTime(9, 0), Qt::LocalTime);
    h.clock.setWall(morning);
    writeEvent("dentista", "Dentista", morning.addSecs(6 * 60 + 30));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions()));
    {
        CalendarThreadReadDenied denied;
        freePet();
        check();
        EXPECT_EQ(bubble(), "buongiorno! oggi non vedo impegni, però un calendario non riesco a leggerlo 😕");
        EXPECT_EQ(h.log->texts("calendar-briefing"), QStringList{"morning brief, 0 events today"});
    }
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    freePet();
    check();
    EXPECT_EQ(bubble(), "📞 hai \"Dentista\" tra 6 min");
}

// The morning's count of events leaves out a calendar the pet may not open: the line says so, as
// the chat's answers about the day do.
TEST_F(CalendarAlerts, TheMorningCountSaysACalendarLeftUnread) {
    const QDateTime morning(kAfternoon.date(), QTime(9, 0), Qt::LocalTime);
    h.clock.setWall(morning);
    const QString closed = QDir(h.home.path()).filePath("data/Tarbik/calendar/privato");
    ASSERT_TRUE(QDir().mkpath(closed));
    ASSERT_TRUE(QFile::setPermissions(closed, QFileDevice::Permissions()));
    const QString unread = QStringLiteral("\n⚠️ però un calendario non riesco a leggerlo: potrebbe mancare qualcosa");
    const std::pair<int, QString> cases[] = {
        {1, QStringLiteral("buongiorno! oggi solo \"Riunione 1\"") + unread},
        {3, QStringLiteral("buongiorno! oggi hai 3 eventi in agenda") + unread},
    };
    {
        CalendarThreadReadDenied denied;
        for (const auto& [events, line] : cases) {
            SCOPED_TRACE(events);
            for (int i = 1; i <= events; ++i)
                writeEvent(QStringLiteral("riunione-%1").arg(i), QStringLiteral("Riunione %1").arg(i),
                           morning.addSecs(i * 3 * 3600));
            h.world().calendar.lastMorningBriefingDay.reset();
            freePet();
            check();
            EXPECT_EQ(bubble(), line) << bubble().toStdString();
        }
    }
    ASSERT_TRUE(QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}
