#include <gtest/gtest.h>

#include <cmath>

#include "Core/Skins/SkinPackage.h"
#include "support/SkinFixture.h"
#include "support/WorldFakes.h"

namespace {

// A world whose pet wears a cat skin that chases the mouse (or, on request, one that does not).
struct WorldMouseChaseTest : ::testing::Test {
    WorldHarness h;
    SkinFixture skins;
    World* w = nullptr;

    void wear(bool chases = true) {
        const QString name = chases ? QStringLiteral("gatta") : QStringLiteral("robotto");
        skins.manifest(name, chases ? R"({"chases_mouse": true})" : R"({})");
        for (const char* a : {"walk", "running", "climb_up", "climb_down", "alert", "scratch", "sleep", "idle"})
            skins.frames(name, QString::fromLatin1(a), 2);
        SkinPackage::invalidateCache(name);
        h.home.defaults().setString(QStringLiteral("skin.active"), name);
        RenderDefaults::invalidate();
        w = &h.world();
        w->pet.bubble.reset();
        w->pet.bubbleQueue.clear();
        h.placeOnGround();
        w->pet.setState(PetState::walk, 0);
    }
    QStringList chaseLog() const { return h.log->texts(QStringLiteral("mouse-chase")); }
    // Runs until an episode starts, at most `seconds`.
    bool runUntilRunning(double seconds) {
        for (double t = 0; t < seconds && !w->mouseChaseRunning(); t += 1.0 / 60) h.run(1.0 / 60);
        return w->mouseChaseRunning();
    }
};

}  // namespace

TEST_F(WorldMouseChaseTest, AlwaysOnStartsAfterTheShortGapAndRunsAtThePointer) {
    wear();
    w->geometry.mouseLocation = Point(1200, 300);
    EXPECT_EQ(w->turnMouseChaseOn("test"), "va bene. quel puntatore non sa cosa lo aspetta.");
    EXPECT_EQ(w->turnMouseChaseOn("test"), "lo sto già inseguendo. sei tu che guardi altrove.");
    h.run(3.9);
    EXPECT_FALSE(w->mouseChaseRunning()) << "3 s of wait, then the once-a-second gate";
    ASSERT_TRUE(runUntilRunning(0.3));
    ASSERT_FALSE(chaseLog().isEmpty());
    EXPECT_TRUE(chaseLog().last().startsWith("ON (spontaneo) durata ")) << chaseLog().last().toStdString();
    ASSERT_TRUE(w->pet.bubble) << "the first alert step speaks";
    EXPECT_EQ(w->pet.chaseFolder, "alert");

    // Where the pet stands when the episode starts depends on its walk; the run closes the distance
    // to the pointer, along the slant when the pointer is high.
    const auto toPointer = [&] { return std::hypot(1200 - w->pet.x, 300 - w->pet.y); };
    const double startX = w->pet.x, startDistance = toPointer();
    h.run(2);
    EXPECT_GT(w->pet.x, startX) << "it runs toward the pointer";
    EXPECT_LT(toPointer(), startDistance - 100) << "it runs toward the pointer";
    EXPECT_EQ(w->pet.state, PetState::walk);
    EXPECT_TRUE(w->pet.facingRight);

    for (int i = 0; i < 60 * 30 && w->mouseChaseRunning(); ++i) h.run(1.0 / 60);
    EXPECT_FALSE(w->mouseChaseRunning()) << "an episode ends after its groom and nap at the latest";
    EXPECT_TRUE(chaseLog().last() == "OFF (fine episodio)") << chaseLog().last().toStdString();
    EXPECT_FALSE(w->pet.chaseFolder);
    EXPECT_EQ(w->pet.state, PetState::fall);
}

TEST_F(WorldMouseChaseTest, NormalModeWaitsForAPointerThatReallyMoves) {
    wear();
    w->pursuit.mouseChaseWait = 0;
    w->geometry.mouseLocation = Point(900, 400);
    h.run(3);
    EXPECT_FALSE(w->mouseChaseRunning()) << "a still pointer is no prey";
    for (int i = 0; i < 90 && !w->mouseChaseRunning(); ++i) {
        w->geometry.mouseLocation.x += 5;
        h.run(1.0 / 60);
    }
    EXPECT_TRUE(w->mouseChaseRunning());
}

TEST_F(WorldMouseChaseTest, OutsideDisturbancesEndTheEpisodeWithTheirReason) {
    struct Row {
        const char* name;
        std::function<void(World&)> disturb;
        const char* wantLog;
        bool wantFall;
    };
    const Row rows[] = {
        {"laser", [](World& w) { w.turnLaserOn("test"); }, "OFF (disarmato)", true},
        {"pin", [](World& w) { w.pinHere("test", false); }, "OFF (pin)", true},
        {"carried", [](World& w) { w.pet.setState(PetState::carried, 0); }, "OFF (preso in mano)", false},
        {"chase off", [](World& w) { w.turnMouseChaseOff("chat"); }, "OFF (spenta da chat)", true},
        {"chat window", [](World& w) { w.chatHistoryVisible = [] { return true; }; }, "OFF (interrotto)", true},
    };
    for (const auto& row : rows) {
        h.reset();
        for (const char* key : {"space.pinned", "chase.enabled", "chase.always"}) h.home.defaults().remove(key);
        wear();
        w->geometry.mouseLocation = Point(1200, 300);
        w->beginMouseChase("debug");
        h.run(1.5);  // running, up in the air toward the pointer
        ASSERT_TRUE(w->mouseChaseRunning()) << row.name;
        row.disturb(*w);
        h.run(1.0 / 60);
        EXPECT_FALSE(w->mouseChaseRunning()) << row.name;
        EXPECT_TRUE(chaseLog().contains(row.wantLog)) << row.name << ": " << chaseLog().join(" | ").toStdString();
        EXPECT_EQ(w->pet.state == PetState::fall, row.wantFall) << row.name;
        EXPECT_GT(w->pursuit.mouseChaseWait, 0) << row.name << ": the next wait is scheduled";
    }
}

TEST_F(WorldMouseChaseTest, ASkinThatDoesNotChaseNeverPlays) {
    wear(false);
    const QString line = "inseguire il mouse? non è il mio genere. prova con un gatto.";
    w->toggleMouseChase();
    ASSERT_TRUE(w->pet.bubble);
    EXPECT_EQ(w->pet.bubble->text, line);
    EXPECT_EQ(w->turnMouseChaseOn("chat"), line);
    EXPECT_EQ(w->turnMouseChaseOff("chat"), line);
    EXPECT_TRUE(w->forceMouseChaseEpisode().startsWith("debug: la skin attiva non caccia"));
    w->pet.bubble.reset();
    w->pursuit.mouseChaseWait = 0;
    for (int i = 0; i < 300; ++i) {
        w->geometry.mouseLocation.x = 400 + (i % 2) * 300;
        h.run(1.0 / 60);
    }
    EXPECT_FALSE(w->mouseChaseRunning());
}

TEST_F(WorldMouseChaseTest, SwitchingOffTwiceAndTheMenuToggle) {
    wear();
    auto& d = h.home.defaults();
    d.setBool("chase.always", true);
    d.setBool("chase.enabled", false);
    EXPECT_EQ(w->turnMouseChaseOff("chat"), "tregua. il mouse ha vinto per sfinimento, non per merito.")
        << "always-on without the enabled key still counts as on";
    EXPECT_EQ(w->turnMouseChaseOff("chat"), "non lo inseguo già più. arrivi tardi di un ordine.");
    w->toggleMouseChase();
    EXPECT_FALSE(d.contains("chase.enabled"));
    EXPECT_EQ(w->pet.bubble->text, "🐭 ok. lo tengo d'occhio.");
    w->toggleMouseChase();
    EXPECT_EQ(d.optionalBool("chase.enabled"), false);
    EXPECT_EQ(chaseLog().mid(chaseLog().size() - 2), (QStringList{"ON da menu", "OFF da menu"}));
}

TEST_F(WorldMouseChaseTest, DebugEpisodeWaitsForTheChatWindowToClose) {
    wear();
    bool chatOpen = true;
    w->chatHistoryVisible = [&] { return chatOpen; };
    w->geometry.mouseLocation = Point(1200, 300);
    EXPECT_EQ(w->forceMouseChaseEpisode(), "debug: caccia armata 🐭 — chiudi la chat e guardami.");
    h.run(2);
    EXPECT_FALSE(w->mouseChaseRunning());
    chatOpen = false;
    h.run(1.0 / 60);
    EXPECT_TRUE(w->mouseChaseRunning());
    EXPECT_TRUE(chaseLog().last().startsWith("ON (debug)"));
    EXPECT_EQ(w->forceMouseChaseEpisode(), "debug: sto già cacciando.");
}

TEST_F(WorldMouseChaseTest, AnUnreadablePointerKeepsTheChaseOffAndSaysSoOnce) {
    wear();
    w->geometry.pointerReadable = false;
    h.home.defaults().setBool("chase.always", true);
    w->pursuit.mouseChaseWait = 0;
    h.run(5);
    EXPECT_FALSE(w->mouseChaseRunning());
    EXPECT_EQ(chaseLog().filter("puntatore").size(), 1);
}

TEST_F(WorldMouseChaseTest, ChatIntentRecordsTheExchange) {
    wear();
    w->mouseChaseOnFromIntent("insegui il mouse");
    ASSERT_GE(w->memory.chat.size(), 2u);
    EXPECT_EQ(w->memory.chat[w->memory.chat.size() - 2].text, "insegui il mouse");
    EXPECT_EQ(w->memory.chat.back().text, "va bene. quel puntatore non sa cosa lo aspetta.");
    EXPECT_EQ(w->memory.chat.back().source, "zero");
    EXPECT_EQ(w->pet.bubble->text, "va bene. quel puntatore non sa cosa lo aspetta.");
    EXPECT_EQ(h.voice->spoken.last(), "va bene. quel puntatore non sa cosa lo aspetta.");
    EXPECT_TRUE(chaseLog().contains("q: \"insegui il mouse\" → va bene. quel puntatore non sa cosa lo aspetta."));
}
