// The world's behaviours that are not built yet. Each keeps its place in the frame and in the
// construction and does nothing (or gives the neutral answer) until its behaviour defines it in
// its own folder and removes it from here.

#include "Core/World/World.h"

// Updaters.
void World::updateAmbientWatch(double) {}

// Chat-related behaviours of other families.
std::optional<QString> World::consumeAmbientContext() { return std::nullopt; }
