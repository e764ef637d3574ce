#pragma once

#include <set>

#include <QtGlobal>

// The keyboard game mode: arrow keys held down (key codes) and the jump cooldown.
struct GameModeState {
    bool gameModeActive = false;
    std::set<quint16> gameKeysDown;
    double gameJumpCooldown = 0;
};
