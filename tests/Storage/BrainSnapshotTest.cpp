/*
 * Runs BrainSnapshot on real files and a SQLite memory store under a temporary home. The tests
 * create backups, read their manifests and the listing, then change the live files and restore,
 * checking both the disk and the objects that hold the same data in memory. The fixture gives each
 * test its own home and store, but CannedGrowthStore::shared() and the restored handler live
 * outside it, so the tests that use them tidy up themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <nlohmann/json.hpp>

#include "Brain/ZeroBrain/CannedGrowthStore.h"
#include "Platform/Paths.h"
#include "Storage/BrainSnapshot.h"
#include "Storage/VectorMemoryStore.h"
#include "support/EmbeddingFixtures.h"
#include "support/TempHome.h"

namespace {

void brainWrite(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray brainRead(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The false argument turns exceptions off: a missing or broken manifest gives a discarded value
// instead of throwing from the parser.
nlohmann::json brainManifest(const QString& folder) {
    return nlohmann::json::parse(brainRead(folder + "/manifest.json").toStdString(), nullptr, false);
}

// Member order matters: home is built first because the store's initializer uses its defaults, and
// it is destroyed last, after the store has gone.
struct BrainSnapshotFixture : ::testing::Test {
    TempHome home;
    VectorMemoryStore store{Paths::dataFile("vector-memory.sqlite"), &home.defaults()};
    // Ten minutes back, so a memory stored a few seconds after it is still in the past.
    const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(-600);

    // Fills the three things a full backup holds here: two files and one row in the database.
    // Tests count on that single row when they check countTotal after a restore.
    void liveBrain() {
        brainWrite(Paths::dataFile("tarbik.md"), "# Chi sono\nun coniglio\n");
        brainWrite(Paths::dataFile("personality.json"), R"({"name":"Tarbik"})");
        ASSERT_TRUE(store.store("una memoria da custodire", "user_chat", when, fixtureAxis(), Embeddings::EmbeddingModel::gemini,
                                QStringLiteral("user")));
    }
};

}  // namespace

TEST_F(BrainSnapshotFixture, BackupListsWhatItCopied) {
    EmbeddingLogCapture log;
    // Only personality.json is written, so tarbik.md is absent. The backup must still succeed and
    // log the gap once.
    brainWrite(Paths::dataFile("personality.json"), "{}");
    ASSERT_TRUE(store.isOpen());  // the store makes the database on first use
    const auto first = BrainSnapshot::create("manual", &store);
    ASSERT_TRUE(first);
    EXPECT_EQ(EmbeddingLogCapture::countStarting("BrainSnapshot.create: required file tarbik.md missing"), 1);
    // The database exists (the store made it), so it is copied too.
    EXPECT_EQ(brainManifest(*first)["files"], nlohmann::json::array({"vector-memory.sqlite", "personality.json"}));
    EXPECT_EQ(brainManifest(*first)["reason"], "manual");
    // Sizes are in bytes: "{}" is 2.
    EXPECT_EQ(brainManifest(*first)["sizes"]["personality.json"], 2);
    // The copies of the memory are as private as the folder they come from.
    for (const QString& dir : {BrainSnapshot::backupsDir(), *first})
        EXPECT_EQ(QFileInfo(dir).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser)
            << dir.toStdString();

    // Adds the missing tarbik.md, which takes the next backup from two files to three.
    liveBrain();
    const auto second = BrainSnapshot::create("auto-pre-retrieval", &store);
    ASSERT_TRUE(second);
    EXPECT_NE(*first, *second) << "two backups in one second get two folders";
    EXPECT_EQ(brainManifest(*second)["files"].size(), 3u);
    const auto listed = BrainSnapshot::list();
    ASSERT_EQ(listed.size(), 2u);
    // The newest backup comes first, even when both were made within the same second.
    EXPECT_EQ(listed[0].url, *second);
    EXPECT_EQ(listed[0].reason, "auto-pre-retrieval");
    EXPECT_EQ(listed[0].fileCount, 3);
}

TEST_F(BrainSnapshotFixture, KeepsTheNewestTenOfItsOwnFolders) {
    const QString dir = BrainSnapshot::backupsDir();
    // Adding 10 keeps the day at two digits, from 10 to 19, so the names sort by date.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/2020-01-%1_10-00-00").arg(i + 10)));
    // A folder whose name is not a timestamp takes none of the ten places and must survive the
    // pruning.
    ASSERT_TRUE(QDir().mkpath(dir + "/le mie cose"));
    brainWrite(dir + "/le mie cose/nota.txt", "da non perdere");
    brainWrite(Paths::dataFile("personality.json"), "{}");
    // This backup is the eleventh timestamped folder, so exactly one goes: the 10th of January,
    // while the 11th stays.
    ASSERT_TRUE(BrainSnapshot::create("manual", &store));
    EXPECT_FALSE(QDir(dir + "/2020-01-10_10-00-00").exists());
    EXPECT_TRUE(QDir(dir + "/2020-01-11_10-00-00").exists());
    EXPECT_TRUE(QFile::exists(dir + "/le mie cose/nota.txt"));
    const auto listed = BrainSnapshot::list();
    const auto foreign = std::find_if(listed.begin(), listed.end(), [](const auto& e) { return e.timestamp == "le mie cose"; });
    // Stops the test before the iterator is dereferenced if the folder was not listed.
    ASSERT_NE(foreign, listed.end());
    // Without a manifest the reason shows as "?" and the count as 0, although the folder does hold
    // a file.
    EXPECT_EQ(foreign->reason, "?");
    EXPECT_EQ(foreign->fileCount, 0);
}

TEST_F(BrainSnapshotFixture, RestoreRoundTripReloadsAndKeepsLiveFilesOnFailure) {
    liveBrain();
    const auto backup = BrainSnapshot::create("manual", &store);
    ASSERT_TRUE(backup);

    brainWrite(Paths::dataFile("tarbik.md"), "# Chi sono\ncambiato\n");
    // The live store now has two memories and the backup one, so a total of 1 after the restore
    // shows that the open store reads the restored database.
    ASSERT_TRUE(store.store("una memoria successiva", "user_chat", when.addSecs(5), fixtureAxis(),
                            Embeddings::EmbeddingModel::gemini, QStringLiteral("user")));
    QStringList reported;
    BrainSnapshot::setRestoredHandler([&](const QStringList& restored) { reported = restored; });
    EXPECT_TRUE(BrainSnapshot::restore(*backup, &store));
    // The handler refers to the local variable reported. Clearing it keeps later restores from
    // calling into a variable that no longer exists, and from changing the list checked below.
    BrainSnapshot::setRestoredHandler({});
    EXPECT_EQ(brainRead(Paths::dataFile("tarbik.md")), "# Chi sono\nun coniglio\n");
    EXPECT_EQ(store.countTotal(), 1);
    EXPECT_TRUE(reported.contains("tarbik.md"));
    EXPECT_TRUE(reported.contains("vector-memory.sqlite"));

    // A backup whose database is not one: the live memory stays, the other files come back.
    brainWrite(*backup + "/vector-memory.sqlite", "rotto");
    brainWrite(Paths::dataFile("tarbik.md"), "# Chi sono\ncambiato ancora\n");
    // The result is still true because the other files could be restored. The total stays 1 since
    // the live database was not replaced by the five bytes of "rotto".
    EXPECT_TRUE(BrainSnapshot::restore(*backup, &store));
    EXPECT_EQ(store.countTotal(), 1);
    EXPECT_EQ(brainRead(Paths::dataFile("tarbik.md")), "# Chi sono\nun coniglio\n");

    const QString empty = BrainSnapshot::backupsDir() + "/2021-01-01_00-00-00";
    ASSERT_TRUE(QDir().mkpath(empty));
    // A backup with nothing in it and a folder that does not exist both return false, and the live
    // tarbik.md is left as it was.
    EXPECT_FALSE(BrainSnapshot::restore(empty, &store));
    EXPECT_FALSE(BrainSnapshot::restore(home.path() + "/nessuna", &store));
    EXPECT_EQ(brainRead(Paths::dataFile("tarbik.md")), "# Chi sono\nun coniglio\n");
}

TEST_F(BrainSnapshotFixture, RestoredGrownLinesAreNotOverwrittenByTheNextSave) {
    liveBrain();
    const QString grownFile = Paths::dataFile("canned-growth.json");
    brainWrite(grownFile, R"({"desire": ["vorrei una carota croccante"]})");
    CannedGrowthStore& grown = CannedGrowthStore::shared();
    // The shared store may still hold lines from elsewhere in the process, so it is loaded from
    // this test's file first.
    grown.reload(grownFile);
    const auto backup = BrainSnapshot::create("manual", &store);
    ASSERT_TRUE(backup);

    // This line comes after the backup, so it exists only in the live table and must vanish with
    // the restore.
    ASSERT_TRUE(grown.add(SpontaneousKind::desire, "sogno un prato pieno di trifoglio"));
    ASSERT_TRUE(BrainSnapshot::restore(*backup, &store));
    // The test does not call reload again: the restore itself must have refreshed the table in
    // memory.
    EXPECT_EQ(grown.lines(SpontaneousKind::desire), QStringList{"vorrei una carota croccante"});

    // The next grown line joins the restored table instead of writing the pre-restore one back.
    ASSERT_TRUE(grown.add(SpontaneousKind::desire, "mi piacerebbe dormire al sole tutto il giorno"));
    // The file is read straight after add, which therefore has to save before it returns.
    const QByteArray onDisk = brainRead(grownFile);
    EXPECT_TRUE(onDisk.contains("carota croccante"));
    EXPECT_TRUE(onDisk.contains("dormire al sole"));
    // If the old table had survived in memory, this save would have brought the clover line back
    // to disk.
    EXPECT_FALSE(onDisk.contains("trifoglio"));
    // The shared store outlives the test, and its lines would otherwise reach later tests in the
    // same process.
    grown.wipe();
}
