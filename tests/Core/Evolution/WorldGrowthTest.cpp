/*
 * Checks the slow numbers that shape the pet: realm weights in its DNA, stored carrots, affinity,
 * the daily food intake and the mood. The tests write a starting value straight into the stats,
 * move the fake clock where time matters, call one tick or gain method, and compare the result
 * with a hand-worked figure. Order counts within a test, since later steps build on the weights,
 * timers and daily totals the earlier ones left. Logs, milestones and diary text show whether a
 * change was also reported, and how often.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QFile>

#include "Core/Evolution/DNAScorer.h"
#include "Platform/Paths.h"
#include "Storage/TarbikMDStore.h"
#include "support/WorldFakes.h"

namespace {

// A returning pet born now, so no era change happens at construction.
WorldHarness& grown(WorldHarness& h) {
    h.stats->saved = PetStats(h.clock.wallNow());
    return h;
}

double dnaSum10(const std::vector<double>& dna) {
    double s = 0;
    for (int i = 0; i < 10; ++i) s += dna[size_t(i)];
    return s;
}

}  // namespace

TEST(WorldGrowth, TwentyMealsOfOneKindTurnTheDominantRealm) {
    WorldHarness h;
    World& w = grown(h).world();
    ASSERT_EQ(w.dominantRealm(), 0);  // a newborn leans to bio
    // The file names differ but the extension and the content's leaning do not, so the weight for
    // cyber builds up while seenExtensions keeps a single entry.
    for (int i = 0; i < 20; ++i)
        w.handleFileEatenForDNA(QStringLiteral("modulo%1.py").arg(i), QStringLiteral("un modulo [DNA: cyber 1]"),
                                QStringLiteral("import os\ndef f():\n    return 1\nclass A: pass"));
    EXPECT_GT(w.pet.stats.dna[1], 0.9);
    EXPECT_LT(w.pet.stats.dna[0], 0.1);  // bio faded, never below 0
    EXPECT_GE(w.pet.stats.dna[0], 0.0);
    EXPECT_EQ(w.dominantRealm(), 1);
    EXPECT_EQ(w.pet.stats.seenExtensions, std::set<QString>{"py"});
    // Once cyber leads past 0.3 every coherent meal pays experience and affinity.
    EXPECT_GT(w.pet.stats.xp, 0);
    EXPECT_FALSE(h.log->texts("v3-dna-coherent").isEmpty());
    EXPECT_GT(w.pet.stats.affinity, 0);
    EXPECT_EQ(h.log->texts("v3-dna").size(), 20);
    // A forced realm in the world's own settings wins over the DNA.
    h.home.defaults().setInt(QStringLiteral("pet.forcedRealm"), 14);
    EXPECT_EQ(w.dominantRealm(), 14);
}

TEST(WorldGrowth, GainsFeedAndFadeTheClassicRealmsOnly) {
    WorldHarness h;
    World& w = grown(h).world();
    // All weights start at 0.5, leaving room to move both ways, so a fed realm and a faded one can
    // be told apart by direction.
    w.pet.stats.dna = std::vector<double>(17, 0.5);
    std::vector<double> gain(17, 0.0);
    gain[1] = 0.4;
    gain[2] = 0.05;
    gain[3] = 0.55;
    // The largest gain goes to a realm outside the first ten, to show that it neither feeds that
    // realm nor enters the fading of the others.
    gain[12] = 1.0;
    w.applyDNAGain(gain);
    const auto& dna = w.pet.stats.dna;
    // A gain of 0.4 adds 0.02 and a gain of 0.05 adds 0.0025, a twentieth of each.
    EXPECT_NEAR(dna[1], 0.52, 1e-12);
    EXPECT_NEAR(dna[2], 0.5025, 1e-12);  // exactly 0.05 is fed, not faded
    // Realm 0 got no gain and fades by 0.005 times 0.55, the strongest gain among the classic
    // realms, ending at 0.49725.
    EXPECT_NEAR(dna[0], 0.5 - 0.55 * 0.005, 1e-12);
    EXPECT_EQ(dna[12], 0.5);  // the newer realms move by their own rules
    EXPECT_TRUE(w.statsDirty);

    const auto before = w.pet.stats.dna;
    // Nine values do not cover the ten classic realms. Such a short vector is ignored as a whole,
    // not applied in part.
    w.applyDNAGain(std::vector<double>(9, 1.0));
    EXPECT_EQ(w.pet.stats.dna, before);

    // A stored gain of zero feeds nothing and never produces a non-number.
    w.evolutionConfig.dnaGainPerFile = 0;
    w.applyDNAGain(gain);
    for (double v : w.pet.stats.dna) {
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_GE(v, 0.0);
        EXPECT_LE(v, 1.0);
    }
    // Finite and in range would not be enough: the fed realm must also stay exactly where it was.
    EXPECT_EQ(w.pet.stats.dna[1], before[1]);
}

TEST(WorldGrowth, FinishedWorkGrowsFuocoAndLeavesAMilestone) {
    WorldHarness h;
    World& w = grown(h).world();
    // Close enough to the top that the growth would pass 1, which shows the weight being held at
    // 1.0.
    w.pet.stats.dna[10] = 0.98;
    // The text is cut to 80 characters first and trimmed afterwards: two spaces and 78 letters
    // survive the cut, and the trim leaves the 78 expected below. Trimming first would leave 80.
    const QString task = QStringLiteral("  ") + QString(200, QLatin1Char('x'));
    w.recordWorkGrowth(task, {QStringLiteral("/tmp/out/report.html"), QStringLiteral("/tmp/out/table.csv")});
    EXPECT_EQ(w.pet.stats.dna[10], 1.0);
    ASSERT_FALSE(w.memory.milestones.empty());
    // The produced files appear by name, without their folders.
    EXPECT_EQ(w.memory.milestones.back().text,
              QStringLiteral("🛠️ ho lavorato: ") + QString(78, QLatin1Char('x')) + QStringLiteral(" → report.html, table.csv"));
    ASSERT_EQ(h.log->texts("worker-growth").size(), 1);
    EXPECT_TRUE(h.log->texts("worker-growth").front().startsWith("dna-sum=2.00 | "));

    // With no file the task's words decide: code and a recipe lean to different realms.
    WorldHarness a, b;
    World& code = grown(a).world();
    World& recipe = grown(b).world();
    code.recordWorkGrowth(QStringLiteral("import os; def main(): return print(x) class Foo"), {});
    recipe.recordWorkGrowth(QStringLiteral("ricetta: farina, burro, zucchero, olio; infornare 20 minuti"), {});
    EXPECT_GT(code.pet.stats.dna[1], recipe.pet.stats.dna[1]);
    EXPECT_GT(recipe.pet.stats.dna[0], code.pet.stats.dna[0]);
}

TEST(WorldGrowth, DecayDriftAndNewFormsFollowTheirRules) {
    WorldHarness h;
    World& w = grown(h).world();
    // A reference into the live stats. The assignments below replace the contents of that same
    // vector, so the reference stays valid throughout the test.
    auto& dna = w.pet.stats.dna;
    dna = std::vector<double>(17, 0.0);
    dna[0] = 0.51;
    dna[1] = 0.9;
    dna[2] = 0.3;
    w.dnaDecayTick();
    // A step of 0.02 would take 0.51 to 0.49, but decay stops at 0.5. The 0.9 takes the full step
    // to 0.88, and 0.3 is already below the floor and is left alone.
    EXPECT_NEAR(dna[0], 0.5, 1e-12);
    EXPECT_NEAR(dna[1], 0.88, 1e-12);
    EXPECT_EQ(dna[2], 0.3);
    EXPECT_EQ(h.log->texts("v3-dna-decay"), QStringList{"decay tick → cyber ora 0.880"});

    // Patchwork: one classic weight of 1 and nine of 0 target 0.64.
    dna = std::vector<double>(17, 0.0);
    dna[0] = 1.0;
    w.metaRegnoTick();
    // One tick covers a fifth of the way from the present weight to the target: from 0 towards
    // 0.64 gives 0.128.
    EXPECT_NEAR(dna[11], 0.64 * 0.2, 1e-9);

    // Three hours of stress still add one hour's worth.
    w.slow.fuocoStressAccum = 3 * 3600;
    w.metaRegnoTick();
    // One hour is worth 0.08; counting all three would have given 0.24.
    EXPECT_NEAR(dna[10], 0.08, 1e-9);

    // A newer realm that becomes strongest above 0.3 is announced once.
    dna = std::vector<double>(17, 0.0);
    // Exactly 0.3 is not yet enough, even though this realm is already the strongest.
    dna[14] = 0.3;
    w.maybeAnnounceNewForm();
    EXPECT_TRUE(w.pet.stats.announcedFormRegni.empty());
    dna[14] = 0.31;
    w.maybeAnnounceNewForm();
    // The second call finds the realm in announcedFormRegni and stays quiet, so one log line and
    // one milestone remain.
    w.maybeAnnounceNewForm();
    EXPECT_EQ(w.pet.stats.announcedFormRegni, std::set<int>{14});
    EXPECT_EQ(h.log->texts("v3-nuova-forma").size(), 1);
    EXPECT_EQ(w.memory.milestones.back().text, QStringLiteral("nuova forma emersa — gatto 🐱"));
}

TEST(WorldGrowth, StoredCarrotsWiltAfterThreeDaysOfNeglect) {
    WorldHarness h;
    World& w = grown(h).world();
    w.pet.stats.carrots = 10;
    w.pet.stats.affinity = 20;
    // The first three of the four days are free, which leaves one day of wilting at a factor of
    // 0.9: ten carrots become nine.
    w.pet.stats.lastCarrotEatenAt = h.clock.wallNow().addDays(-4);
    w.wiltingTick();
    EXPECT_EQ(w.pet.stats.carrots, 9);
    EXPECT_EQ(w.pet.stats.affinity, 19);  // the rot costs a point of affinity
    h.clock.advance(3600);
    w.wiltingTick();
    EXPECT_EQ(w.pet.stats.carrots, 9);  // 8.96 rounds back to 9: the clock keeps running
    // Fourteen hours have now passed since the last loss: 9 × 0.9^(14/24) is about 8.46 and rounds
    // to 8. Had the fruitless tick restarted the timer, 13 hours would give just over 8.50 and
    // round back to 9, so frequent ticks could keep carrots from ever wilting.
    h.clock.advance(13 * 3600);
    w.wiltingTick();
    EXPECT_EQ(w.pet.stats.carrots, 8);

    w.pet.stats.carrots = 1;
    // Solves 0.9^days = 0.45, about 7.6 days back, so that the single carrot shrinks to roughly
    // 0.45 and rounds to 0. It counts from the last wilting because the last meal is already past
    // the free days.
    w.pet.stats.lastCarrotWiltingAt = h.clock.wallNow().addSecs(-qint64(std::log(0.45) / std::log(0.9) * 86400));
    w.wiltingTick();
    EXPECT_EQ(w.pet.stats.carrots, 0);
}

TEST(WorldAffinity, GainsAreCappedPerDayAndPeaksAnnouncedOnce) {
    WorldHarness h;
    World& w = grown(h).world();
    w.applyAffinityGain(10, QStringLiteral("test"));
    EXPECT_DOUBLE_EQ(w.pet.stats.affinity, 10);
    // A gain shrinks as affinity rises: at 10 a gain of 10 counts for 9, and the daily limit of 12
    // then lets 2 through.
    w.applyAffinityGain(10, QStringLiteral("test"));  // 9 scaled, 2 left of the cap
    EXPECT_DOUBLE_EQ(w.pet.stats.affinity, 12);
    // Nothing is left for today, so affinity stands still, but the refused gain is still logged
    // with its reason.
    w.applyAffinityGain(5, QStringLiteral("test"));
    EXPECT_DOUBLE_EQ(w.pet.stats.affinity, 12);
    EXPECT_TRUE(h.log->texts("affinity-gain").last().startsWith("capped (oggi 12.0/12) reason=test"));

    // The next day the cap starts again; crossing 15 announces tier 1 once.
    h.clock.advance(86400);
    // At 12 a gain of 4 counts for 3.52, giving 15.52, just over the edge of the first tier.
    w.applyAffinityGain(4, QStringLiteral("test"));
    EXPECT_EQ(w.pet.stats.affinityTierPeak, 1);
    ASSERT_FALSE(w.pet.bubbleQueue.empty());
    EXPECT_EQ(w.pet.bubbleQueue.back().text,
              QStringLiteral("Ti ho declassato da 'ostacolo' a 'presenza tollerata'. Non è un complimento."));
    EXPECT_EQ(w.memory.milestones.back().text, QStringLiteral("🤝 Tarbik ti tollera"));
    EXPECT_TRUE(w.tarbikMD.contains(QStringLiteral("Sei passato da estraneo a tollerato.")));
    // Read back from disk, to show that the new line was saved and not just held in memory.
    EXPECT_TRUE(TarbikMDStore::loadOrCreate(w.personality).contains(QStringLiteral("Sei passato da estraneo")));
    w.applyAffinityDecay(3, QStringLiteral("test"));
    EXPECT_EQ(w.pet.stats.affinityTierPeak, 1);  // decay never lowers the peak
    // Affinity fell to 12.52 and climbs to about 16.02, crossing 15 a second time. The remembered
    // peak is what keeps the milestone from being repeated.
    w.applyAffinityGain(4, QStringLiteral("test"));
    EXPECT_EQ(h.log->texts("affinity-milestone").size(), 1);

    // At 100 nothing is added and nothing logged.
    w.pet.stats.affinity = 100;
    const auto logged = h.log->texts("affinity-gain").size();
    // A new day opens a fresh allowance, so the silence below comes from the full affinity and not
    // from the daily limit.
    h.clock.advance(86400);
    w.applyAffinityGain(10, QStringLiteral("test"));
    EXPECT_EQ(h.log->texts("affinity-gain").size(), logged);
}

TEST(WorldAffinity, NeglectWiltsAffinityDayByDay) {
    WorldHarness h;
    World& w = grown(h).world();
    w.pet.stats.affinity = 36;
    // Four days without contact, three of them free, leave one day of loss: 36 × 0.97 is 34.92,
    // which drops the pet from tier 2 to tier 1. The diary counts that one day, not all four.
    w.pet.stats.lastMeaningfulInteractionAt = h.clock.wallNow().addDays(-4);
    w.affinityWiltingTick();
    EXPECT_NEAR(w.pet.stats.affinity, 36 * 0.97, 1e-9);
    EXPECT_EQ(h.log->texts("affinity-tier"), QStringList{"2 → 1 (trascuratezza)"});
    EXPECT_TRUE(w.tarbikMD.contains(
        QStringLiteral("Mi ha trascurato circa 1 giorni: confidenza scesa a tollerato. Registrato, senza drammi.")));
    const double afterDay = w.pet.stats.affinity;
    h.clock.advance(3600);
    w.affinityWiltingTick();
    // The second tick charges just the hour since the first one. Counting again from the last
    // interaction would take the whole day twice.
    EXPECT_NEAR(w.pet.stats.affinity, afterDay * std::pow(0.97, 1.0 / 24), 1e-9);
}

TEST(WorldFoodComa, AMealOverTheDailyLimitBringsTheComa) {
    WorldHarness h;
    World& w = grown(h).world();
    h.placeOnGround();
    w.pet.setState(PetState::walk, 0);
    const qint64 limit = 500LL * 1048576;
    // Reaching the limit exactly is still allowed; the single byte after it tips the pet over.
    w.addDailyIntake(limit);
    EXPECT_FALSE(w.metabolism.abbioccoStartedAt);
    w.addDailyIntake(1);
    ASSERT_TRUE(w.metabolism.abbioccoStartedAt);
    EXPECT_EQ(w.pet.state, PetState::relaxing);
    EXPECT_EQ(w.pet.stateDuration, 30 * 60);
    EXPECT_EQ(w.pet.bubble->text, QStringLiteral("uff, ho mangiato troppo, vado a riposarmi 😴"));
    // This counts meals eaten above the limit, so it goes on growing during a coma that is already
    // running.
    EXPECT_EQ(w.slow.braceGorgeAccum, 1);
    EXPECT_TRUE(w.inAbbiocco());

    // Another big meal counts for brace but does not restart the coma.
    const QDateTime started = *w.metabolism.abbioccoStartedAt;
    w.addDailyIntake(10);
    EXPECT_EQ(*w.metabolism.abbioccoStartedAt, started);
    EXPECT_EQ(w.slow.braceGorgeAccum, 2);

    h.clock.advance(30 * 60);
    EXPECT_TRUE(w.inAbbiocco());  // minute 30 exactly is still drowsy
    w.checkAbbioccoExpiry();
    EXPECT_TRUE(w.metabolism.abbioccoStartedAt);
    h.clock.advance(1);
    w.checkAbbioccoExpiry();
    EXPECT_FALSE(w.metabolism.abbioccoStartedAt);
    EXPECT_EQ(w.pet.state, PetState::walk);

    // While eating the coma waits for the meal to end.
    w.pet.setState(PetState::eat, 1.6);
    // The day's intake is still over the limit after the first coma ended, so one more byte is
    // enough to call for another.
    w.addDailyIntake(1);
    EXPECT_TRUE(w.metabolism.pendingAbbiocco);
    EXPECT_FALSE(w.metabolism.abbioccoStartedAt);
}

TEST(WorldFoodComa, ANewDayResetsTheIntakeAndIsSaved) {
    WorldHarness h;
    World& w = grown(h).world();
    w.pet.stats.dailyByteIntake = 1000;
    // Cleared first, so that finding it set afterwards can be credited to the reset.
    w.statsDirty = false;
    h.clock.advance(86400);
    w.resetDailyIntakeIfNewDay();
    EXPECT_EQ(w.pet.stats.dailyByteIntake, 0);
    EXPECT_TRUE(w.statsDirty);
    // The moment of the reset itself is stored, not the midnight before it.
    EXPECT_EQ(w.pet.stats.lastIntakeResetAt, h.clock.wallNow());
}

TEST(WorldMood, TheMoodFollowsThePetsNeeds) {
    WorldHarness h;
    World& w = grown(h).world();
    w.pet.stats.hunger = 89;
    EXPECT_EQ(w.computeMoodWord(), "affamato");
    // Hunger is brought down first, so that low energy is the need left to name.
    w.pet.stats.hunger = 20;
    w.pet.stats.energy = 10;
    EXPECT_EQ(w.computeMoodWord(), "stanco");
}
