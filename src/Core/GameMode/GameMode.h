#pragma once

#include <QtGlobal>

class World;

// The parts of keyboard game mode that the world's step and the key panel call besides
// World::setGameMode and World::tickGameMode.
namespace GameMode {
// An arrow cuts a quiet activity short: the pet walks.
void interruptSoftActionForArrows(World& world);
// Down alone on the lowest floor: the pet crouches (the idle sit pose) until it is released.
void beginGameDuck(World& world);
// One press of a key that is not an arrow nor Escape, by the game's own key id.
void handleActionKey(World& world, quint16 key);
}  // namespace GameMode
