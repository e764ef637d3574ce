// The world's behaviours that are not built yet. Each keeps its place in the frame and in the
// construction and does nothing (or gives the neutral answer) until its behaviour defines it in
// its own folder and removes it from here.

#include "Core/World/World.h"

// Evolution, mood and spontaneous life.
void World::refreshStomach(bool) {}

