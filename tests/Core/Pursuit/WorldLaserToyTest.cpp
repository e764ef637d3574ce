#include <gtest/gtest.h>

#include "Core/Skins/RenderDefaults.h"
#include "support/WorldFakes.h"

namespace {

// A procedurally drawn pet of the bio realm: it hunts the dot on the floor.
struct WorldLaserToyTest : ::testing::Test {
    WorldHarness h;
    World* w = nullptr;

    void SetUp() override {
        RenderDefaults::invalidate();
        w = &h.world();
        w->pet.bubble.reset();
        w->pet.bubbleQueue.clear();
        h.placeOnGround();
        w->pet.setState(PetState::walk, 0);
        w->geometry.mouseLocation = Point(1200, 500);
    }
    QStringList laserLog() const { return h.log->texts(QStringLiteral("laser")); }
};

}  // namespace

TEST_F(WorldLaserToyTest, OnTheGroundThePetRunsUnderTheDotAndWatchesIt) {
    EXPECT_EQ(w->turnLaserOn("chat"), "la coccinella che scappa e io dietro come un cretino. ci sto.");
    EXPECT_FALSE(w->laserChaseRunning()) << "the episode waits for the next frame";
    h.run(1.0 / 60);
    ASSERT_TRUE(w->laserChaseRunning());
    EXPECT_EQ(laserLog(), (QStringList{"ON da chat", "episodio ON (ground)"}));
    EXPECT_FALSE(w->pet.bubble) << "laser episodes have no alert line";
    h.run(12);
    EXPECT_NEAR(w->pet.x, 1200, 30);
    EXPECT_EQ(w->pet.y, w->geometry.gameBounds.minY()) << "ground pursuit never leaves the floor";
    EXPECT_EQ(w->pursuit.laserChase.phase, MouseChasePhase::watch);
    EXPECT_EQ(w->pet.state, PetState::alert);
    EXPECT_FALSE(w->mouseChaseRunning());
}

TEST_F(WorldLaserToyTest, SwitchingOnIsRefusedWhilePinnedOrPlayingAndWakesASleeper) {
    h.home.defaults().setBool("space.pinned", true);
    EXPECT_EQ(w->turnLaserOn("chat"),
              "sono inchiodato 📌. spegni quel coso o liberami: una delle due, decidi tu.");
    h.home.defaults().remove("space.pinned");
    w->game.gameModeActive = true;
    EXPECT_EQ(w->turnLaserOn("chat"), "sei in modalità gioco. o mi guidi tu o corro io: non tutti e due.");
    w->game.gameModeActive = false;
    EXPECT_FALSE(w->pursuit.laserToyOn);
    w->pet.setState(PetState::sleep, 0);
    w->turnLaserOn("menu");
    EXPECT_EQ(w->pet.state, PetState::walk);
    EXPECT_EQ(w->turnLaserOn("chat"), "è già acceso. la coccinella è lì. sei tu che guardi me.");
}

TEST_F(WorldLaserToyTest, AStillDotBoresThePetAfterThreeMinutes) {
    w->turnLaserOn("menu");
    h.run(179);
    EXPECT_TRUE(w->pursuit.laserToyOn);
    h.run(2);
    EXPECT_FALSE(w->pursuit.laserToyOn);
    EXPECT_TRUE(laserLog().contains("OFF (auto:bored)"));
    EXPECT_EQ(w->pet.state, PetState::idle(IdleAction::sit)) << "a ground hunter sits down";
    ASSERT_TRUE(w->pet.bubble);
    EXPECT_GT(w->pursuit.mouseChaseWait, 0);
}

TEST_F(WorldLaserToyTest, TheChatWindowPausesTheHuntAndPinSwitchesItOff) {
    bool chatOpen = false;
    w->chatHistoryVisible = [&] { return chatOpen; };
    w->turnLaserOn("menu");
    h.run(1);
    ASSERT_TRUE(w->laserChaseRunning());
    chatOpen = true;
    h.run(1);
    EXPECT_FALSE(w->laserChaseRunning());
    EXPECT_TRUE(laserLog().contains("episodio OFF (chat aperta)"));
    EXPECT_TRUE(w->pursuit.laserToyOn);
    chatOpen = false;
    h.run(3);
    EXPECT_TRUE(w->laserChaseRunning()) << "the hunt resumes once the window is hidden";
    chatOpen = true;
    h.home.defaults().setBool("space.pinned", true);
    h.run(1.0 / 60);
    EXPECT_FALSE(w->pursuit.laserToyOn) << "the pin wins even over the open chat";
    EXPECT_EQ(w->pet.bubble->text, "mi inchiodi e lasci il laser acceso 📌. lo spengo io, prima di impazzire.");
}

TEST_F(WorldLaserToyTest, CatchesAreAnnouncedWithGaps) {
    h.clock.advance(100);  // well past the gaps measured from the clock's origin
    w->geometry.mouseLocation = Point(w->pet.x + 200, w->geometry.gameBounds.minY() + 5);
    w->turnLaserOn("menu");
    for (int i = 0; i < 600 && w->pursuit.laserChase.phase != MouseChasePhase::groom; ++i) h.run(1.0 / 60);
    ASSERT_EQ(w->pursuit.laserChase.phase, MouseChasePhase::groom);
    EXPECT_EQ(w->pet.state, PetState::idle(IdleAction::sit));
    EXPECT_TRUE(laserLog().contains("cattura (che non è una cattura)"));
    ASSERT_TRUE(w->pet.bubble);
    EXPECT_TRUE(LaserToyLines::puzzles().contains(w->pet.bubble->text));
    EXPECT_EQ(w->pet.bubbleQueue.size(), 1u) << "the catch line follows the puzzled look";

    // Away and caught again 3 s later: no new puzzled look within 5 s.
    w->geometry.mouseLocation.x += 150;
    h.run(3);
    ASSERT_EQ(w->pursuit.laserChase.phase, MouseChasePhase::groom);
    EXPECT_EQ(laserLog().count("cattura (che non è una cattura)"), 1);
}

TEST_F(WorldLaserToyTest, OffIntentWhenAlreadyOffStillAnswersAndRecords) {
    w->laserOffFromIntent("spegni il laser");
    const QString reply = "è già spento. arrivi in ritardo anche su una cosa ferma.";
    EXPECT_EQ(w->pet.bubble->text, reply);
    EXPECT_EQ(w->memory.chat.back().text, reply);
    w->laserOnFromIntent("accendi il laser");
    w->laserOffFromIntent("spegni il laser");
    EXPECT_EQ(w->memory.chat.back().text, "spento. ho inseguito la coccinella e nessuno dei due ne parlerà più.");
    EXPECT_TRUE(laserLog().contains("OFF (chat)"));
}

TEST_F(WorldLaserToyTest, PursuitFollowsSkinAndRealmSwitches) {
    auto& d = h.home.defaults();
    w->pet.stats.dna.assign(17, 0);
    w->pet.stats.dna[12] = 1;  // drago flies
    EXPECT_EQ(w->resolvedLaserPursuit(), LaserPursuit::free);
    d.setBool("regno.drago.laserGround", true);
    RenderDefaults::invalidate();
    EXPECT_EQ(w->resolvedLaserPursuit(), LaserPursuit::ground);
    EXPECT_EQ(w->laserTargetName(), "la perla del drago");
    w->pet.stats.dna[12] = 0;
    w->pet.stats.dna[14] = 1;  // gatto runs
    EXPECT_EQ(w->resolvedLaserPursuit(), LaserPursuit::ground);
    EXPECT_EQ(w->laserTargetName(), "il puntino rosso");
}
