#pragma once

#include <QString>

#include "Brain/Prompts/ChatPromptInput.h"

class World;

// What the world knows for a chat prompt, copied now so the prompt can be built later off the main
// thread: the pet's identity, statistics and memories, its mood (or its after-meal drowsiness), the
// machine's state while the hardware reactions are on, the relationship tier and the wall time.
// The caller adds what comes from outside the world: tools and recent files, recalled memories,
// calendar and place, attached context and whether to ask for the affinity signal.
ChatPromptInput chatPromptInputFromWorld(World& world, const QString& userMessage);

// The machine's state as the pet lived it: the monitor's last readings (no new sample) plus the
// pet's own recent reactions.
HardwareSnapshot currentHardwareSnapshot(const World& world);
