#include <atomic>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QThread>
#include <QThreadPool>
#include <QTimeZone>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroTask>

#include "Services/Calendar/CalendarService.h"
#include "Services/Calendar/ICalendarFiles.h"
#include "support/ReadDenied.h"

namespace {

QByteArray vcal(const QByteArray& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// A calendar folder of our own and a clock that stands still where the test puts it.
struct CalendarFolder : ::testing::Test {
    QTemporaryDir tmp;
    CalendarService service;
    QDateTime now = QDateTime(QDate(2026, 10, 9), QTime(11, 0), Qt::LocalTime);
    QString root() const { return tmp.path() + "/cal"; }

    CalendarFolder() {
        service.setRootOverride(root());
        service.setNowSource([this] { return now; });
    }
    void write(const QString& calendar, const QString& name, const QByteArray& text) {
        QDir().mkpath(root() + "/" + calendar);
        QFile f(root() + "/" + calendar + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    void timed(const QString& uid, const QDateTime& start, const QString& title = "x", const QString& cal = "casa") {
        const QByteArray s = start.toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1();
        write(cal, uid + ".ics",
              vcal("BEGIN:VEVENT\r\nUID:" + uid.toUtf8() + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + s +
                   "\r\nSUMMARY:" + title.toUtf8() + "\r\nEND:VEVENT\r\n"));
    }
    bool grant() {
        auto task = service.requestAccess();
        return QCoro::waitFor(task);
    }
};

QStringList titles(const std::vector<CalendarEvent>& events) {
    QStringList out;
    for (const auto& e : events) out << e.title.value_or("-");
    return out;
}

}  // namespace

TEST_F(CalendarFolder, WithoutAccessEverythingIsEmptyAndNothingIsSaved) {
    EXPECT_EQ(service.authorizationStatus(), CalendarService::Authorization::notDetermined);
    EXPECT_TRUE(service.eventsToday().empty());
    EXPECT_FALSE(service.nextEvent());
    EXPECT_FALSE(service.promptSnapshot());
    const auto result = service.saveEvent("x", now);
    ASSERT_TRUE(std::holds_alternative<CalendarService::WriteError>(result));
    EXPECT_EQ(std::get<CalendarService::WriteError>(result).kind, CalendarService::WriteError::Kind::noPermission);
    EXPECT_FALSE(QFileInfo::exists(root()));

    EXPECT_TRUE(grant());
    EXPECT_EQ(service.lastAccessGranted, true);
    EXPECT_EQ(service.authorizationStatus(), CalendarService::Authorization::fullAccess);
    // Full access with an empty agenda still gives the block.
    ASSERT_TRUE(service.promptSnapshot());
    EXPECT_TRUE(service.promptSnapshot()->contains("Nessun evento nei prossimi 14 giorni."));
}

// The folder the pet makes for its calendar is private at every level it makes, whatever the umask.
TEST_F(CalendarFolder, EveryLevelMadeForTheCalendarIsPrivate) {
    const QString top = tmp.path() + "/Tarbik";
    service.setRootOverride(top + "/calendar");
    const mode_t old = ::umask(022);
    EXPECT_TRUE(grant());
    ::umask(old);
    for (const QString& dir : {top, top + "/calendar"})
        EXPECT_EQ(QFileInfo(dir).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser) << dir.toStdString();
}

// An appointment the pet writes is the user's alone from the start, even under a umask that would
// leave a new file open to everyone.
TEST_F(CalendarFolder, ASavedEventIsTheUsersAloneWhateverTheUmask) {
    const QString top = tmp.path() + "/Tarbik";
    service.setRootOverride(top + "/calendar");
    const mode_t old = ::umask(0);
    const bool granted = grant();
    const auto saved = service.saveEvent("Dentista", now.addSecs(3600));
    ::umask(old);
    ASSERT_TRUE(granted);
    ASSERT_TRUE(std::holds_alternative<CalendarEvent>(saved));
    const QString file = top + "/calendar/" + std::get<CalendarEvent>(saved).identifier + ".ics";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    for (const QString& dir : {top, top + "/calendar"}) {
        ASSERT_EQ(::stat(QFile::encodeName(dir).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u) << dir.toStdString();
    }
    // Nothing but the event is left in the folder (no temporary beside it).
    EXPECT_EQ(QDir(top + "/calendar").entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_EQ(titles(service.eventsToday()), QStringList({"Dentista"}));
}

TEST_F(CalendarFolder, AnUnreadableFolderIsDeniedAndNeverRecreated) {
    QDir().mkpath(root());
    QFile::setPermissions(root(), QFileDevice::WriteOwner);
    {
        ReadDenied denied;
        EXPECT_EQ(service.authorizationStatus(), CalendarService::Authorization::denied);
        EXPECT_FALSE(grant());
        EXPECT_EQ(service.lastAccessGranted, false);
    }
    QFile::setPermissions(root(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(CalendarFolder, SavedEventIsAnIcsFileReadBackByEveryQuery) {
    ASSERT_TRUE(grant());
    const QDateTime start = now.addSecs(3 * 3600);
    const auto result = service.saveEvent("Riunione con marco", start, start.addSecs(1800));
    ASSERT_TRUE(std::holds_alternative<CalendarEvent>(result));
    const QStringList files = QDir(root()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.front().endsWith(".ics"));

    const auto today = service.eventsToday();
    ASSERT_EQ(today.size(), 1u);
    EXPECT_EQ(today[0].title, "Riunione con marco");
    EXPECT_EQ(today[0].startDate, start);
    EXPECT_EQ(today[0].endDate, start.addSecs(1800));
    EXPECT_FALSE(today[0].isAllDay);
    EXPECT_EQ(service.nextEvent()->identifier, std::get<CalendarEvent>(result).identifier);
    // Without an end the event lasts an hour.
    const auto hour = std::get<CalendarEvent>(service.saveEvent("b", start));
    EXPECT_EQ(hour.endDate, start.addSecs(3600));
}

TEST_F(CalendarFolder, HugeFilesAndTitlesAreKeptWithinBounds) {
    ASSERT_TRUE(grant());
    const QDateTime start = now.addSecs(2 * 3600);
    timed("lungo", start, QString(200'000, u'a'));
    // An event with a line past any sane length (a padding line, as another program could leave) is
    // passed over.
    const QByteArray s = start.toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1();
    write("casa", "enorme.ics",
          vcal("BEGIN:VEVENT\r\nUID:enorme\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + s +
               "\r\nSUMMARY:enorme\r\nX-PAD:" + QByteArray(1024 * 1024, 'x') + "\r\nEND:VEVENT\r\n"));
    const auto today = service.eventsToday();
    ASSERT_EQ(today.size(), 1u);
    ASSERT_TRUE(today[0].title);
    EXPECT_EQ(today[0].title->size(), 300);
}

TEST_F(CalendarFolder, ReadOnlyCalendarsAreSkippedForNewEvents) {
    write("a-readonly", "keep.ics", vcal(""));
    write("b-writable", "keep.ics", vcal(""));
    QFile::setPermissions(root() + "/a-readonly", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
        ReadDenied denied;  // root writes anywhere otherwise
        const auto result = service.saveEvent("x", now);
        ASSERT_TRUE(std::holds_alternative<CalendarEvent>(result));
        EXPECT_EQ(std::get<CalendarEvent>(result).calendarTitle, "b-writable");
        QFile::setPermissions(root() + "/b-writable", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const auto none = service.saveEvent("y", now);
        ASSERT_TRUE(std::holds_alternative<CalendarService::WriteError>(none));
        EXPECT_EQ(std::get<CalendarService::WriteError>(none).kind, CalendarService::WriteError::Kind::noWritableCalendar);
    }
    for (const char* d : {"/a-readonly", "/b-writable"})
        QFile::setPermissions(root() + d, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(CalendarFolder, QueriesSortByStartAndKeepTheirRanges) {
    const QDateTime today(now.date(), QTime(0, 0), Qt::LocalTime);
    timed("late", today.addSecs(20 * 3600), "tardi");
    timed("same1", today.addSecs(15 * 3600), "prima", "a");
    timed("same2", today.addSecs(15 * 3600), "seconda", "b");
    timed("begun", now.addSecs(-60), "iniziato");
    timed("soon", now.addSecs(300), "fra5");
    timed("edge", now.addSecs(420), "fra7");
    timed("out", now.addSecs(421), "fra7e1");
    write("casa", "allday.ics",
          vcal("BEGIN:VEVENT\r\nUID:ad\r\nDTSTART;VALUE=DATE:20261009\r\nDTEND;VALUE=DATE:20261010\r\nSUMMARY:festa\r\nEND:VEVENT\r\n"));
    write("casa", "broken.ics", "not a calendar at all");

    EXPECT_EQ(titles(service.eventsToday()),
              QStringList({"festa", "iniziato", "fra5", "fra7", "fra7e1", "prima", "seconda", "tardi"}));
    EXPECT_EQ(service.nextEvent()->title, "fra5");
    EXPECT_EQ(titles(service.upcomingImminent(300, 420)), QStringList({"fra5", "fra7"}));
    EXPECT_TRUE(service.eventsNextDays(0).empty() || service.eventsNextDays(0).front().startDate <= now);
    EXPECT_TRUE(service.eventsTomorrow().empty());

    // Friday 9 October: the week runs to Sunday 23:59:59; Friday again is today, Thursday is six days on.
    const auto week = service.eventsForCurrentWeek();
    EXPECT_EQ(week.from, today);
    EXPECT_EQ(week.to, QDateTime(QDate(2026, 10, 11), QTime(23, 59, 59), Qt::LocalTime));
    EXPECT_EQ(service.eventsForNextWeekday(6).date, today);
    EXPECT_EQ(service.eventsForNextWeekday(5).date.date(), QDate(2026, 10, 15));
    now = QDateTime(QDate(2026, 10, 11), QTime(9, 0), Qt::LocalTime);  // a Sunday
    const auto sunday = service.eventsForCurrentWeek();
    EXPECT_EQ(sunday.from.date(), QDate(2026, 10, 11));
    EXPECT_EQ(sunday.to, QDateTime(QDate(2026, 10, 11), QTime(23, 59, 59), Qt::LocalTime));
}

// A crowded day: the model's agenda lists the first twelve in order and counts the rest.
TEST_F(CalendarFolder, ThePromptListsTheFirstEventsAndCountsTheRest) {
    ASSERT_TRUE(grant());
    const QDateTime today(now.date(), QTime(0, 0), Qt::LocalTime);
    for (int i = 0; i < 30; ++i) timed("e" + QString::number(i), today.addSecs(8 * 3600 + i * 600), "r" + QString::number(i));
    const auto block = service.promptSnapshot();
    ASSERT_TRUE(block);
    EXPECT_TRUE(block->contains("- 🗓️ 08:00 — r0\n")) << block->toStdString();
    EXPECT_TRUE(block->contains("- 🗓️ 09:50 — r11\n")) << block->toStdString();
    EXPECT_FALSE(block->contains("r12")) << block->toStdString();
    EXPECT_TRUE(block->contains("… e altri 18 eventi entro")) << block->toStdString();
}

TEST(ICalendarFiles, RecurrencesFollowTheirZoneAcrossDaylightSaving) {
    // Every Tuesday 10:00 in Rome: summer time ends on Sunday 25 October 2026.
    const QByteArray ics = vcal(
        "BEGIN:VEVENT\r\nUID:weekly\r\nDTSTART;TZID=Europe/Rome:20261020T100000\r\n"
        "DTEND;TZID=Europe/Rome:20261020T110000\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\n"
        "EXDATE;TZID=Europe/Rome:20261103T100000\r\nSUMMARY:standup\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:weekly\r\nRECURRENCE-ID;TZID=Europe/Rome:20261110T100000\r\n"
        "DTSTART;TZID=Europe/Rome:20261110T120000\r\nDTEND;TZID=Europe/Rome:20261110T130000\r\n"
        "SUMMARY:standup spostato\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:gone\r\nDTSTART:20261021T080000Z\r\nSTATUS:CANCELLED\r\nSUMMARY:annullato\r\nEND:VEVENT\r\n");
    const auto events = ICalendarFiles::eventsInRange(ics, QDateTime(QDate(2026, 10, 1), QTime(0, 0), Qt::UTC),
                                                      QDateTime(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC), "lavoro");
    ASSERT_TRUE(events);
    std::vector<QString> got;
    for (const auto& e : *events)
        got.push_back(e.title.value_or("") + " " + e.startDate.toUTC().toString("yyyy-MM-dd HH:mm") + " " +
                      e.endDate.toUTC().toString("HH:mm"));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<QString>{"standup 2026-10-20 08:00 09:00", "standup 2026-10-27 09:00 10:00",
                                         "standup spostato 2026-11-10 11:00 12:00"}));
    std::set<QString> ids;
    for (const auto& e : *events) ids.insert(e.identifier);
    EXPECT_EQ(ids.size(), events->size());
}

TEST(ICalendarFiles, OldOpenEndedRulesStillLandOnTheirDayAndHour) {
    // Every Monday and Thursday at 09:15 in Rome since 2019, and every other Wednesday since 2019.
    const QByteArray ics = vcal(
        "BEGIN:VEVENT\r\nUID:long\r\nDTSTART;TZID=Europe/Rome:20190107T091500\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,TH\r\n"
        "SUMMARY:standup\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:biweekly\r\nDTSTART;TZID=Europe/Rome:20190102T180000\r\nRRULE:FREQ=WEEKLY;INTERVAL=2\r\n"
        "SUMMARY:corso\r\nEND:VEVENT\r\n");
    const QTimeZone rome("Europe/Rome");
    const auto events = ICalendarFiles::eventsInRange(ics, QDateTime(QDate(2026, 10, 26), QTime(0, 0), rome),
                                                      QDateTime(QDate(2026, 11, 1), QTime(23, 59), rome), "c");
    ASSERT_TRUE(events);
    QStringList got;
    for (const auto& e : *events) got << e.title.value_or("") + " " + e.startDate.toTimeZone(rome).toString("ddd yyyy-MM-dd HH:mm");
    got.sort();
    // 2019-01-02 plus a multiple of 14 days: 2026-10-28 is 2856 days later (204 fortnights).
    EXPECT_EQ(got, QStringList({"corso Wed 2026-10-28 18:00", "standup Mon 2026-10-26 09:15", "standup Thu 2026-10-29 09:15"}));
}

TEST(ICalendarFiles, AllDayEventsSpanLocalDaysAndGarbageIsRefused) {
    const QByteArray ics = vcal(
        "BEGIN:VEVENT\r\nUID:ferie\r\nDTSTART;VALUE=DATE:20261224\r\nDTEND;VALUE=DATE:20261227\r\n"
        "RRULE:FREQ=YEARLY\r\nSUMMARY:ferie\r\nEND:VEVENT\r\n");
    const auto events = ICalendarFiles::eventsInRange(ics, QDateTime(QDate(2027, 12, 26), QTime(0, 0), Qt::LocalTime),
                                                      QDateTime(QDate(2027, 12, 31), QTime(0, 0), Qt::LocalTime), "c");
    ASSERT_TRUE(events);
    ASSERT_EQ(events->size(), 1u);
    EXPECT_TRUE(events->front().isAllDay);
    EXPECT_EQ(events->front().startDate, QDateTime(QDate(2027, 12, 24), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(events->front().endDate, QDateTime(QDate(2027, 12, 27), QTime(0, 0), Qt::LocalTime));
    EXPECT_FALSE(ICalendarFiles::eventsInRange("garbage", {}, {}, "c"));
}

namespace {

// A one-hour event at `start` (UTC) as a large export writes it.
QByteArray exportEvent(const QString& uid, const QDateTime& start, const QByteArray& title, const QByteArray& extra = {}) {
    return "BEGIN:VEVENT\r\nUID:" + uid.toUtf8() + "\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:" +
           start.toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1() + "\r\nDTEND:" +
           start.addSecs(3600).toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1() + "\r\nSUMMARY:" + title + "\r\n" +
           extra + "END:VEVENT\r\n";
}

std::optional<ICalendarFiles::FileEvents> readText(const QByteArray& ics, const QDateTime& from, const QDateTime& to,
                                                   size_t maxEvents) {
    QByteArray copy = ics;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return ICalendarFiles::readEvents(buffer, from, to, "c", maxEvents);
}

}  // namespace

TEST(ICalendarFiles, EventsReadOneByOneKeepTheFilesZonesAndLongSpans) {
    // A zone only this file defines (no system zone has the name), events before and after it in
    // the range, one far outside, one begun long before that still runs, and a weekly rule from
    // years ago.
    const QByteArray ics = vcal(
        "BEGIN:VTIMEZONE\r\nTZID:Ufficio Custom\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
        "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
        "BEGIN:VEVENT\r\nUID:z\r\nDTSTART;TZID=Ufficio Custom:20261009T100000\r\nSUMMARY:zona\r\nEND:VEVENT\r\n" +
        exportEvent("far", QDateTime(QDate(2019, 3, 1), QTime(9, 0), Qt::UTC), "lontano") +
        "BEGIN:VEVENT\r\nUID:trip\r\nDTSTART;VALUE=DATE:20260901\r\nDTEND;VALUE=DATE:20261020\r\nSUMMARY:viaggio\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:w\r\nDTSTART:20200102T160000Z\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:corso\r\nEND:VEVENT\r\n" +
        exportEvent("plain", QDateTime(QDate(2026, 10, 9), QTime(15, 0), Qt::UTC), "normale"));
    const auto read = readText(ics, QDateTime(QDate(2026, 10, 9), QTime(0, 0), Qt::UTC),
                               QDateTime(QDate(2026, 10, 9), QTime(23, 59), Qt::UTC), 100);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->complete);
    EXPECT_FALSE(read->keptBefore);
    QStringList got;
    for (const auto& e : read->events) got << e.title.value_or("") + " " + e.startDate.toUTC().toString("MM-dd HH:mm");
    // 2 January 2020 was a Thursday, and so is 8 October 2026: nothing weekly on the 9th.
    EXPECT_EQ(got, QStringList({"viaggio 09-01 00:00", "zona 10-09 07:00", "normale 10-09 15:00"}));
}

TEST(ICalendarFiles, OnlyTheEarliestAreKeptAndWhatCouldNotBeReadIsSaid) {
    const QDateTime day(QDate(2026, 10, 9), QTime(0, 0), Qt::UTC);
    QByteArray body;
    for (int i = 9; i >= 0; --i) body += exportEvent("e" + QString::number(i), day.addSecs(i * 3600), "h" + QByteArray::number(i));
    const auto read = readText(vcal(body), day, day.addDays(1), 3);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->events.size(), 3u);
    EXPECT_EQ(read->events.back().title, "h2");
    EXPECT_EQ(read->keptBefore, day.addSecs(3 * 3600));

    // An event with a line past any sane length is passed over, the rest is read, and the file
    // says it was not read whole; an event cut off by the end of the file counts the same.
    const QByteArray huge = "X-PAD:" + QByteArray(2 * 1024 * 1024, 'x') + "\r\n";
    const auto partial = readText(vcal(exportEvent("big", day.addSecs(3600), "grosso", huge) +
                                       exportEvent("ok", day.addSecs(7200), "buono")),
                                  day, day.addDays(1), 100);
    ASSERT_TRUE(partial);
    EXPECT_FALSE(partial->complete);
    ASSERT_EQ(partial->events.size(), 1u);
    EXPECT_EQ(partial->events[0].title, "buono");
    const auto cut = readText("BEGIN:VCALENDAR\r\n" + exportEvent("ok", day.addSecs(7200), "buono") + "BEGIN:VEVENT\r\nUID:x\r\n",
                              day, day.addDays(1), 100);
    ASSERT_TRUE(cut);
    EXPECT_FALSE(cut->complete);
    EXPECT_EQ(cut->events.size(), 1u);
    EXPECT_FALSE(readText("just some text\nBEGIN:NOTHING\n", day, day.addDays(1), 100));
}

TEST_F(CalendarFolder, SkippedFilesAreCountedAndTheRestIsRead) {
    ASSERT_TRUE(grant());
    timed("buono", now.addSecs(3600), "buono");
    write("casa", "rotto.ics", "not a calendar at all");
    // Past the cap the file is not opened at all: a sparse one costs no disk.
    write("export", "enorme.ics", "");
    {
        QFile big(root() + "/export/enorme.ics");
        ASSERT_TRUE(big.resize(CalendarService::kMaxCalendarFileBytes + 1));
    }
    const CalendarService::Reading read = service.read(now.addSecs(-3600), now.addDays(1));
    EXPECT_EQ(titles(read.events), QStringList({"buono"}));
    EXPECT_EQ(read.gaps, (CalendarService::Gaps{1, 1}));
    EXPECT_EQ(service.takeGaps(), (CalendarService::Gaps{1, 1}));
    EXPECT_FALSE(service.takeGaps().any());
}

TEST_F(CalendarFolder, AFileHoldingMoreThanIsKeptSaysSoPastWhatWasKept) {
    ASSERT_TRUE(grant());
    // An event every five minutes from today on: more than is kept for one file.
    const QDateTime today = CalendarService::startOfDay(now);
    QByteArray body;
    for (size_t i = 0; i <= CalendarService::kMaxEventsPerFile; ++i)
        body += exportEvent("e" + QString::number(i), today.addSecs(qint64(i) * 300), "e");
    write("casa", "fitto.ics", vcal(body));
    const auto first = service.read(today, today.addSecs(3600 - 1));
    EXPECT_EQ(first.events.size(), 12u);
    EXPECT_FALSE(first.gaps.any());
    // Read again from the cache, and past the last kept event it is no longer complete.
    EXPECT_EQ(service.read(today, today.addSecs(3600 - 1)).events.size(), 12u);
    const auto month = service.read(today, CalendarService::addDays(today, 30));
    EXPECT_EQ(month.events.size(), CalendarService::kMaxEventsPerFile);
    EXPECT_EQ(month.gaps, (CalendarService::Gaps{1, 0, 1}));
    // A far date is read from the file afresh.
    const auto far = service.read(CalendarService::addDays(today, 400), CalendarService::addDays(today, 401));
    EXPECT_TRUE(far.events.empty());
    EXPECT_FALSE(far.gaps.any());
}

TEST(CalendarShared, TheMainThreadsServiceAnswersOnlyFromTheBackgroundRead) {
    QTemporaryDir tmp;
    const QDateTime now(QDate(2026, 10, 9), QTime(11, 0), Qt::LocalTime);
    QFile f(tmp.path() + "/e.ics");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(vcal(exportEvent("e", now.addSecs(3600), "dentista")));
    f.close();
    CalendarService& shared = CalendarService::shared();
    shared.setRootOverride(tmp.path());
    shared.setNowSource([now] { return now; });

    // The calendar's thread is held: nothing has been read, and nothing is claimed.
    std::atomic<bool> release{false};
    QtConcurrent::run(&CalendarService::thread(), [&release] { while (!release) QThread::msleep(1); });
    EXPECT_TRUE(shared.eventsToday().empty());
    const auto reading = shared.promptSnapshot();
    ASSERT_TRUE(reading);
    EXPECT_TRUE(reading->contains("lo sto ancora leggendo")) << reading->toStdString();
    EXPECT_FALSE(reading->contains("niente in agenda"));
    release = true;
    CalendarService::thread().waitForDone();

    ASSERT_EQ(shared.eventsToday().size(), 1u);
    EXPECT_TRUE(shared.promptSnapshot()->contains("12:00 — dentista")) << shared.promptSnapshot()->toStdString();
    shared.setRootOverride(std::nullopt);
    shared.setNowSource({});
}

TEST(CalendarShared, QuittingCutsAReadShortAndKeepsNothingOfIt) {
    QTemporaryDir tmp;
    const QDateTime now(QDate(2026, 10, 9), QTime(11, 0), Qt::LocalTime);
    // An export of years gone by and one event today: its read lasts far longer than the quit
    // takes to come.
    QFile f(tmp.path() + "/export.ics");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray body;
    const QDateTime first = now.addDays(-15000);
    for (int i = 0; i < 100000; ++i) body += exportEvent("e" + QString::number(i), first.addSecs(qint64(i) * 3 * 3600), "vecchio");
    f.write(vcal(body + exportEvent("oggi", now.addSecs(3600), "dentista")));
    f.close();
    CalendarService& shared = CalendarService::shared();
    shared.setRootOverride(tmp.path());
    shared.setNowSource([now] { return now; });
    const QDateTime today = CalendarService::startOfDay(now);

    shared.refreshInBackground(true);
    QThread::msleep(20);  // into the file: its whole read takes twenty times this and more
    CalendarService::stopReading();
    EXPECT_EQ(CalendarService::thread().activeThreadCount(), 0);  // nothing runs past the quit

    // The cut read is no agenda: the coming days are still unknown (the thread is held so the
    // fresh read asked for here cannot land before the look)…
    std::atomic<bool> release{false};
    QtConcurrent::run(&CalendarService::thread(), [&release] { while (!release) QThread::msleep(1); });
    EXPECT_FALSE(shared.recent(today, CalendarService::addDays(today, 1)));
    release = true;
    CalendarService::thread().waitForDone();
    // …and the file it left half read is read whole next time, not remembered as unreadable.
    const auto read = shared.recent(today, CalendarService::addDays(today, 1));
    ASSERT_TRUE(read);
    EXPECT_EQ(titles(read->events), QStringList({"dentista"}));
    EXPECT_FALSE(read->gaps.any());
    shared.setRootOverride(std::nullopt);
    shared.setNowSource({});
}

namespace {

// A device that never ends, as /dev/zero does or a file a writer keeps appending to: `head` once,
// then `pattern` over and over. Should a reader go on far past any cap it ends and says so, so a
// reader that does not stop fails here instead of hanging. `stopAt` sets `stop` once that many
// bytes were given, as a quitting program would.
class EndlessDevice : public QIODevice {
public:
    EndlessDevice(QByteArray head, QByteArray pattern) : head_(std::move(head)), pattern_(std::move(pattern)) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 given = 0;
    bool overran = false;
    std::atomic<bool>* stop = nullptr;
    qint64 stopAt = 0;
    static constexpr qint64 kLimit = 256LL * 1024 * 1024;

protected:
    qint64 readData(char* data, qint64 max) override {
        if (given >= kLimit) {
            overran = true;
            return -1;
        }
        qint64 n = 0;
        for (; n < max; ++n, ++given) {
            data[n] = given < head_.size() ? head_[given] : pattern_[(given - head_.size()) % pattern_.size()];
            if (stop && given == stopAt) *stop = true;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray head_, pattern_;
};

}  // namespace

TEST(ICalendarFiles, ANeverEndingInputIsReadNoFurtherThanItsCapEvenInsideALine) {
    const QDateTime day(QDate(2026, 10, 9), QTime(0, 0), Qt::UTC);
    const QByteArray start = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + exportEvent("oggi", day.addSecs(3600), "cena");
    constexpr qint64 cap = 1024 * 1024;
    struct Case {
        const char* name;
        QByteArray head, pattern;
        bool calendar;  // whether what was read before the cap holds a calendar
    } cases[] = {
        {"zeros, no newline ever", {}, QByteArray(1, '\0'), false},
        {"an event whose line never ends", start + "BEGIN:VEVENT\r\nX-PAD:", "x", true},
        {"events appended without end", start, exportEvent("dopo", day.addSecs(7200), "ancora"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndlessDevice in(c.head, c.pattern);
        const auto read = ICalendarFiles::readEvents(in, day, day.addDays(1), "c", 100, cap);
        EXPECT_FALSE(in.overran);
        EXPECT_LT(in.given, 2 * cap);
        ASSERT_EQ(bool(read), c.calendar);
        if (!read) continue;
        EXPECT_FALSE(read->complete);
        ASSERT_FALSE(read->events.empty());
        EXPECT_EQ(read->events.front().title, "cena");
    }

    // Without a cap, the stop flag ends a line that never ends.
    std::atomic<bool> stop{false};
    EndlessDevice zeros({}, QByteArray(1, '\0'));
    zeros.stop = &stop;
    zeros.stopAt = 3 * cap;
    ICalendarFiles::readEvents(zeros, day, day.addDays(1), "c", 100, std::numeric_limits<qint64>::max(), &stop);
    EXPECT_FALSE(zeros.overran);

    // A file of exactly the cap is read whole; one byte more is not.
    const QByteArray whole = vcal(exportEvent("oggi", day.addSecs(3600), "cena"));
    for (const qint64 extra : {0, 1}) {
        QByteArray copy = whole;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        const auto read = ICalendarFiles::readEvents(buffer, day, day.addDays(1), "c", 100, whole.size() - extra);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->complete, extra == 0) << extra;
    }
}

// Only regular files are read from the folder, after links: a device never ends and a FIFO holds
// its reader. Each one of those is counted among the files the pet cannot read, and the rest of the
// folder is read, at a first read and at those after it.
TEST_F(CalendarFolder, WhatIsNoRegularFileIsCountedAndNeverHoldsTheReader) {
    ASSERT_TRUE(grant());
    const QDateTime today = CalendarService::startOfDay(now);
    timed("cena", today.addSecs(23 * 3600 + 50 * 60), "Cena di controllo", "personale");
    const QString dir = root() + "/personale";
    ASSERT_TRUE(QFile::link("/dev/zero", dir + "/zero.ics"));
    ASSERT_TRUE(QFile::link("/dev/urandom", dir + "/urandom.ics"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/tubo.ics").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(dir + "/tubo.ics", dir + "/verso-tubo.ics"));
    // The calendar's name beside its events, as a FIFO: the name falls back to the folder's.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/displayname").constData(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray sockPath = QFile::encodeName(dir + "/presa.ics");
    ASSERT_LT(size_t(sockPath.size()), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, sockPath.constData(), sockPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    // Today is among the kept days, a far date is not: both ways of reading.
    for (const QDateTime& from : {today, today, CalendarService::addDays(today, 300)}) {
        const auto read = service.read(from, CalendarService::addDays(from, 1).addSecs(-1));
        EXPECT_EQ(read.gaps, (CalendarService::Gaps{0, 5})) << from.toString().toStdString();
        if (from == today) {
            EXPECT_EQ(titles(read.events), QStringList({"Cena di controllo"}));
            EXPECT_EQ(read.events.front().calendarTitle, "personale");
        }
    }
    ::close(sock);
}

// A file the pet may not open is said like one it opened and could not use, and once it may be
// read again it is, though its modification time did not change.
TEST_F(CalendarFolder, FilesThePetMayNotOpenAreCountedAndReadOnceAllowed) {
    ASSERT_TRUE(grant());
    const QDateTime today = CalendarService::startOfDay(now);
    const QDateTime endOfDay = CalendarService::addDays(today, 1).addSecs(-1);
    timed("dentista", today.addSecs(23 * 3600 + 30 * 60), "Dentista");
    for (int i = 0; i < 3; ++i) timed("chiuso" + QString::number(i), today.addSecs(20 * 3600), "chiuso");
    const QString casa = root() + "/casa/";
    for (const QString& name : {"dentista.ics", "chiuso0.ics", "chiuso1.ics", "chiuso2.ics"})
        ASSERT_TRUE(QFile::setPermissions(casa + name, QFileDevice::WriteOwner));
    {
        ReadDenied denied;
        const auto none = service.read(today, endOfDay);
        EXPECT_TRUE(none.events.empty());
        EXPECT_EQ(none.gaps, (CalendarService::Gaps{0, 4}));
        EXPECT_EQ(CalendarService::summarize(none.events, "oggi", false, none.gaps),
                  "non vedo niente in agenda oggi, però 4 file del calendario non riesco a leggerli: "
                  "potrebbe mancare qualcosa 😕");
        ASSERT_TRUE(QFile::setPermissions(casa + "dentista.ics", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const auto one = service.read(today, endOfDay);
        EXPECT_EQ(titles(one.events), QStringList({"Dentista"}));
        EXPECT_EQ(one.gaps, (CalendarService::Gaps{0, 3}));
    }
    for (const QString& name : {"chiuso0.ics", "chiuso1.ics", "chiuso2.ics"})
        QFile::setPermissions(casa + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A calendar the pet may not open is counted (once, though a link reaches it too) and said in the
// answer, beside other calendars and as the only one; its events come back once it may be read.
// Alone, it is no reason to write a new event into the folder above, where it would be lost.
TEST_F(CalendarFolder, ACalendarThePetMayNotOpenIsCountedAndSaid) {
    ASSERT_TRUE(grant());
    const QDateTime today = CalendarService::startOfDay(now);
    const QDateTime endOfDay = CalendarService::addDays(today, 1).addSecs(-1);
    timed("dentista", today.addSecs(16 * 3600), "Dentista", "chiuso");
    const QString closed = root() + "/chiuso";
    ASSERT_TRUE(QFile::link(closed, root() + "/verso-chiuso"));
    const auto allowed = [&](bool yes) {
        ASSERT_TRUE(QFile::setPermissions(closed, yes ? QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                      : QFileDevice::Permissions()));
    };
    allowed(false);
    {
        ReadDenied denied;
        const auto alone = service.read(today, endOfDay);
        EXPECT_TRUE(alone.events.empty());
        EXPECT_EQ(alone.gaps, (CalendarService::Gaps{0, 0, 0, 1}));
        EXPECT_EQ(CalendarService::summarize(alone.events, "oggi", false, alone.gaps),
                  "non vedo niente in agenda oggi, però un calendario non riesco a leggerlo: potrebbe mancare qualcosa 😕");
        const auto saved = service.saveEvent("Nuovo", now.addSecs(3600));
        ASSERT_TRUE(std::holds_alternative<CalendarService::WriteError>(saved));
        EXPECT_EQ(std::get<CalendarService::WriteError>(saved).kind,
                  CalendarService::WriteError::Kind::noWritableCalendar);

        timed("cena", today.addSecs(20 * 3600), "Cena", "personale");
        timed("pranzo", today.addSecs(13 * 3600), "Pranzo", "personale");
        // Today is among the kept days, a far date is not: both ways of reading.
        for (const QDateTime& from : {today, today, CalendarService::addDays(today, 300)}) {
            const auto beside = service.read(from, CalendarService::addDays(from, 1).addSecs(-1));
            EXPECT_EQ(beside.gaps, (CalendarService::Gaps{0, 0, 0, 1})) << from.toString().toStdString();
            if (from != today) continue;
            EXPECT_EQ(titles(beside.events), QStringList({"Pranzo", "Cena"}));
            EXPECT_EQ(CalendarService::summarize(beside.events, "oggi", false, beside.gaps),
                      "oggi hai 2 eventi:\n🗓️ 13:00 — Pranzo\n🗓️ 20:00 — Cena\n"
                      "⚠️ però un calendario non riesco a leggerlo: potrebbe mancare qualcosa");
        }
        EXPECT_EQ(service.takeGaps(), (CalendarService::Gaps{0, 0, 0, 1}));
        EXPECT_EQ(CalendarService::gapsPhrase({0, 1, 0, 2}),
                  "2 calendari non riesco a leggerli e un file del calendario non riesco a leggerlo");
    }
    allowed(true);
    const auto open = service.read(today, endOfDay);
    EXPECT_EQ(titles(open.events), QStringList({"Pranzo", "Dentista", "Cena"}));
    EXPECT_FALSE(open.gaps.any());
}

// A calendar folder linked beside the folder it points to is one calendar, read once and known by
// the folder's own name; a new event goes to it, not to the link.
TEST_F(CalendarFolder, ACalendarFolderReachedTwiceIsReadOnce) {
    ASSERT_TRUE(grant());
    timed("cena", now.addSecs(3600), "Cena", "personale");
    ASSERT_TRUE(QFile::link(root() + "/personale", root() + "/altro"));
    const auto today = service.eventsToday();
    EXPECT_EQ(titles(today), QStringList({"Cena"}));
    ASSERT_EQ(today.size(), 1u);
    EXPECT_EQ(today.front().calendarTitle, "personale");
    const auto saved = service.saveEvent("Nuovo", now.addSecs(7200));
    ASSERT_TRUE(std::holds_alternative<CalendarEvent>(saved));
    EXPECT_EQ(std::get<CalendarEvent>(saved).calendarTitle, "personale");
    EXPECT_EQ(titles(service.eventsToday()), QStringList({"Cena", "Nuovo"}));
}
