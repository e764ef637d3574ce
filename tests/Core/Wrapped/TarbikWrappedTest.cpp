#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "Core/Wrapped/TarbikWrapped.h"
#include "Storage/TarbikMDStore.h"
#include "support/WorldFakes.h"

namespace {
void wrappedWrite(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}  // namespace

TEST(TarbikWrapped, BulletsAndSectionLines) {
    const QString md = "# Chi sono\n\n  Un coniglio curioso.  \n# Cosa ho imparato\n- uno\n* due\n## sotto\n- tre\nprosa\n"
                       "# Cosa ho imparato e altro\n- no\n# Fine\n- quattro\n";
    EXPECT_EQ(TarbikWrapped::extractBullets(md, "# Cosa ho imparato"), QStringList({"uno", "due", "tre"}));
    EXPECT_TRUE(TarbikWrapped::extractBullets(md, "# Manca").isEmpty());
    EXPECT_EQ(TarbikWrapped::firstLineOfSection(md, "# Chi sono"), "Un coniglio curioso.");
    EXPECT_FALSE(TarbikWrapped::firstLineOfSection("# Chi sono\n# Altro\nx", "# Chi sono").has_value());
    EXPECT_EQ(TarbikWrapped::relationshipPhrase(2, 4), "ci ha fatto l'abitudine · un tempo più stretti");
    EXPECT_EQ(TarbikWrapped::relationshipPhrase(4, 4), "complice (non lo ammetterà)");
    EXPECT_EQ(TarbikWrapped::affinityTier(14.9), 0);
    EXPECT_EQ(TarbikWrapped::affinityTier(15), 1);
    EXPECT_EQ(TarbikWrapped::affinityTier(85), 4);
    EXPECT_EQ(TarbikWrapped::skinDisplayName("my_cool-SKIN"), "My Cool Skin");
    EXPECT_EQ(TarbikWrapped::skinDisplayName("nekarota"), "Nekarota 🥕");
    EXPECT_EQ(TarbikWrapped::realmDisplayName(13), "Drago II «Brace» 🐲");
    EXPECT_EQ(TarbikWrapped::realmDisplayName(40), "Regno 40");
}

TEST(TarbikWrapped, SnapshotOfAnEmptyLife) {
    WorldHarness h;
    World& w = h.world();
    w.memory = PetMemory{};
    w.tarbikMD.clear();
    w.pet.stats.dna.assign(17, 0.0);
    const QDateTime now = h.clock.wallNow();
    const WrappedSnapshot s = TarbikWrapped::snapshot(w, {}, now);
    EXPECT_EQ(s.chatTotal, 0);
    EXPECT_TRUE(s.learnedAboutUser.isEmpty());
    EXPECT_TRUE(s.chiSono.isEmpty());
    EXPECT_FALSE(s.chiSonoChanged);
    EXPECT_FALSE(s.comeParloChanged);
    EXPECT_EQ(s.backupCount, 0);
    EXPECT_FALSE(s.heroPNGBase64.has_value());
    EXPECT_EQ(s.dominantRealmName, "Bio 🌿");

    const QString page = TarbikWrapped::renderHTML(s, now);
    for (const char* card : {"01 — copertina", "02 — nato il", "03 — stadi", "04 — dieta", "05 — focus", "06 — evoluzioni",
                             "10 — chi sono oggi", "11 — il nostro rapporto", ">fine<"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(card))) << card;
    for (const char* card : {"07 — ", "08 — ", "09 — ", "12 — ", "13 — ", "14 — ", "15 — ", "16 — "})
        EXPECT_FALSE(page.contains(QString::fromUtf8(card))) << card;
    EXPECT_TRUE(page.contains(TarbikWrapped::tarbikSVG(200)));
    EXPECT_TRUE(page.contains(TarbikWrapped::tarbikSVG(140)));
    EXPECT_TRUE(page.contains("resta stronzo, ma cambia il sapore."));
    EXPECT_TRUE(page.contains("Ultima volta: mai."));
}

TEST(TarbikWrapped, SnapshotOfALivedLife) {
    WorldHarness h;
    World& w = h.world();
    const QDateTime now = h.clock.wallNow();
    w.memory = PetMemory{};
    for (int i = 0; i < 7; ++i) w.memory.chat.push_back({now, i % 2 == 0, QString("msg %1").arg(i), std::nullopt});
    for (int d : {0, 1, 1, 13, 14, -1}) w.memory.food.push_back({now.addDays(-d), "f.txt", "", true});
    for (int i = 0; i < 10; ++i) w.memory.milestones.push_back({now.addSecs(-90 * 60), QString("tappa %1").arg(i)});
    w.tarbikMD = "# Chi sono\nOggi sono io.\n# Come parlo\nCome sempre.\n# Cosa ho imparato\n- a\n- b\n- c\n- d\n- e\n- f\n";
    w.pet.stats.affinity = 20;
    w.pet.stats.affinityTierPeak = 3;
    w.pet.stats.dna.assign(17, 0.0);
    w.pet.stats.dna[4] = 0.5;
    w.pet.stats.dna[6] = 0.5;
    // Two backups: the oldest is the one whose name carries the earlier time, whatever the file dates.
    const QString dir = TarbikMDStore::backupsDir();
    // The older backup is written last, so its file date is the newer one.
    wrappedWrite(dir + "/tarbik.md.1750000000.bak", "# Chi sono\nOggi sono io.\n");
    wrappedWrite(dir + "/tarbik.md.1700000000.bak", "# Chi sono\nUn tempo ero altro.\n# Come parlo\nCome sempre.\n");
    {
        QFile older(dir + "/tarbik.md.1750000000.bak");
        ASSERT_TRUE(older.open(QIODevice::ReadWrite));
        older.setFileTime(QDateTime::fromSecsSinceEpoch(1600000000), QFileDevice::FileModificationTime);
    }
    const WrappedSnapshot s = TarbikWrapped::snapshot(w, {}, now);
    EXPECT_EQ(s.topRecentChats, QStringList({"msg 0", "msg 2", "msg 4", "msg 6"}));
    EXPECT_EQ(s.chatTotal, 7);
    EXPECT_EQ(s.learnedAboutUser.size(), 6);
    EXPECT_EQ(s.topRecentLearned, QStringList({"b", "c", "d", "e", "f"}));
    ASSERT_EQ(s.foodPerDay.size(), 3u);
    EXPECT_EQ(s.foodPerDay[1].count, 2);
    EXPECT_EQ(s.foodPerDay[2].day, now.toLocalTime().date().toString("MM-dd"));
    ASSERT_EQ(s.milestoneLines.size(), 8);
    EXPECT_EQ(s.milestoneLines[0], "1h fa: tappa 2");
    EXPECT_EQ(s.backupCount, 2);
    EXPECT_EQ(s.oldestBackupAt, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    EXPECT_TRUE(s.chiSonoChanged);
    EXPECT_FALSE(s.comeParloChanged);
    EXPECT_EQ(s.dominantRealmName, "Stellare ✨");
    h.home.defaults().setInt("pet.forcedRealm", 5);
    EXPECT_EQ(TarbikWrapped::snapshot(w, {}, now).dominantRealmName, "Antico 🏺");
    EXPECT_EQ(s.relationshipPhrase, "ti tollera · un tempo più stretti");

    const QString page = TarbikWrapped::renderHTML(s, now);
    EXPECT_TRUE(page.contains("un tempo eravate più stretti (Confidenziale)"));
    EXPECT_TRUE(page.contains("<div class=\"bar-fill\" style=\"height: 180px;\">"));
    EXPECT_TRUE(page.contains("<div class=\"bar-fill\" style=\"height: 90px;\">"));
    EXPECT_TRUE(page.contains("12 — da → a"));
    EXPECT_TRUE(page.contains("<li class=\"teal\">1h fa: tappa 2</li>"));
}

TEST(TarbikWrapped, HostileTextIsEscapedEverywhere) {
    WrappedSnapshot s;
    s.petName = "<b>Bun & 'co'</b>";
    s.chiSono = "</script><script>alert(1)</script>";
    s.dreams = {"<img src=x onerror=alert(1)>"};
    s.relationshipNotes = {"\"quoted\""};
    s.skinPNGBase64 = "AAAA\"><script>";  // not Base64: never written into the page
    s.skinName = "<i>skin</i>";
    s.dominantRealmName = "Bio 🌿";
    s.stageIndex = 6;
    s.stageName = "angelo";
    const QString page = TarbikWrapped::renderHTML(s, QDateTime::currentDateTimeUtc());
    EXPECT_TRUE(page.contains("<title>Tarbik Wrapped — &lt;b&gt;Bun &amp; &#39;co&#39;&lt;/b&gt;</title>"));
    EXPECT_FALSE(page.contains("<script>alert"));
    EXPECT_FALSE(page.contains("<img src=x"));
    EXPECT_FALSE(page.contains("AAAA\""));
    EXPECT_TRUE(page.contains("&quot;quoted&quot;"));
    EXPECT_TRUE(page.contains("&lt;i&gt;skin&lt;/i&gt;"));
    EXPECT_EQ(page.count("<script>"), 1);
    EXPECT_EQ(page.count("class=\"chip reached\""), 6);
    EXPECT_TRUE(page.contains("<span class=\"chip active\">angelo</span>"));
    EXPECT_TRUE(page.contains(" — stadio 7 di 7"));
}
