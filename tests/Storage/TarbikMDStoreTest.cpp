#include <gtest/gtest.h>

#include <QDir>

#include "Platform/FileUtil.h"
#include "Storage/TarbikMDStore.h"
#include "support/FakeClock.h"
#include "support/TempHome.h"

namespace MD = TarbikMDStore;

TEST(TarbikMDStore, SectionsAndBulletsParseByTheirExactTitles) {
    const QString diary =
        "# Chi sono\nSono X.\n"
        " \t# Da evitare\t \n- uno\n*    due\n-\n-   \n## nota interna\n- tre\n#senza spazio\n- quattro\n"
        "# Da evitare\n- cinque\n# Altro\n- fuori\n";
    EXPECT_EQ(MD::parseAvoidList(diary), (QStringList{"uno", "due", "tre", "quattro", "cinque"}));
    EXPECT_TRUE(MD::parseAvoidList("#Da evitare\n- a\n# da evitare\n- b").isEmpty());
    EXPECT_TRUE(MD::parseDreams(diary).isEmpty());
    // A carriage return stays part of its line, so "# Da evitare\r" is not the title.
    EXPECT_TRUE(MD::parseAvoidList("# Da evitare\r\n- a").isEmpty());
}

TEST(TarbikMDStore, AddsAppendOnceAndKeepTheNewest) {
    const QString base = "# Chi sono\nSono X.";
    // A missing avoid section goes at the end; a case-only duplicate gives nothing.
    const auto withRule = MD::addAvoidRule("  niente emoji \n", base);
    ASSERT_TRUE(withRule);
    EXPECT_EQ(*withRule, "# Chi sono\nSono X.\n\n# Da evitare\n- niente emoji\n");
    EXPECT_FALSE(MD::addAvoidRule("NIENTE Emoji", *withRule));
    EXPECT_FALSE(MD::addAvoidRule(" \n ", *withRule));

    // Appending before the next title leaves two empty lines before it.
    EXPECT_EQ(*MD::addBullet("b", "# A", "# A\n- a\n\n# B\nx"), "# A\n- a\n- b\n\n\n# B\nx");

    // Dreams: the placeholder goes with the first dream, the oldest goes past the limit.
    QString diary = "# Cosa sogno\n(qui scriverò i miei desideri e sogni mentre nascono)";
    const auto noDuplicates = [](const QString&, const QStringList&, double) { return false; };
    diary = *MD::addDream("volare", diary, 8, noDuplicates);
    EXPECT_EQ(diary, "# Cosa sogno\n- volare\n");
    for (int i = 2; i <= 8; ++i) diary = *MD::addDream(QString("sogno %1").arg(i), diary, 8, noDuplicates);
    diary = *MD::addDream("ultimo", diary, 8, noDuplicates);
    const QStringList dreams = MD::parseDreams(diary);
    ASSERT_EQ(dreams.size(), 8);
    EXPECT_EQ(dreams.first(), "sogno 2");
    EXPECT_EQ(dreams.last(), "ultimo");
    double seenThreshold = 0;
    const auto nearOnes = [&](const QString&, const QStringList& lines, double t) {
        seenThreshold = t;
        return lines.size() == 8;
    };
    EXPECT_FALSE(MD::addDream("quasi uguale", diary, 8, nearOnes));
    EXPECT_EQ(seenThreshold, 0.7);

    // A missing relationship section goes at the very top; a missing moments section at the end.
    EXPECT_EQ(*MD::addRelationshipNote("ci diamo del tu", base, 8), "# Come ci trattiamo\n- ci diamo del tu\n\n" + base);
    EXPECT_EQ(*MD::addSpecialMoment("il primo file", base, 16), base + "\n\n# Momenti speciali\n- il primo file\n");
    EXPECT_EQ(*MD::addSpecialMoment("b", "# Momenti speciali\n* a\nnota\n# Fine", 16),
              "# Momenti speciali\n- a\n- b\n\n# Fine");
}

TEST(TarbikMDStore, RemoveAvoidRuleCountsOnlyNonEmptyBullets) {
    const QString diary = "# Da evitare\n- a\n- \n- b\n# Altro\n- c";
    EXPECT_EQ(*MD::removeAvoidRule(1, diary), "# Da evitare\n- a\n- \n# Altro\n- c");
    EXPECT_FALSE(MD::removeAvoidRule(2, diary));
    EXPECT_FALSE(MD::removeAvoidRule(-1, diary));
    EXPECT_FALSE(MD::removeAvoidRule(0, "# Altro\n- c"));
}

TEST(TarbikMDStore, DeltasRewriteFirstThenAdd) {
    const QString diary = "# Chi sono\nSono X.\n\n# Come parlo\nbreve\n\n# Cosa ho imparato\n- a";
    struct Case {
        QString delta;
        QString expected;
    };
    const Case cases[] = {
        {"nessun blocco qui", diary},
        {"## REWRITE: Come parlo\n[scrivi qui lo stile]", diary},
        {"## ADD: Da evitare\n- \"niente rime\"\n- [esempio]\ntesto ignorato\n##REWRITE:Come parlo\n  lento e calmo  \n",
         "# Chi sono\nSono X.\n\n# Come parlo\nlento e calmo\n\n# Cosa ho imparato\n- a\n\n# Da evitare\n- niente rime\n"},
        {"## ADD: Cosa ho imparato\n* b\n-   c", "# Chi sono\nSono X.\n\n# Come parlo\nbreve\n\n# Cosa ho imparato\n- a\n- b\n- c"},
        {"## ADD: cosa ho imparato\n- b", diary + "\n\n# cosa ho imparato\n- b\n"},
        {"## REWRITE: Cosa sogno\nvolare", "# Cosa sogno\nvolare\n\n" + diary},
    };
    for (const auto& c : cases) EXPECT_EQ(MD::applyDelta(c.delta, diary), c.expected) << c.delta.toStdString();

    const QString longBody(2500, 'x');
    const QString rewritten = MD::applyDelta("## REWRITE: Come parlo\n" + longBody, diary);
    EXPECT_TRUE(rewritten.contains("# Come parlo\n" + QString(2000, 'x') + "\n\n# Cosa ho imparato"));
}

class TarbikMDStoreFiles : public ::testing::Test {
protected:
    TempHome home;
    FakeClock clock{0, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC)};
    QByteArray diaryBytes() { return FileUtil::read(MD::url()).value_or("<missing>"); }
    QString name(const QString& path) { return QFileInfo(path).fileName(); }
};

TEST_F(TarbikMDStoreFiles, EverySaveBacksUpThePreviousFileAndFiveAreKept) {
    MD::save("v0", clock);
    EXPECT_FALSE(QDir(MD::backupsDir()).exists());
    EXPECT_TRUE(MD::backups().isEmpty());

    // A foreign file counts toward the five and goes once it is among the oldest.
    QDir().mkpath(MD::backupsDir());
    FileUtil::writeAtomically(MD::backupsDir() + "/appunti.txt", "mio");
    for (int i = 1; i <= 7; ++i) {
        clock.advance(1);
        MD::save(QString("v%1").arg(i), clock);
    }
    // Two saves in one second: one backup, holding the text between them.
    MD::save("v8", clock);

    const QStringList kept = MD::backups();
    ASSERT_EQ(kept.size(), 5);
    EXPECT_EQ(name(kept.first()), "tarbik.md.1700000007.bak");
    EXPECT_EQ(name(kept.last()), "tarbik.md.1700000003.bak");
    EXPECT_EQ(*FileUtil::read(kept.first()), "v7");
    EXPECT_EQ(*FileUtil::read(kept.last()), "v2");
    EXPECT_EQ(diaryBytes(), "v8");
}

TEST_F(TarbikMDStoreFiles, PruningGoesByTheTimeInTheNameNotTheFileDates) {
    QDir().mkpath(MD::backupsDir());
    // Written newest first, so any order by file dates would be the reverse of the right one.
    for (qint64 t : {1'600'000'009LL, 1'600'000'100LL, 1'600'000'008LL, 1'600'000'007LL, 1'600'000'006LL, 1'600'000'005LL})
        FileUtil::writeAtomically(MD::backupsDir() + QString("/tarbik.md.%1.bak").arg(t), QByteArray::number(t));
    MD::save("nuovo", clock);  // no diary yet: no backup, but the six are pruned to five
    MD::save("ancora", clock);
    QStringList names;
    for (const QString& p : MD::backups()) names << name(p);
    EXPECT_EQ(names, (QStringList{"tarbik.md.1700000000.bak", "tarbik.md.1600000100.bak", "tarbik.md.1600000009.bak",
                                  "tarbik.md.1600000008.bak", "tarbik.md.1600000007.bak"}));
}

TEST_F(TarbikMDStoreFiles, RestorePutsABackupBackAndKeepsTheCurrentOne) {
    MD::save("prima", clock);
    clock.advance(5);
    MD::save("dopo", clock);
    const QString backup = MD::backups().first();

    EXPECT_FALSE(MD::restoreBackup(MD::backupsDir() + "/tarbik.md.1.bak", clock));
    EXPECT_EQ(diaryBytes(), "dopo");

    clock.advance(5);
    EXPECT_TRUE(MD::restoreBackup(backup, clock));
    EXPECT_EQ(diaryBytes(), "prima");
    EXPECT_EQ(*FileUtil::read(MD::backups().first()), "dopo");
}

TEST_F(TarbikMDStoreFiles, TwoRestoresWithinOneSecondLoseNoVersion) {
    MD::save("a", clock);
    clock.advance(5);
    MD::save("b", clock);
    clock.advance(5);
    MD::save("c", clock);
    const QStringList before = MD::backups();  // "b", "a"
    clock.advance(5);
    ASSERT_TRUE(MD::restoreBackup(before[1], clock));  // "a" back; "c" kept
    ASSERT_TRUE(MD::restoreBackup(before[0], clock));  // same second: "b" back; "a" kept beside "c"
    EXPECT_EQ(diaryBytes(), "b");
    QList<QByteArray> kept;
    for (const QString& p : MD::backups()) kept << *FileUtil::read(p);
    EXPECT_EQ(kept, (QList<QByteArray>{"a", "c", "b", "a"}));
}

TEST_F(TarbikMDStoreFiles, ADiaryThatCannotBeReadIsMovedAsideNotOverwritten) {
    // A folder where the file should be: it exists, but cannot be read as a file.
    QDir().mkpath(MD::url());
    FileUtil::writeAtomically(MD::url() + "/dentro", "dati dell'utente");
    MD::save("nuovo", clock);
    EXPECT_EQ(diaryBytes(), "nuovo");
    const QString aside = MD::url() + ".corrupt-1700000000";
    EXPECT_EQ(FileUtil::read(aside + "/dentro"), QByteArray("dati dell'utente"));
}
