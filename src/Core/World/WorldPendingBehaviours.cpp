// The world's behaviours that are not built yet. Each keeps its place in the frame and in the
// construction and does nothing (or gives the neutral answer) until its behaviour defines it in
// its own folder and removes it from here.

#include "Core/World/World.h"

// Evolution, mood and spontaneous life.
void World::refreshStomach(bool) {}

// Signature moves.
void World::maybeTriggerSpontaneousSignature(double) {}
void World::stepSignatureMotion(double) {}
bool World::signatureMotionEndsAirborne() { return false; }
bool World::signatureMotionAirborne() const { return false; }
void World::beginSignatureMotion(const QString&, std::optional<double>) {}

// The cameo.
void World::updateCameo(double) {}
bool World::cameoInFlight() const { return false; }

// State steppers.
// Until the sleep stepper is built, a sleeping pet still dreams.
void World::stepSleep(double) { maybeStartDream(); }
void World::stepExercise(double) {}
void World::stepRunning(double) {}
void World::stepYoga(double) {}
void World::stepSwinging(double) {}
void World::stepHiding(double) {}
void World::stepRelaxing(double) {}

// Hand-overs from motion to behaviours not built yet.
bool World::tryHungerSlip(double) { return false; }
std::optional<Point> World::spiderFallAnchor() { return std::nullopt; }
void World::beginSwing(const Point&) {}
void World::settleIntoPerch() {}

// Updaters.
void World::updateZParticles(double) {}
// Until the hardware reactions are built, the slow clock runs only the evolution's duties.
void World::updateHardwareReactions(double dt) { tickEvolutionClocks(dt); }
void World::updateSweat(double) {}
void World::updateLogSnack(double) {}
void World::updateWindowJump(double) {}
void World::updateIdleness(double) {}
void World::updateClipboardPeek(double) {}
void World::updateAmbientWatch(double) {}
void World::updateKaomojiBubbles(double) {}
void World::updatePlayfulMoves(double) {}
void World::updateRelaxAutoTrigger(double) {}

// Chat-related behaviours of other families.
std::optional<QString> World::consumeAmbientContext() { return std::nullopt; }
