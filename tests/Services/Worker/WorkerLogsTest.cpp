/*
 * Writes real log files in temporary folders and reads them back from disk. The LiveLog tests
 * check how a long log is shortened and a short one left whole, the pruning test sets file times
 * by hand to decide which logs are old, and the last test checks permission bits under different
 * umasks.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "Services/Worker/CLIWorker.h"
#include "Services/Worker/LiveLog.h"
#include "Services/Worker/WorkerJobFolder.h"
#include "support/TempHome.h"

namespace {

// A file that cannot be opened reads as empty, which would satisfy an EXPECT_FALSE on its content,
// so such checks need a positive one beside them.
QByteArray workerLogsRead(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a void function and returns only from this helper; the calling test goes on.
void workerLogsTouch(const QString& path, const QDateTime& when) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.flush();  // a write after the time is set would move it to now
    f.setFileTime(when, QFileDevice::FileModificationTime);
}

}  // namespace

TEST(LiveLog, KeepsTheHeadAndTheTailOfATalkativeJobWithAMarkerBetween) {
    QTemporaryDir dir;
    const QString path = dir.filePath("job.log");
    {
        LiveLog log(path, 1000, 500);
        log.write("== WORKER inizio ==");
        for (int i = 0; i < 100'000; ++i) log.write(QStringLiteral("riga %1").arg(i));
        log.write("FINAL: fatto");
        log.close();
        // A write after close must leave no trace in the file.
        log.write("dopo la chiusura");
    }
    const QByteArray text = workerLogsRead(path);
    // 100,000 lines must fit in head plus tail, with 200 bytes of slack for the marker.
    EXPECT_LT(text.size(), 1000 + 500 + 200);
    EXPECT_TRUE(text.contains("] == WORKER inizio ==\n"));
    // The "] " that ends each line's prefix anchors the match, so "riga 10" or "riga 20" cannot
    // stand in for "riga 0".
    EXPECT_TRUE(text.contains("] riga 0\n"));
    EXPECT_TRUE(text.contains("… [log troppo lungo: omesse "));
    EXPECT_TRUE(text.contains("] riga 99999\n"));
    EXPECT_TRUE(text.endsWith("] FINAL: fatto\n"));
    EXPECT_FALSE(text.contains("dopo la chiusura"));
    // Head, marker and tail come in that order.
    EXPECT_LT(text.indexOf("riga 0\n"), text.indexOf("log troppo lungo"));
    EXPECT_LT(text.indexOf("log troppo lungo"), text.indexOf("riga 99999"));
}

TEST(LiveLog, AShortLogIsWrittenWholeWithoutAMarker) {
    QTemporaryDir dir;
    const QString path = dir.filePath("job.log");
    LiveLog log(path, 1000, 500);
    log.write("uno");
    log.write("due");
    log.close();
    const QByteArray text = workerLogsRead(path);
    // One line feed per write, and none from a marker.
    EXPECT_EQ(text.count('\n'), 2);
    EXPECT_FALSE(text.contains("…"));
}

TEST(WorkerLogs, PruningKeepsTheNewestAndTheStartingJobAndLeavesOtherFilesAlone) {
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    // job-0 is the newest and each next one is a minute older, down to job-7.
    for (int i = 0; i < 8; ++i) workerLogsTouch(dir.filePath(QStringLiteral("job-%1.log").arg(i)), now.addSecs(-60 * i));
    workerLogsTouch(dir.filePath("antico.log"), now.addDays(-40));
    workerLogsTouch(dir.filePath("appunti.txt"), now.addDays(-400));
    // A folder with a log's name must be neither counted nor removed.
    QDir().mkdir(dir.filePath("cartella.log"));
    // The job starting now holds the oldest time of all (its clock was off): it stays anyway.
    workerLogsTouch(dir.filePath("corrente.log"), now.addDays(-100));

    // There are ten log files and five may stay. corrente.log takes one of those places, leaving
    // four for job-0 to job-3, so job-4 to job-7 and antico.log go.
    EXPECT_EQ(CLIWorker::pruneLogs(dir.path(), dir.filePath("corrente.log"), 5, 30), 5);
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, (QStringList{"appunti.txt", "cartella.log", "corrente.log", "job-0.log", "job-1.log", "job-2.log",
                                 "job-3.log"}));
    // Nothing more to do the second time.
    EXPECT_EQ(CLIWorker::pruneLogs(dir.path(), dir.filePath("corrente.log"), 5, 30), 0);
}

// A job's log holds its prompt and recent chat lines: the log folder and each log are the user's
// alone from the moment they exist, whatever the umask.
TEST(WorkerLogs, TheLogFolderAndEachLogAreOwnerOnlyUnderAnyUmask) {
    // Mask 0 takes no bits away and 022 leaves reading open to group and others, so modes left to
    // the defaults would fail in both passes.
    for (const mode_t mask : {mode_t(0), mode_t(022)}) {
        SCOPED_TRACE(mask);
        TempHome home;
        // The umask belongs to the whole process. It is put back before the ASSERT checks below,
        // since a failing one returns at once and would leave the changed mask to later tests.
        const mode_t before = ::umask(mask);
        const WorkerJobFolder folder("scrivi una poesia sulle carote", std::nullopt, std::nullopt, {}, std::nullopt);
        // Claiming the path and opening the log both happen under the changed mask, because either
        // may create something on disk.
        const QString path = folder.claimLogPath("claude", true);
        {
            LiveLog log(path);
            log.write("UTENTE: \"la mia riga privata\"");
            log.close();
        }
        ::umask(before);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask 07777 drops the file type but keeps the setuid, setgid and sticky bits, so
        // those must be clear too.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_TRUE(workerLogsRead(path).contains("la mia riga privata"));
    }
}
