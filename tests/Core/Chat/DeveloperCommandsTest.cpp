#include <gtest/gtest.h>

#include "Core/Chat/DeveloperCommands.h"
#include "support/WorldFakes.h"

namespace {

struct DeveloperChat : ::testing::Test {
    WorldHarness h;
    DeveloperChat() {
        h.placeOnGround();
        h.home.defaults().setBool("developer.mode", true);
    }
    World& w() { return h.world(); }
    // The pet's reply, or empty when the commands leave the message alone.
    QString send(const QString& text) {
        const QString lower = text.toLower();
        const size_t before = w().memory.chat.size();
        if (!DeveloperCommands::tryFirstGroup(w(), text, lower) && !DeveloperCommands::trySecondGroup(w(), text, lower))
            return {};
        EXPECT_GT(w().memory.chat.size(), before);
        return w().memory.chat.back().text;
    }
};

TEST_F(DeveloperChat, OffMeansOrdinaryText) {
    h.home.defaults().setBool("developer.mode", false);
    EXPECT_EQ(send("debug: dna cyber"), QString());
    EXPECT_EQ(send("debug: qualcosa"), QString());
}

TEST_F(DeveloperChat, RealmsAndEras) {
    for (const char* text : {"debug: dna set gatto", "Debug: DNA gatto"}) {
        w().pet.stats.dna.assign(17, 0.1);
        EXPECT_TRUE(send(text).startsWith("🔧 V3 Debug: DNA set to gatto, Era 3")) << text;
        EXPECT_EQ(w().pet.stats.dna[14], 1.0);
        EXPECT_EQ(w().pet.stats.dna[0], 0.0);
        EXPECT_EQ(w().pet.stats.currentEra, 3);
    }
    send("debug: dna brace");
    EXPECT_EQ(w().pet.stats.dna[13], 1.0);
    // Halfway between the era-3 and era-4 ages.
    const auto& c = w().evolutionConfig;
    EXPECT_NEAR(w().pet.stats.bornAt.secsTo(h.clock.wallNow()) / 86400.0,
                (c.eraDay3Threshold + c.eraDay4Threshold) / 2 / std::max(0.001, c.agingMultiplier), 0.01);
    EXPECT_TRUE(send("debug: dna unicorno").startsWith("🔧 V3 Debug: regno 'unicorno' sconosciuto. Usa: bio/"));
    EXPECT_TRUE(send("debug: dna").startsWith("🔧 comando debug sconosciuto."));
    EXPECT_TRUE(send("debug: metabolismo").startsWith("🔧 meta-regni → 🔥 fuoco "));
}

TEST_F(DeveloperChat, StatesSlipsAndUsage) {
    EXPECT_EQ(send("debug: state drinking"), "🔧 V3 Debug: state=drinking (60s)");
    EXPECT_TRUE(w().pet.state.is(PetState::Kind::drinking));
    EXPECT_DOUBLE_EQ(w().pet.stateDuration, 30);
    EXPECT_EQ(send("debug: state volare"), "🔧 V3 Debug: state sconosciuto. Usa exercise/running/yoga/drinking/relaxing/walk");
    EXPECT_TRUE(send("debug: state").startsWith("🔧 comando debug sconosciuto."));

    w().pet.setState(PetState::walk, 0);
    EXPECT_EQ(send("debug: slip"), "🔧 P4 Debug: tarbik non sta arrampicandosi (state=walk)");
    EXPECT_TRUE(w().pet.state.is(PetState::Kind::walk));
    w().pet.setState(PetState::climb(true), 0);
    EXPECT_EQ(send("debug: slip"), "🔧 P4 Debug: slip forzato");
    EXPECT_TRUE(w().pet.state.is(PetState::Kind::fall));
    EXPECT_EQ(w().pet.vy, -120);
    EXPECT_EQ(w().memory.milestones.back().text, "(debug) caduta forzata dal rampino");

    EXPECT_EQ(send("debug: worker "), "🔧 Worker: scrivi un task dopo 'debug: worker'");
    EXPECT_EQ(send("debug: assenza tre"), "🔧 Debug: usa `debug: assenza <giorni>` (es. 7.5)");
    EXPECT_EQ(send("debug: carrot marcisci"), "🔧 V8 Debug: usa wilt / expire / spawn");
    EXPECT_EQ(send("debug: ascend reset"), "🔧 V4 Debug: ascensionPath azzerato");
    EXPECT_FALSE(w().pet.stats.ascensionPath);
}

TEST_F(DeveloperChat, CarrotSpawnPutsOneOnTheDesktop) {
    const size_t before = w().pet.carrots.size();
    EXPECT_EQ(send("debug: carrot spawn"), "🔧 V8 Debug: carota spawnata");
    EXPECT_EQ(w().pet.carrots.size(), before + 1);
}

// Commands whose behaviour the pet does not have yet say so instead of claiming it happened.
TEST_F(DeveloperChat, MissingBehavioursSaySoInItalian) {
    // The worker command hands the task over and says nothing now: the job answers later.
    const size_t before = w().memory.chat.size();
    const QString worker = QStringLiteral("debug: worker agy  rifai il README");
    EXPECT_FALSE(DeveloperCommands::tryFirstGroup(w(), worker, worker.toLower()));  // not typed by the user
    EXPECT_FALSE(w().worker.workerBusy);
    w().lastTypedChat = worker;
    EXPECT_TRUE(DeveloperCommands::tryFirstGroup(w(), worker, worker.toLower()));
    EXPECT_TRUE(w().worker.workerBusy);
    EXPECT_EQ(w().memory.chat.size(), before);
    // The visitor, animation and skin commands act now: none of them answers with the not-yet line.
    for (const char* text : {"debug: cameo popup", "debug: anim salto", "debug: skin reload"}) {
        const QString reply = send(text);
        EXPECT_FALSE(reply.isEmpty()) << text;
        EXPECT_FALSE(reply.contains("non è ancora disponibile")) << text << " → " << reply.toStdString();
    }
    // The return loop's replays are there: the confirmation comes first, the days in decimal form.
    EXPECT_EQ(send("debug: assenza 2"), "🔧 Debug: assenza simulata di 2.0gg — regia di boot innescata");
    EXPECT_EQ(send("debug: sogno"), "🔧 Debug: rito del sogno forzato");
}

}  // namespace
