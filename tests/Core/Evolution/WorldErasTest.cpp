/*
 * Checks how the pet's virtual age decides its era and how the two era-4 ascensions end. Each test
 * builds a world on a fake clock, then moves either the clock or the birth date and reads the
 * results back from the pet, the settings, the log and the saved stats. The saved stats have to be
 * in place before the world is first asked for, because its construction already runs an era
 * check. The ascension tests drive the animations frame by frame instead of waiting for real time.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "support/WorldFakes.h"

namespace {

// Saves a pet of age zero and hands the harness back, so that the first world() call can follow in
// the same expression. Calling it after the world exists would come too late for the start-up era
// check.
WorldHarness& bornNow(WorldHarness& h) {
    h.stats->saved = PetStats(h.clock.wallNow());
    return h;
}

// Plays up to the given seconds at 60 frames per second. The step functions are called directly
// here, so the clock and stateTimer must be moved by hand before each one. It stops as soon as the
// pet leaves both ascension states, which makes the duration an upper limit: a generous value does
// no harm.
void stepAnimation(WorldHarness& h, double seconds) {
    World& w = h.world();
    for (double t = 0; t < seconds; t += 1.0 / 60) {
        h.clock.advance(1.0 / 60);
        w.pet.stateTimer += 1.0 / 60;
        if (w.pet.state == PetState::sageAscension) w.stepSageAscension(1.0 / 60);
        else if (w.pet.state == PetState::phoenixAscension) w.stepPhoenixAscension(1.0 / 60);
        else break;
    }
}

}  // namespace

TEST(WorldEras, AgeMovesTheEraAndPresetsCanLowerIt) {
    WorldHarness h;
    World& w = bornNow(h).world();
    w.pet.bubbleQueue.clear();  // the start-up greeting
    w.setEvolutionPreset(EvolutionConfig::Preset::mayfly);
    EXPECT_EQ(h.home.defaults().stringValue("v3.evolutionPreset"), "mayfly");
    EXPECT_EQ(h.log->texts("v3-preset"), QStringList{"preset=mayfly thresholds=0.25/0.5/1.0 mul=24.0"});

    // One real hour is one virtual day at the mayfly pace: the last era.
    h.clock.advance(3600);
    // Age is 1/24 of a day times 24, which is 1.0 and lands on the last mayfly threshold. The
    // argument false keeps the change silent, while the milestone, the affinity bonus and the save
    // still happen.
    w.checkEraTransition(false);
    EXPECT_EQ(w.pet.stats.currentEra, 4);
    EXPECT_TRUE(w.pet.bubbleQueue.empty());  // no announcement asked
    EXPECT_EQ(w.memory.milestones.back().text, QStringLiteral("cresciuto a Era 4 — asceso"));
    EXPECT_GT(w.pet.stats.affinity, 0);
    EXPECT_EQ(h.stats->saved->currentEra, 4);

    // Remembered to show that falling back to an earlier era neither takes away the bonus nor pays
    // another one.
    const double affinity = w.pet.stats.affinity;
    // Changing the preset rechecks the era by itself. The same real hour now counts as 1/24 ×
    // 0.083, about 0.003 days, far below 30, so the pet drops from era 4 to era 1 and says so.
    w.setEvolutionPreset(EvolutionConfig::Preset::eternal);
    EXPECT_EQ(w.pet.stats.currentEra, 1);
    EXPECT_EQ(w.memory.milestones.back().text, QStringLiteral("regredito a Era 1 — neonato"));
    EXPECT_EQ(w.pet.stats.affinity, affinity);
    ASSERT_FALSE(w.pet.bubbleQueue.empty());
    EXPECT_EQ(w.pet.bubbleQueue.back().text, QStringLiteral("sono tornato neonato"));
    EXPECT_EQ(h.voice->spoken.last(), QStringLiteral("sono tornato neonato"));

    w.setEvolutionPreset(EvolutionConfig::Preset::slow);
    EXPECT_EQ(h.log->texts("v3-preset"), (QStringList{"preset=mayfly thresholds=0.25/0.5/1.0 mul=24.0",
                                                      "preset=eternal thresholds=30.0/120.0/365.0 mul=0.083",
                                                      "preset=slow thresholds=7.0/30.0/90.0 mul=0.33"}));
    // Set again so that the last stored preset is not the slow one when the harness is reset.
    w.setEvolutionPreset(EvolutionConfig::Preset::eternal);

    // The world's own settings hold the preset the next world starts with.
    h.reset();
    EXPECT_EQ(h.world().evolutionPreset, EvolutionConfig::Preset::eternal);
}

TEST(WorldEras, AnAgeOnTheThresholdIsTheLaterEraAndTheFutureIsNewborn) {
    WorldHarness h;
    World& w = bornNow(h).world();
    // No preset was chosen, and three days is exactly where the second era begins. The fake clock
    // stands still between this line and the check, so the age really sits on the threshold.
    w.pet.stats.bornAt = h.clock.wallNow().addDays(-3);
    w.checkEraTransition(true);
    EXPECT_EQ(w.pet.stats.currentEra, 2);
    EXPECT_EQ(w.pet.bubbleQueue.back().text, QStringLiteral("sono cresciuto! ora sono adolescente 🌱"));
    // A birth date ahead of the clock would give a negative age; it is held at 0.
    w.pet.stats.bornAt = h.clock.wallNow().addDays(2);
    EXPECT_EQ(w.virtualAgeInDays(), 0);
    h.home.defaults().setDouble("v3.dev.agingBoost", 10);
    w.pet.stats.bornAt = h.clock.wallNow().addSecs(-8640);  // a tenth of a day, ten times faster
    EXPECT_NEAR(w.virtualAgeInDays(), 1.0, 1e-9);
}

TEST(WorldEras, TheSageChoosesOnceAndItsDiaryIsTransformedOnce) {
    WorldHarness h;
    World& w = bornNow(h).world();
    w.startSageAscensionAnimation();
    // The path is chosen during the animation, and the loop ends by itself once the pet walks
    // again.
    stepAnimation(h, 3.5);
    EXPECT_EQ(w.pet.state, PetState::walk);
    EXPECT_TRUE(w.pet.phoenixSparks.empty());
    EXPECT_EQ(w.pet.stats.ascensionPath, QStringLiteral("sage"));
    EXPECT_EQ(h.home.defaults().stringValue("pet.ascensionPath"), "sage");
    // Many frames ran, yet the choice was logged a single time.
    EXPECT_EQ(h.log->texts("v4-ascension").count("path=sage"), 1);
    EXPECT_TRUE(w.tarbikMD.contains(QStringLiteral("Sono asceso.")));
    EXPECT_TRUE(World::diarySectionBody(w.tarbikMD, "# Come parlo").endsWith("non ha bisogno di insistere."));
    EXPECT_EQ(w.pet.stats.tarbikMDUpdates, 1);
    EXPECT_EQ(w.pet.bubble->text, QStringLiteral("ho scelto la via del Saggio 🧙 ora sono in pace con il sapere"));

    const QString diary = w.tarbikMD;
    // With the path already set, a second choice must leave both the diary and its update counter
    // alone.
    w.chooseAscensionSage();
    EXPECT_EQ(w.tarbikMD, diary);
    EXPECT_EQ(w.pet.stats.tarbikMDUpdates, 1);

    // Rejuvenation keeps the path.
    w.rejuvenate();
    EXPECT_EQ(w.pet.stats.ascensionPath, QStringLiteral("sage"));
    EXPECT_EQ(w.pet.stats.currentEra, 1);
}

TEST(WorldEras, ThePhoenixIsRebornWithItsDominantRealmAsLegacy) {
    WorldHarness h;
    World& w = bornNow(h).world();
    // Put there by hand so that the later check can show the rebirth removing a stored path.
    h.home.defaults().setString("pet.ascensionPath", "sage");
    w.pet.stats.currentEra = 4;
    w.pet.stats.dna = std::vector<double>(17, 0.0);
    w.pet.stats.dna[3] = 0.7;
    w.pet.stats.dna[9] = 0.7;  // a tie: the lower realm wins
    w.pet.x = 400;
    w.startPhoenixAscensionAnimation();
    // Two seconds leave the animation half played, with sparks in the air. The next call goes on
    // from the same stateTimer.
    stepAnimation(h, 2.0);
    EXPECT_FALSE(w.pet.phoenixSparks.empty());
    // Moved away mid-animation, so that ending at 400 proves the starting place was remembered.
    w.pet.x = 700;
    stepAnimation(h, 4.0);
    EXPECT_EQ(w.pet.state, PetState::walk);
    EXPECT_EQ(w.pet.x, 400);  // put back where the fire started
    const auto& s = w.pet.stats;
    EXPECT_EQ(s.legacyTrait, QStringLiteral("crystal"));
    EXPECT_EQ(s.phoenixGenerations, 1);
    EXPECT_EQ(s.currentEra, 1);
    // The DNA is back at its defaults, so the legacy has to be taken from the old weights before
    // they are overwritten.
    EXPECT_EQ(s.dna, PetStats::defaultDNA());
    EXPECT_FALSE(s.ascensionPath);
    EXPECT_FALSE(h.home.defaults().contains("pet.ascensionPath"));
    EXPECT_EQ(h.log->texts("v4-ascension"), QStringList{"path=phoenix gen=1 legacy=crystal"});
}

// The era the pet reached while the program was closed is found by the start-up check, inside the
// world's construction, before the shell listens: the notice reaches the first listener all the
// same, once; a start that changes nothing tells nobody anything.
TEST(WorldEras, AnEraReachedWhileClosedIsToldToTheFirstListener) {
    for (const bool grown : {true, false}) {
        SCOPED_TRACE(grown ? "grown while closed" : "same era");
        WorldHarness h;
        h.stats->saved = PetStats(h.clock.wallNow().addDays(-2));
        // Two days times 3000 is 6000 virtual days, well into era 4. Without the boost, two days
        // stay under the three needed for era 2.
        if (grown) h.home.defaults().setDouble("v3.dev.agingBoost", 3000);
        World& w = h.world();
        EXPECT_EQ(w.pet.stats.currentEra, grown ? 4 : 1);
        int told = 0;
        QObject::connect(&w, &World::eraChanged, &w, [&] { ++told; });
        QObject::connect(&w, &World::eraChanged, &w, [&] { ++told; });  // a second listener adds no notice
        // The start-up notice arrives through the event loop, so the test must wait for it; two
        // listeners hearing it once each make 2.
        if (grown) EXPECT_TRUE(QTest::qWaitFor([&] { return told == 2; }, 5000));
        // One more round of events gives a repeated or unwanted notice the chance to show up
        // before the count is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(told, grown ? 2 : 0);
        // Later changes go to the listeners as they happen.
        w.rejuvenate();
        // Rejuvenation reaches both listeners during the call, with no event loop in between, and
        // it does so even for a pet already in era 1.
        EXPECT_EQ(told, grown ? 4 : 2);
    }
}
