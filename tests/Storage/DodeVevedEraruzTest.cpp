/*
 * Checks a line log that keeps one file per local day, under a FakeClock and a temporary home.
 * What event() logs is sure to be on disk only after drain(), so the tests drain before they look
 * at the folder. Between events they move the clock or change the enabled default, then compare
 * the resulting files.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "Platform/FileUtil.h"
#include "Storage/DodeVevedEraruz.h"
#include "support/FakeClock.h"
#include "support/TempHome.h"

namespace {

QDateTime local(int h, int m, int s, int ms, int day = 1) {
    return QDateTime(QDate(2024, 5, day), QTime(h, m, s, ms), Qt::LocalTime);
}

QString readText(const QString& path) { return QString::fromUtf8(FileUtil::read(path).value_or(QByteArray())); }

}  // namespace

TEST(DodeVevedEraruz, LinesGoToTheFileOfTheDayTheyWereLoggedOn) {
    TempHome home;
    FakeClock clock(0, local(23, 59, 59, 999));
    const QString dir = home.path() + "/zero-logs";
    DodeVevedEraruz log(dir, clock);

    log.event("mouse-chase", "start");
    // One millisecond later, but the next day. The first line must keep 23:59:59.999 and its own
    // file even if it is still queued when the clock moves.
    clock.setWall(local(0, 0, 0, 0, 2));
    log.event("laser", "riga uno\nriga due");
    log.event("laser", "stop");
    log.drain();

    EXPECT_EQ(readText(dir + "/zero-2024-05-01.log"), "[23:59:59.999] [mouse-chase] start\n");
    EXPECT_EQ(readText(dir + "/zero-2024-05-02.log"),
              "[00:00:00.000] [laser] riga uno\nriga due\n[00:00:00.000] [laser] stop\n");
}

TEST(DodeVevedEraruz, SwitchedOffWritesNothingAndClearAllEmptiesTheFolder) {
    TempHome home;
    FakeClock clock(0, local(9, 0, 0, 0));
    const QString dir = home.path() + "/zero-logs";
    DodeVevedEraruz log(dir, clock);

    home.defaults().setBool("DodeVevedEraruz.enabled", false);
    log.event("dream", "x");
    log.drain();
    EXPECT_TRUE(QDir(dir).isEmpty());

    home.defaults().setString("DodeVevedEraruz.enabled", "no");  // not a Boolean: stays on
    log.event("dream", "x");
    log.drain();
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 1);

    // clearAll() has to remove subfolders as well as log files, yet keep the folder itself.
    QDir(dir).mkdir("stray");
    log.clearAll();
    EXPECT_TRUE(QDir(dir).exists());
    EXPECT_TRUE(QDir(dir).isEmpty());
}

TEST(DodeVevedEraruz, AMissingFolderLosesTheLineWithoutComplaint) {
    TempHome home;
    FakeClock clock(0, local(9, 0, 0, 0));
    const QString dir = home.path() + "/zero-logs";
    DodeVevedEraruz log(dir, clock);
    QDir(dir).removeRecursively();
    // A regular file now holds the folder's path, so no log file can be created under it.
    ASSERT_TRUE(FileUtil::writeAtomically(dir, "a file where the folder was"));
    log.event("dream", "lost");
    log.drain();
    EXPECT_EQ(readText(dir), "a file where the folder was");
}
