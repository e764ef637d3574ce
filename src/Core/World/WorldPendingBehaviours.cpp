// The world's behaviours that are not built yet. Each keeps its place in the frame and in the
// construction and does nothing (or gives the neutral answer) until its behaviour defines it in
// its own folder and removes it from here.

#include "Core/World/World.h"

// Evolution, mood and spontaneous life.
void World::handleBootGreetingsAndRituals() {}
void World::refreshStomach(bool) {}

// Hand-overs from motion to behaviours not built yet.
void World::detectCarrotChaseLoop(double, bool, double) {}
bool World::tryClimbForHighCarrot(bool) { return false; }
void World::blacklistCarrot(const Carrot&) {}

// Updaters.
void World::updateAmbientWatch(double) {}
void World::updateCalendarAlerts(double) {}
void World::updateToySpontaneous(double) {}

// Chat-related behaviours of other families.
std::optional<QString> World::consumeAmbientContext() { return std::nullopt; }
