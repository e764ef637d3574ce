// The world's behaviours that are not built yet. Each keeps its place in the frame and in the
// construction and does nothing (or gives the neutral answer) until its behaviour defines it in
// its own folder and removes it from here.

#include "Core/World/World.h"

// Evolution, mood and spontaneous life.
World::Mood World::currentMood() { return Mood::sereno; }
void World::tickSpontaneous(double) {}
void World::ensureDefaultsSnapshot() {}
void World::handleBootGreetingsAndRituals() {}
void World::scheduleFirstPersonalitySyncIfNeeded() {}
void World::checkEraTransition(bool) {}
void World::maybeMigrateVectorMemory() {}
void World::refreshStomach(bool) {}

// Signature moves.

// Pointer pursuit and cameo.
void World::scheduleNextMouseChase() {}
void World::updateMouseChase(double) {}
void World::updateLaserToy(double) {}
bool World::mouseChaseRunning() const { return false; }
bool World::laserChaseRunning() const { return false; }
void World::stepMouseChase(double) {}
void World::stepLaserToy(double) {}
void World::endMouseChase(const QString&) {}
void World::disengageLaser(const QString&, bool) {}

// State steppers.
void World::stepCarried(double) {}
void World::stepEat(double) {}
void World::stepThinking(double) {}
void World::stepAskingFeed(double) {}
void World::stepAskingSelfSnack(double) {}
void World::stepPhoenixAscension(double) {}
void World::stepSageAscension(double) {}

// Hand-overs from motion to behaviours not built yet.
void World::startThinking() {}
void World::enterAskingFeed(const QString&) {}
void World::detectCarrotChaseLoop(double, bool, double) {}
bool World::tryClimbForHighCarrot(bool) { return false; }
void World::blacklistCarrot(const Carrot&) {}
void World::playSystemSound(const QString&) {}

// Updaters.
void World::updateAmbientWatch(double) {}
void World::updateCarrots(double) {}
void World::updateCalendarAlerts(double) {}
void World::updateRealWorldAwareness(double) {}
void World::updateToySpontaneous(double) {}
void World::tickGameMode(double) {}
void World::setGameMode(bool) {}

// Chat-related behaviours of other families.
std::optional<QString> World::consumeAmbientContext() { return std::nullopt; }
void World::applyAffinityGain(double, const QString&) {}
void World::applyAffinitySignal(const QStringList&) {}
void World::evolvePersonality(const QString&) {}
