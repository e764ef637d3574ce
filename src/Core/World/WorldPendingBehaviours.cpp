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
void World::maybeTriggerSpontaneousSignature(double) {}
void World::stepSignatureMotion(double) {}
bool World::signatureMotionEndsAirborne() { return false; }
bool World::signatureMotionAirborne() const { return false; }
void World::beginSignatureMotion(const QString&, std::optional<double>) {}

// Pointer pursuit and cameo.
void World::scheduleNextMouseChase() {}
void World::updateMouseChase(double) {}
void World::updateLaserToy(double) {}
void World::updateCameo(double) {}
bool World::mouseChaseRunning() const { return false; }
bool World::laserChaseRunning() const { return false; }
bool World::cameoInFlight() const { return false; }
void World::stepMouseChase(double) {}
void World::stepLaserToy(double) {}
void World::endMouseChase(const QString&) {}
void World::disengageLaser(const QString&, bool) {}

// State steppers.
void World::stepSleep(double) {}
void World::stepCarried(double) {}
void World::stepExercise(double) {}
void World::stepRunning(double) {}
void World::stepYoga(double) {}
void World::stepSwinging(double) {}
void World::stepHiding(double) {}
void World::stepRelaxing(double) {}
void World::stepPhoenixAscension(double) {}
void World::stepSageAscension(double) {}

// Hand-overs from motion to behaviours not built yet.
void World::detectCarrotChaseLoop(double, bool, double) {}
bool World::tryClimbForHighCarrot(bool) { return false; }
void World::blacklistCarrot(const Carrot&) {}
bool World::tryHungerSlip(double) { return false; }
std::optional<Point> World::spiderFallAnchor() { return std::nullopt; }
void World::beginSwing(const Point&) {}
void World::settleIntoPerch() {}

// Updaters.
void World::updateZParticles(double) {}
void World::updateHardwareReactions(double) {}
void World::updateSweat(double) {}
void World::updateLogSnack(double) {}
void World::updateWindowJump(double) {}
void World::updateIdleness(double) {}
void World::updateClipboardPeek(double) {}
void World::updateAmbientWatch(double) {}
void World::updateCarrots(double) {}
void World::updateCalendarAlerts(double) {}
void World::updateRealWorldAwareness(double) {}
void World::updateKaomojiBubbles(double) {}
void World::updatePlayfulMoves(double) {}
void World::updateToySpontaneous(double) {}
void World::updateDiceThrows(double) {}
void World::updateCoinThrow(double) {}
void World::updateThoughtNumber(double) {}
void World::updateRelaxAutoTrigger(double) {}
void World::tickGameMode(double) {}
void World::setGameMode(bool) {}

// Chat-related behaviours of other families.
std::optional<QString> World::consumeAmbientContext() { return std::nullopt; }
void World::applyAffinityGain(double, const QString&) {}
void World::applyAffinitySignal(const QStringList&) {}
void World::evolvePersonality(const QString&) {}

// Meal bookkeeping of the evolution family: DNA, daily intake, after-meal drowsiness.
void World::handleFileEatenForDNA(const QString&, const std::optional<QString>&, const std::optional<QString>&) {}
void World::scoreEatenLogIntoDNA(const QString&, double) {}
void World::addDailyIntake(qint64) {}
void World::enterAbbiocco() {}
