#include <gtest/gtest.h>

#include "Core/GameMode/GameKeys.h"
#include "Core/GameMode/GameMode.h"
#include "support/WorldFakes.h"

namespace {
QString lastLine(const Pet& pet) {
    if (!pet.bubbleQueue.empty()) return pet.bubbleQueue.back().text;
    return pet.bubble ? pet.bubble->text : QString();
}
}  // namespace

TEST(WorldGameMode, SwitchingOnAndOff) {
    WorldHarness h;
    World& w = h.world();

    h.home.defaults().setBool("space.pinned", true);
    w.setGameMode(true);
    EXPECT_FALSE(w.game.gameModeActive);
    EXPECT_EQ(lastLine(w.pet), "sono inchiodato qui, ricordi? prima liberami.");
    EXPECT_TRUE(h.log->texts("game").isEmpty());

    h.home.defaults().setBool("space.pinned", false);
    w.pet.setState(PetState::swinging);
    w.pet.bubble.reset();
    w.pet.bubbleQueue.clear();
    w.setGameMode(true);
    EXPECT_TRUE(w.game.gameModeActive);
    EXPECT_EQ(w.pet.state, PetState::walk);
    EXPECT_EQ(lastLine(w.pet), "🎮 modalità gioco: ← → ↑ ↓ per muovermi, Esc per uscire");

    w.pet.vx = 50;
    w.setGameMode(false);
    EXPECT_FALSE(w.game.gameModeActive);
    EXPECT_EQ(w.pet.vx, 0);
    EXPECT_EQ(lastLine(w.pet), "🎮 modalità gioco: OFF, torno a fare i miei");
    EXPECT_EQ(h.log->texts("game"), QStringList({"ON", "OFF"}));

    // An eating pet is not interrupted.
    w.pet.setState(PetState::eat);
    w.setGameMode(true);
    EXPECT_EQ(w.pet.state, PetState::eat);
}

TEST(WorldGameMode, ArrowsWalkJumpAndDuck) {
    WorldHarness h;
    World& w = h.world();
    h.placeOnGround();
    w.setGameMode(true);
    w.pet.setState(PetState::idle(IdleAction::sit));

    w.game.gameKeysDown = {GameKeys::left};
    w.tickGameMode(1.0 / 60);
    EXPECT_EQ(w.pet.state, PetState::walk);  // the arrow interrupts the idle pose first
    EXPECT_DOUBLE_EQ(w.pet.vx, -112.5);
    EXPECT_FALSE(w.pet.facingRight);

    w.game.gameKeysDown = {GameKeys::up, GameKeys::right};
    w.tickGameMode(1.0 / 60);
    EXPECT_EQ(w.pet.state, PetState::jump);
    EXPECT_DOUBLE_EQ(w.pet.vy, 560);
    EXPECT_DOUBLE_EQ(w.game.gameJumpCooldown, 0.6);

    // With the cooldown still running, up does nothing.
    w.pet.setState(PetState::walk);
    w.pet.vy = 0;
    w.game.gameKeysDown = {GameKeys::up};
    w.tickGameMode(0.3);
    EXPECT_EQ(w.pet.state, PetState::walk);
    w.tickGameMode(0.31);
    EXPECT_EQ(w.pet.state, PetState::jump);
    EXPECT_DOUBLE_EQ(w.pet.vy, 500);

    // Down alone on the lowest floor ducks; letting go stands the pet up.
    w.pet.setState(PetState::walk);
    h.placeOnGround();
    w.game.gameKeysDown = {GameKeys::down};
    w.tickGameMode(1.0 / 60);
    EXPECT_TRUE(w.pet.ducking);
    EXPECT_EQ(w.pet.state, PetState::idle(IdleAction::sit));
    w.game.gameKeysDown.clear();
    w.tickGameMode(1.0 / 60);
    EXPECT_FALSE(w.pet.ducking);
    EXPECT_EQ(w.pet.state, PetState::walk);
}

TEST(WorldGameMode, ActionKeysAreLogged) {
    WorldHarness h;
    World& w = h.world();
    w.setGameMode(true);
    w.pet.bubble.reset();
    w.pet.bubbleQueue.clear();
    GameMode::handleActionKey(w, GameKeys::f);
    EXPECT_EQ(lastLine(w.pet), "questa skin non ha una mossa speciale ✨");
    GameMode::handleActionKey(w, 999);
    EXPECT_EQ(h.log->texts("game").last(), "action key=F");
    GameMode::handleActionKey(w, GameKeys::space);
    EXPECT_EQ(h.log->texts("game").last(), "action key=Space");
}

TEST(WorldGameMode, ActionKeysStartTheirMoves) {
    struct Case {
        quint16 key;
        PetState state;
        const char* logTag;
    };
    const std::vector<Case> cases = {
        {GameKeys::b, PetState::drinking, ""},
        {GameKeys::z, PetState::relaxing, "relax"},
        {GameKeys::n, PetState::hiding, "hide"},
    };
    for (const Case& c : cases) {
        WorldHarness h;
        World& w = h.world();
        h.placeOnGround();
        w.setGameMode(true);
        w.pet.setState(PetState::walk, 0);
        GameMode::handleActionKey(w, c.key);
        EXPECT_EQ(w.pet.state, c.state) << c.key;
        if (*c.logTag) EXPECT_FALSE(h.log->texts(QString::fromLatin1(c.logTag)).isEmpty()) << c.logTag;
    }
    // C puts a carrot on the desktop.
    WorldHarness h;
    World& w = h.world();
    h.placeOnGround();
    w.setGameMode(true);
    const size_t before = w.pet.carrots.size();
    GameMode::handleActionKey(w, GameKeys::c);
    EXPECT_EQ(w.pet.carrots.size(), before + 1);
    EXPECT_EQ(h.log->texts("game").last(), "action key=C");
}
