/*
 * Checks the link between the pet's personality settings and its Markdown diary, in both
 * directions. The text functions that rewrite sections and swap names are tested on plain strings
 * first. The world tests then let a scripted model answer a sync, with or without a delay, and
 * look at the settings, the diary, the update counters and the files on disk. A sync may be
 * refused, may be running already, or may be overtaken by a reset, and each case must leave the
 * pet consistent.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "Core/Evolution/DiaryText.h"
#include "Platform/Paths.h"
#include "Storage/PersonalityStore.h"
#include "Storage/TarbikMDStore.h"
#include "support/ScriptedRouter.h"
#include "support/WorldFakes.h"

namespace {

// A world whose router gives one scripted model for its requests. Router and saved stats are wired
// in the constructor, before world() can build anything, while replies and delays may be set on
// the model later, up to the moment a sync starts.
struct SyncHarness {
    WorldHarness h;
    std::shared_ptr<ScriptedRouter> router = std::make_shared<ScriptedRouter>();
    std::shared_ptr<FakeLLMBackend> model = std::make_shared<FakeLLMBackend>(QStringLiteral("modello finto"));
    SyncHarness() {
        router->backendForAll = model;
        h.router = router;
        h.stats->saved = PetStats(h.clock.wallNow());
    }
    World& world() { return h.world(); }
};

// A well-formed answer with its four labels. It uses a different name inside the personality text,
// and a talkativeness other than the 0.70 the pet starts with, so that what the sync takes over
// can be told from what it leaves alone.
const char* const kCleanAnswer =
    "PERSONALITY: Sono Tarbo, curioso e affettuoso.\nSTYLE: Parlo con calore.\nINTERESTS: gatti, musica, pioggia, libri, "
    "caffè\nTALKATIVENESS: 0.75";

}  // namespace

TEST(DiaryText, RewriteKeepsOtherSectionsAndPutsMissingOnesOnTop) {
    // The heading to replace is indented and ends in a tab, and must still be recognised; it comes
    // out in its plain form. The other missing section has no place of its own and therefore goes
    // to the top.
    const QString diary = QStringLiteral("# Cosa ho imparato\n- ama il tè\n\n  # Chi sono\t\nvecchio\naltro\n# Cosa sogno\n- volare");
    EXPECT_EQ(DiaryText::rewriteStyleSections(diary, "Sono X. nuovo", "stile"),
              "# Come parlo\nstile\n\n# Cosa ho imparato\n- ama il tè\n\n# Chi sono\nSono X. nuovo\n\n# Cosa sogno\n- volare");
    // A last section loses everything after its heading but the new line.
    EXPECT_EQ(DiaryText::rewriteStyleSections("# Chi sono\na\n# Come parlo\nb\nc\n", "W", "H"),
              "# Chi sono\nW\n\n# Come parlo\nH");
    // An empty section and an absent one give the same answer, an empty string, so a caller can't
    // tell them apart by the result.
    EXPECT_EQ(DiaryText::sectionBody("# Chi sono\n\n# Altro\nx", "# Chi sono"), "");
    EXPECT_EQ(DiaryText::sectionBody("# Altro\nx", "# Chi sono"), "");
}

TEST(DiaryText, RenameReplacesWholeWordsAndInsertsTheNameLiterally) {
    const QString diary = QStringLiteral("# Chi sono\nSono Bruno. bruno e TARBIK giocano; Brunone resta.");
    // The old name and Tarbik are both replaced, in any letter case, but a longer word that merely
    // begins with the name stays.
    EXPECT_EQ(DiaryText::renamed(diary, "Bruno", "Zed"), "# Chi sono\nSono Zed. Zed e Zed giocano; Brunone resta.");
    // "$1" and "\1" are text, not references to a match.
    EXPECT_EQ(DiaryText::renamed("Sono Tarbik.", "", "Cash$1\\0"), "Sono Cash$1\\0.");
    // A blank new name would wipe the pet's name from the text, so nothing is changed.
    EXPECT_EQ(DiaryText::renamed("Sono Tarbik.", "", "  "), "Sono Tarbik.");
}

TEST(WorldPersonality, RenameAndRewriteCountOnlyRealChanges) {
    WorldHarness h;
    h.stats->saved = PetStats(h.clock.wallNow());
    World& w = h.world();
    w.pet.bubble.reset();  // the start-up greeting
    w.pet.bubbleQueue.clear();
    // The diary was just generated from this personality, so the rewrite yields the same text: the
    // pet says so in bubble and chat, and the counter stays at 0.
    w.rewriteDiaryStyleFromPersonality(true);
    EXPECT_EQ(w.pet.bubble->text, QStringLiteral("il mio diario è già allineato alla personalità"));
    EXPECT_EQ(w.pet.stats.tarbikMDUpdates, 0);
    EXPECT_EQ(w.memory.chat.back().text, QStringLiteral("il mio diario è già allineato alla personalità"));

    w.renameInDiary("Tarbik", "tarbik");  // only the letter case: nothing to do
    EXPECT_EQ(w.pet.stats.tarbikMDUpdates, 0);
    w.renameInDiary("Tarbik", "Pippo");
    EXPECT_EQ(w.pet.stats.tarbikMDUpdates, 1);
    EXPECT_TRUE(w.tarbikMD.contains("Sono Pippo."));
    // The stored diary must match the one in memory, or the next start would bring the old name
    // back.
    EXPECT_EQ(TarbikMDStore::loadOrCreate(w.personality), w.tarbikMD);
}

TEST(WorldPersonality, ASyncInstallsTheAnswerAndRewritesTheDiary) {
    SyncHarness s;
    World& w = s.world();
    s.model->replies.push_back(QString::fromUtf8(kCleanAnswer));
    // The model has no delay set, so the results can be read as soon as this call returns.
    w.syncPersonalityFromDiary();
    EXPECT_EQ(w.personality.personality, "Sono Tarbo, curioso e affettuoso.");
    // The name in the answer's prose does not rename the pet.
    EXPECT_EQ(w.personality.name, "Tarbik");
    EXPECT_DOUBLE_EQ(w.personality.talkativeness, 0.75);
    EXPECT_EQ(PersonalityStore::load(), w.personality);
    EXPECT_EQ(w.pet.stats.personalityJSONSyncs, 1);
    EXPECT_EQ(World::diarySectionBody(w.tarbikMD, "# Come parlo"), "Parlo con calore.");
    EXPECT_TRUE(s.model->prompts.front().startsWith("Tu sei Tarbik, un piccolo essere virtuale"));
    // The prompt quotes the talkativeness from before the sync; 0.75 comes in with the answer.
    EXPECT_TRUE(s.model->prompts.front().contains("ORA è 0.70."));
}

TEST(WorldPersonality, ModelOutputIsCappedAndSyncsNeverOverlap) {
    SyncHarness s;
    World& w = s.world();
    // The delay holds the first sync open while the second is asked for; with an instant reply
    // they could not overlap.
    s.model->delayMs = 30;
    QStringList many;
    // Forty interests of 300 letters each go over both limits at once, the number of entries and
    // the length of each.
    for (int i = 0; i < 40; ++i) many << QString(300, QLatin1Char('a' + i % 26));
    s.model->replies.push_back(QStringLiteral("PERSONALITY: ") + QString(5000, QLatin1Char('p')) +
                               QStringLiteral("\nSTYLE: ") + QStringLiteral("parola ").repeated(500) +
                               QStringLiteral("\nINTERESTS: ") + many.join(", "));
    w.syncPersonalityFromDiary();
    w.syncPersonalityFromDiary();
    EXPECT_EQ(s.model->prompts.size(), 1);
    EXPECT_TRUE(s.h.log->texts("personality-sync").contains("skipped: a sync is already running"));
    // Runs the event loop for up to about ten seconds. The assertion after it catches a sync that
    // never finished.
    for (int i = 0; i < 1000 && w.pet.stats.personalityJSONSyncs == 0; ++i) QTest::qWait(10);
    ASSERT_EQ(w.pet.stats.personalityJSONSyncs, 1);
    EXPECT_LE(w.personality.personality.size(), 600);
    EXPECT_LE(w.personality.style.size(), 400);
    EXPECT_LE(w.personality.interests.size(), 12);
    for (const auto& i : w.personality.interests) EXPECT_LE(i.size(), 80);
}

TEST(WorldPersonality, NoModelMeansNoSyncAndAResetDropsALateAnswer) {
    {
        SyncHarness s;
        // Taken away before the world is built, so the sync finds no backend and ends with a
        // logged reason and no count.
        s.router->backendForAll.reset();  // the zero brain
        World& w = s.world();
        w.syncPersonalityFromDiary();
        EXPECT_TRUE(s.h.log->texts("personality-sync").last().startsWith("skipped: no LLM backend ready ("));
        EXPECT_EQ(w.pet.stats.personalityJSONSyncs, 0);
    }
    SyncHarness s;
    World& w = s.world();
    s.model->delayMs = 30;
    s.model->replies.push_back(QString::fromUtf8(kCleanAnswer));
    w.syncPersonalityFromDiary();
    // The request is still on its way here. Its answer belongs to the pet that was let go and must
    // not reach the new one.
    w.resetToDefaults();
    // Four times the model's delay, so the late answer has had time to arrive and be dropped
    // before the checks.
    QTest::qWait(120);
    EXPECT_EQ(w.personality, PersonalitySettings());
    EXPECT_EQ(w.pet.stats.personalityJSONSyncs, 0);
}

TEST(WorldPersonality, TheDiaryIsWrittenOnTheFirstStart) {
    WorldHarness h;
    World& w = h.world();
    // Opened directly, because loadOrCreate could write a missing diary itself and hide that the
    // start had not done so.
    QFile file(TarbikMDStore::url());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), TarbikMDStore::generateFrom(w.personality));
    EXPECT_EQ(w.tarbikMD, TarbikMDStore::generateFrom(w.personality));
}
