/*
 * Checks the status line and the diary backups menu against a harness world. The first test
 * compares the text and then closes the voice's gates one at a time. The second saves diaries on a
 * fake clock, fills a real menu from the backups and triggers its entries, so each choice goes
 * through the handlers to the diary file and the pet's bubble.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "App/DiaryBackupsMenu.h"
#include "App/PersonalityHandlers.h"
#include "App/StatusLine.h"
#include "Platform/FileUtil.h"
#include "Storage/TarbikMDStore.h"
#include "support/FakeClock.h"
#include "support/ScriptedPrompts.h"
#include "support/WorldFakes.h"

namespace MD = TarbikMDStore;

TEST(StatusLine, ShowsTheWholeNumbersAndSpeaksOnlyWhenTheVoiceMay) {
    WorldHarness h;
    World& w = h.world();
    w.pet.bubble.reset();
    w.pet.bubbleQueue.clear();
    // The fractions are cut, not rounded: 41.9 shows as 41 and 99.99 as 99. An age of 119 shows as
    // 1m, since only whole minutes count.
    w.pet.stats.hunger = 41.9;
    w.pet.stats.happiness = 70.2;
    w.pet.stats.energy = 99.99;
    w.pet.stats.age = 119;
    w.pet.stats.xp = 12;
    w.pet.stats.filesEaten = 3;
    const QString line = "fame 41 • felicità 70 • energia 99 • età 1m • xp 12 • mangiati 3";
    EXPECT_EQ(StatusLine::text(w.pet.stats), line);

    h.voice->on = false;
    StatusLine::show(w);
    ASSERT_TRUE(w.pet.bubble);
    EXPECT_EQ(w.pet.bubble->text, line);
    EXPECT_DOUBLE_EQ(w.pet.bubble->duration, 4.0);
    EXPECT_FALSE(w.pet.bubble->isSpontaneous);
    EXPECT_TRUE(h.voice->spoken.isEmpty());

    // The voice is on from here, so suppression and then a busy voice are each the only thing
    // keeping it silent. The single spoken line at the end also shows that the silent calls were
    // dropped, not held for later.
    h.voice->on = true;
    h.voice->suppress = [] { return true; };
    StatusLine::show(w);
    EXPECT_TRUE(h.voice->spoken.isEmpty());
    h.voice->suppress = nullptr;
    h.voice->busy = true;
    StatusLine::show(w);
    EXPECT_TRUE(h.voice->spoken.isEmpty());
    h.voice->busy = false;
    StatusLine::show(w);
    EXPECT_EQ(h.voice->spoken, QStringList{line});
}

TEST(DiaryBackupsMenu, ListsTheRealBackupsAndRestoresTheChosenOneKeepingTheCurrent) {
    WorldHarness h;
    World& w = h.world();
    // A fixed start makes the backup times, and so the menu titles, predictable.
    FakeClock clock(0, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
    PersonalityHandlers handlers(w, std::make_shared<ScriptedPrompts>(), {});

    QMenu menu;
    DiaryBackupsMenu::fill(menu, MD::backups(), [&](const QString& p) { handlers.restoreBackup(p); });
    // An empty list still gives one entry, a disabled notice that cannot be triggered.
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions()[0]->text(), "nessun backup del diario");
    EXPECT_FALSE(menu.actions()[0]->isEnabled());

    // Each save first backs up the text it replaces, stamped with the time of the save. The backup
    // at ...060 therefore holds "# uno", the one at ...120 holds "# due", and "# tre" is the
    // current diary.
    for (const char* text : {"# uno", "# due", "# tre"}) {
        MD::save(QString::fromUtf8(text), clock);
        clock.advance(60);
    }
    QDir().mkpath(MD::backupsDir());
    FileUtil::writeAtomically(MD::backupsDir() + "/appunti.txt", "non è un backup");
    // Filling the same menu again replaces its entries: the notice is gone from the titles below.
    DiaryBackupsMenu::fill(menu, MD::backups(), [&](const QString& p) { handlers.restoreBackup(p); });
    QStringList titles;
    for (QAction* a : menu.actions()) titles << a->text();
    // Titles are in local time, so the expected ones are built in the zone of the machine running
    // the test.
    const auto at = [](qint64 secs) {
        return "📔 " + QDateTime::fromSecsSinceEpoch(secs).toLocalTime().toString("dd/MM/yyyy HH:mm:ss");
    };
    // Newest first (the first holds the diary the new world wrote); the foreign entry counts as the
    // oldest and shows its name.
    EXPECT_EQ(titles, (QStringList{at(1'700'000'120), at(1'700'000'060), at(1'700'000'000), "appunti.txt"}));

    w.pet.bubble.reset();
    w.pet.bubbleQueue.clear();
    menu.actions()[1]->trigger();  // the diary as it was before the second save
    EXPECT_EQ(FileUtil::read(MD::url()), QByteArray("# uno"));
    EXPECT_EQ(w.tarbikMD, "# uno");
    ASSERT_TRUE(w.pet.bubble);
    EXPECT_EQ(w.pet.bubble->text, "ripristinata versione precedente del diario");
    // What the diary held before the restore is the newest backup.
    EXPECT_EQ(FileUtil::read(MD::backups().first()), QByteArray("# tre"));

    // A backup that vanished after the menu was built is reported, and the diary stays.
    QFile::remove(menu.actions()[0]->data().toString());
    w.pet.bubble.reset();
    menu.actions()[0]->trigger();
    EXPECT_EQ(FileUtil::read(MD::url()), QByteArray("# uno"));
    ASSERT_TRUE(w.pet.bubble);
    EXPECT_EQ(w.pet.bubble->text, "non riesco a ripristinare quel backup");
}
