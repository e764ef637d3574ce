#pragma once

#include <QString>

class World;

// "debug: …" messages that drive the pet's internals while developer mode is on (the user
// default developer.mode, read at every message). Each answers by itself; false leaves the
// message to the rest of the chat.
namespace DeveloperCommands {

bool enabled(const World& world);
// Whether the message is one of these commands (any "debug:" message while developer mode is
// on). They drive the pet as it is: the chat entry neither ends what the pet does for them nor
// makes them wait until it is free.
bool isCommand(const World& world, const QString& text);
// The commands that come before the worker's: dna, meta, state, worker.
bool tryFirstGroup(World& world, const QString& text, const QString& lower);
// The rest, then the catch-all for any other "debug:" message.
bool trySecondGroup(World& world, const QString& text, const QString& lower);

}  // namespace DeveloperCommands
