#pragma once

#include <QString>

class World;

// "debug: …" messages that drive the pet's internals while developer mode is on (the user
// default developer.mode, read at every message). Each answers by itself; false leaves the
// message to the rest of the chat.
namespace DeveloperCommands {

bool enabled(const World& world);
// The commands that come before the worker's: dna, meta, state, worker.
bool tryFirstGroup(World& world, const QString& text, const QString& lower);
// The rest, then the catch-all for any other "debug:" message.
bool trySecondGroup(World& world, const QString& text, const QString& lower);

}  // namespace DeveloperCommands
