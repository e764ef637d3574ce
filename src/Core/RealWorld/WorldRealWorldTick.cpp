#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Services/RealWorld/AmbientWeatherService.h"

// One pass a minute of frames while spontaneous life is on. The pass keeps the weather at the saved
// place fresh for the prompt and the pet's own answers; the remarks on the outside world come later.
void World::updateRealWorldAwareness(double dt) {
    if (!personality.spontaneousEnabled) return;
    realWorld.realWorldCheckAccum += dt;
    if (realWorld.realWorldCheckAccum < 60) return;
    realWorld.realWorldCheckAccum = 0;
    AmbientWeatherService::shared().refreshIfNeeded(clock().wallNow());
}
