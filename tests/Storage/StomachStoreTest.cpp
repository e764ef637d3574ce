/*
 * Runs StomachStore against a throwaway trash folder and a clock the tests move by hand. A refresh
 * lists the trash, updates the JSON record at url and returns the number of entries; promptSnippet
 * turns those entries into one line of Italian text. The tests cover what gets recorded, when a
 * listing is skipped or retried, and how record and line are bounded.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "Platform/FileUtil.h"
#include "Storage/StomachStore.h"
#include "support/FakeClock.h"
#include "support/TempHome.h"

namespace {

// home must stay declared before trash and url, because members are initialised in declaration
// order and both paths are built from it.
class StomachStoreTest : public ::testing::Test {
protected:
    TempHome home;
    FakeClock clock{0, QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC)};
    QString trash = home.path() + "/data/Trash/files";
    QString url = home.path() + "/data/Gorvantile/stomaco.json";

    void throwAway(const QString& name) {
        QDir().mkpath(trash);
        FileUtil::writeAtomically(trash + "/" + name, "x");
    }
    // The folder is recreated so that the store sees an empty trash rather than a missing one.
    void emptyTrash() { QDir(trash).removeRecursively(); QDir().mkpath(trash); }
};

}  // namespace

TEST_F(StomachStoreTest, RefreshRecordsTheTrashAndSummarisesIt) {
    throwAway("a.pdf");
    throwAway("b.PDF");
    throwAway("notes");
    throwAway(".nascosto");
    StomachStore store(url, trash, clock);
    // Four files were thrown away but three count: the dot file is left out.
    EXPECT_EQ(store.refresh(false), 3);
    const auto entries = store.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].ext, "pdf");
    EXPECT_EQ(entries[2].ext, "");
    for (const auto& e : entries) EXPECT_EQ(e.observedAt, clock.wallNow());
    const QString line = *store.promptSnippet();
    // The extension count ignores case, so a.pdf and b.PDF give .pdf×2, and notes adds to the
    // total only. The pattern accepts the recent names in any order.
    EXPECT_TRUE(QRegularExpression(R"(^Nello stomaco: 3 file \(\.pdf×2\)\. Recenti: [a-zA-Z., ]+\.$)").match(line).hasMatch())
        << line.toStdString();
    for (const char* n : {"a.pdf", "b.PDF", "notes"}) EXPECT_TRUE(line.contains(n));

    // The record survives a restart, pretty-printed with sorted keys.
    const QString file = QString::fromUtf8(*FileUtil::read(url));
    EXPECT_TRUE(file.contains("\"ext\": \"pdf\",\n    \"filename\": \"a.pdf\",\n    \"observedAt\": \"2024-05-01T09:00:00Z\""))
        << file.toStdString();
    // A second store on the same path has the entries without a refresh, so they come from disk.
    EXPECT_EQ(StomachStore(url, trash, clock).entries(), entries);
}

TEST_F(StomachStoreTest, RefreshIsThrottledUnlessForcedAndFollowsTheTrash) {
    throwAway("a.txt");
    StomachStore store(url, trash, clock);
    EXPECT_EQ(store.refresh(false), 1);
    const QDateTime first = clock.wallNow();

    throwAway("b.txt");
    clock.advance(10);
    EXPECT_EQ(store.refresh(false), 1);  // not listed again yet
    EXPECT_EQ(store.refresh(true), 2);
    // The clock has moved by 10 since the first sighting, so a fresh stamp would differ.
    EXPECT_EQ(store.entries()[0].observedAt, first);  // still there: keeps its first sighting

    emptyTrash();
    EXPECT_EQ(store.refresh(true), 0);
    EXPECT_EQ(FileUtil::read(url), QByteArray("[]"));
    EXPECT_FALSE(store.promptSnippet());

    throwAway("c.txt");
    store.wipe();
    EXPECT_FALSE(QFileInfo::exists(url));
    // The clock has not moved since the forced refresh that found nothing, so a throttled call
    // would return 0 here.
    EXPECT_EQ(store.refresh(false), 1);  // a wipe makes the next refresh list at once
}

TEST_F(StomachStoreTest, AnUnreadableTrashChangesNothingAndIsRetried) {
    FileUtil::writeAtomically(url, R"([{"filename":"vecchio.doc","ext":"doc","observedAt":"2024-04-01T08:00:00Z"}])");
    // A regular file where the folder should be makes the listing fail, and the old entry must
    // survive it.
    FileUtil::writeAtomically(trash, "not a folder");
    StomachStore store(url, trash, clock);
    EXPECT_EQ(store.refresh(false), 1);
    QFile::remove(trash);
    throwAway("nuovo.doc");
    EXPECT_EQ(store.refresh(false), 1);  // the failed listing did not count as a refresh
    // Both refreshes return 1, so only the name shows that the second one really listed the trash.
    EXPECT_EQ(store.entries()[0].filename, "nuovo.doc");
}

TEST_F(StomachStoreTest, TheRecordIsBoundedAndTheLineCut) {
    for (int i = 0; i < 60; ++i) throwAway(QString("file-%1-con-un-nome-piuttosto-lungo.txt").arg(i, 2, 10, QChar('0')));
    StomachStore store(url, trash, clock);
    EXPECT_EQ(store.refresh(false), 50);
    const QString line = *store.promptSnippet();
    // The ellipsis is one UTF-16 unit, which leaves 320 units of text before it.
    EXPECT_EQ(line.size(), 321);
    EXPECT_TRUE(line.endsWith("…"));

    // A corrupt record loads as empty and is replaced by the next refresh.
    FileUtil::writeAtomically(url, R"([{"filename":"x"}])");
    // The entry lacks ext and observedAt, and the record then loads as no entries at all.
    StomachStore fresh(url, trash, clock);
    EXPECT_TRUE(fresh.entries().empty());

    StomachStore noExt(home.path() + "/other.json", home.path() + "/noext", clock);
    // README is a folder, yet it counts as one of the two files. With no extensions present, the
    // bracketed breakdown disappears from the line.
    QDir().mkpath(home.path() + "/noext/README");
    FileUtil::writeAtomically(home.path() + "/noext/Makefile", "x");
    noExt.refresh(true);
    EXPECT_TRUE(noExt.promptSnippet()->startsWith("Nello stomaco: 2 file. Recenti: "));
}
