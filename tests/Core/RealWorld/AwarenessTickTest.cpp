#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "Brain/ZeroBrain/CannedPool.h"
#include "Core/RealWorld/WorldRealWorld.h"
#include "Core/World/Services/SystemMonitor.h"
#include "Core/World/World.h"
#include "Platform/UserIdle.h"
#include "Services/Calendar/CalendarService.h"
#include "Services/RealWorld/PetLocation.h"
#include "support/WorldFakes.h"

namespace {

// Tuesday 10 November 2026 at 11:00 local time: no weekday moment, no season change.
const QDateTime kTuesday(QDate(2026, 11, 10), QTime(11, 0), Qt::LocalTime);

struct AwarenessTick : ::testing::Test {
    WorldHarness h;
    std::shared_ptr<QuietSystemMonitor> monitor = std::make_shared<QuietSystemMonitor>();
    AwarenessTick() {
        h.sysMon = monitor;
        h.clock.setWall(kTuesday);
        UserIdle::setProvider({});
    }
    ~AwarenessTick() override { UserIdle::setProvider({}); }
    World& w() { return h.world(); }
    void free() {
        w().pet.bubble.reset();
        w().pet.bubbleQueue.clear();
        w().pet.setState(PetState::walk, 0);
    }
    // One pass, on a free pet, at `at`.
    QString passAt(const QDateTime& at) {
        h.clock.setWall(at);
        free();
        w().realWorld.realWorldCheckAccum = 0;
        w().updateRealWorldAwareness(60);
        return w().pet.bubble ? w().pet.bubble->text : QString();
    }
    static bool filledFrom(const QStringList& pool, const QString& line, const QString& ph, const QString& v) {
        for (QString l : pool)
            if (l.replace(ph, v) == line) return true;
        return false;
    }
};

}  // namespace

TEST_F(AwarenessTick, PassesComeOncePerMinuteOnAFreePetOnly) {
    w().personality.talkativeness = 1;
    free();
    w().personality.spontaneousEnabled = false;
    w().updateRealWorldAwareness(100);
    EXPECT_EQ(w().realWorld.realWorldCheckAccum, 0);
    w().personality.spontaneousEnabled = true;
    monitor->batteryPercent = 5;
    w().updateRealWorldAwareness(59.9);
    EXPECT_FALSE(w().pet.bubble);
    w().pet.showBubble("occupato", 3, false);
    w().updateRealWorldAwareness(0.2);
    EXPECT_EQ(w().realWorld.realWorldCheckAccum, 0);
    EXPECT_TRUE(w().realWorld.realWorldResolvedToday.empty());  // a busy pet marks nothing
}

TEST_F(AwarenessTick, BatteryLowThenChargedTheSameDay) {
    w().personality.talkativeness = 1;
    monitor->batteryPercent = 10.0;
    EXPECT_EQ(passAt(kTuesday), "");
    monitor->isPlugged = true;
    monitor->batteryPercent = 5;
    EXPECT_EQ(passAt(kTuesday.addSecs(60)), "");
    monitor->isPlugged = false;
    monitor->batteryPercent = 9.7;
    const QString low = passAt(kTuesday.addSecs(120));
    EXPECT_TRUE(filledFrom(CannedPool::realWorldBatteryLowLines, low, "{pct}", "9")) << low.toStdString();
    EXPECT_EQ(h.log->texts("real-world-batteryLow"), QStringList{low});
    EXPECT_EQ(passAt(kTuesday.addSecs(180)), "");  // once a day
    monitor->isPlugged = true;
    EXPECT_TRUE(CannedPool::realWorldBatteryChargedLines.contains(passAt(kTuesday.addSecs(240))));
}

TEST_F(AwarenessTick, SilentRollsStillResolveAndLetTheNextMomentTry) {
    w().personality.talkativeness = 0;
    monitor->batteryPercent = 5;
    // Saturday: the battery rolls silently, then the weekend rolls silently too.
    passAt(QDateTime(QDate(2026, 11, 14), QTime(11, 0), Qt::LocalTime));
    EXPECT_TRUE(w().realWorld.realWorldResolvedToday.count("batteryLow"));
    EXPECT_TRUE(w().realWorld.realWorldResolvedToday.count("weekend"));
    EXPECT_FALSE(w().pet.bubble);
}

TEST_F(AwarenessTick, HolidayComesFromTheCalendar) {
    w().personality.talkativeness = 1;
    const QString folder = QDir(h.home.path()).filePath("data/Tarbik/calendar/festivita");
    QDir().mkpath(folder);
    QFile f(folder + "/natale.ics");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\nBEGIN:VEVENT\r\nUID:n\r\n"
            "DTSTART;VALUE=DATE:20261225\r\nSUMMARY:Natale\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    f.close();
    const QString line = passAt(QDateTime(QDate(2026, 12, 25), QTime(11, 0), Qt::LocalTime));
    EXPECT_TRUE(CannedPool::realWorldHolidayLines("Natale").contains(line)) << line.toStdString();
}

// With calendar access but no holiday calendar among the user's, the pet still knows the Italian
// holidays, moving ones too; without access it says nothing of them.
TEST_F(AwarenessTick, BuiltInHolidaysComeWithCalendarAccess) {
    w().personality.talkativeness = 1;
    const QDateTime easterMonday(QDate(2027, 3, 29), QTime(11, 0), Qt::LocalTime);
    ASSERT_NE(CalendarService::shared().authorizationStatus(), CalendarService::Authorization::fullAccess);
    const QStringList easterMondayLines = CannedPool::realWorldHolidayLines(QStringLiteral("Lunedì dell'Angelo"));
    EXPECT_FALSE(easterMondayLines.contains(passAt(easterMonday)));  // a Monday morning, nothing more
    ASSERT_TRUE(QDir().mkpath(QDir(h.home.path()).filePath("data/Tarbik/calendar/personale")));
    w().realWorld.realWorldResolvedToday.clear();
    const QString line = passAt(easterMonday);
    EXPECT_TRUE(easterMondayLines.contains(line)) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("Lunedì dell'Angelo"))) << line.toStdString();
    const QString christmas = passAt(QDateTime(QDate(2027, 12, 25), QTime(11, 0), Qt::LocalTime));
    EXPECT_TRUE(CannedPool::realWorldHolidayLines(QStringLiteral("Natale")).contains(christmas)) << christmas.toStdString();
}

TEST_F(AwarenessTick, DeepNightNeedsAnActiveUser) {
    w().personality.talkativeness = 1;
    const QDateTime night(QDate(2026, 11, 10), QTime(4, 59), Qt::LocalTime);
    UserIdle::setProvider([] { return std::optional<double>(200); });
    EXPECT_EQ(passAt(night), "");
    UserIdle::setProvider([] { return std::optional<double>(10); });
    EXPECT_EQ(passAt(night.addSecs(60)), "");  // 5:00 is morning already
    EXPECT_TRUE(CannedPool::realWorldDeepNightLines.contains(passAt(night.addDays(1))));
}

TEST_F(AwarenessTick, DarkModeInTheEveningOnce) {
    w().personality.talkativeness = 1;
    h.clock.setWall(QDateTime(QDate(2026, 11, 10), QTime(17, 59), Qt::LocalTime));
    free();
    WorldRealWorld::handleSystemThemeChange(w(), true);
    EXPECT_FALSE(w().pet.bubble);
    h.clock.setWall(QDateTime(QDate(2026, 11, 10), QTime(19, 0), Qt::LocalTime));
    WorldRealWorld::handleSystemThemeChange(w(), false);
    EXPECT_FALSE(w().pet.bubble);
    WorldRealWorld::handleSystemThemeChange(w(), true);
    ASSERT_TRUE(w().pet.bubble);
    EXPECT_TRUE(CannedPool::realWorldDarkModeEveningLines.contains(w().pet.bubble->text));
    free();
    WorldRealWorld::handleSystemThemeChange(w(), true);
    EXPECT_FALSE(w().pet.bubble);
}

TEST(RealWorldRoll, NeverRepeatsTheLastLineUnlessItIsTheOnlyOne) {
    WorldHarness h;
    World& w = h.world();
    w.personality.talkativeness = 1;
    const QDateTime at(QDate(2026, 1, 1), QTime(12, 0), Qt::LocalTime);
    QString last;
    for (int i = 0; i < 30; ++i) {
        w.pet.bubble.reset();
        w.pet.bubbleQueue.clear();
        ASSERT_TRUE(WorldRealWorld::realWorldRollAndFire(w, "k", {"a", "b"}, at, 5));
        EXPECT_NE(w.pet.bubble->text, last);
        last = w.pet.bubble->text;
    }
    w.pet.bubble.reset();
    EXPECT_TRUE(WorldRealWorld::realWorldRollAndFire(w, "solo", {"x"}, at, 5));
    w.pet.bubble.reset();
    EXPECT_TRUE(WorldRealWorld::realWorldRollAndFire(w, "solo", {"x"}, at, 5));
    EXPECT_EQ(w.pet.bubble->text, "x");
}
