// Sleep and its drifting Z letters.

#include <algorithm>

#include "Core/Settings/FeatureSwitches.h"
#include "Core/World/Services/SystemMonitor.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Random.h"

namespace {

constexpr double zSpawnEvery = 0.85;
constexpr double sleepWakeRadius = 110;
constexpr double sleepCpuWake = 40;
constexpr double zLifeDecay = 0.35;

}  // namespace

void World::putStateDirect(PetState state, double duration) {
    pet.perching = false;
    pet.pendingPerch = false;
    pet.setState(state, duration);
}

void World::stepSleep(double) {
    maybeStartDream();
    if (pet.stateTimer - pet.lastZSpawn > zSpawnEvery) {
        spawnZ();
        pet.lastZSpawn = pet.stateTimer;
    }
    if (FeatureSwitches::hardwareReactionsEnabled(defaults()) && services_.sysMon->cpuPercent > sleepCpuWake) {
        putStateDirect(PetState::walk, 0);
        playSystemSound(QStringLiteral("Hero"));
        return;
    }
    if (Point(pet.x, pet.y).distance(geometry.mouseLocation) < sleepWakeRadius) {
        putStateDirect(PetState::walk, 0);
        return;
    }
    if (pet.stateDuration <= pet.stateTimer) putStateDirect(PetState::walk, 0);
}

void World::updateZParticles(double dt) {
    for (ZParticle& z : pet.zParticles) {
        z.x += z.vx * dt;
        z.y += z.vy * dt;
        z.life -= zLifeDecay * dt;
    }
    std::erase_if(pet.zParticles, [](const ZParticle& z) { return z.life <= 0; });
}
