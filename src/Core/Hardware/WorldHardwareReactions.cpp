// The pet feels the machine it lives on: it sweats with the CPU load, pants when memory is nearly
// full, drinks after a long hot spell, collapses when the CPU stays at its limit, exercises under a
// moderate load and now and then remarks on heat, memory or the battery. The same updater is the
// world's slow clock for its periodic duties.

#include <algorithm>

#include "Brain/ZeroBrain/CannedPool.h"
#include "Core/Motion/MotionSkin.h"
#include "Core/Settings/FeatureSwitches.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/SystemMonitor.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Random.h"

namespace {

constexpr double stomachEvery = 30;
constexpr double collapseAfter = 12;
constexpr double drinkAfterHot = 30;
constexpr double drinkGap = 120;
constexpr double exerciseGap = 25;
constexpr double hardwareLineGap = 45;
constexpr double batteryLineGap = 300;

bool hwAgo(double at, double now, double seconds) { return at <= 0 || now - at > seconds; }

}  // namespace

void World::updateHardwareReactions(double dt) {
    const SystemMonitor& mon = *services_.sysMon;
    // The frame's sampler has just read the machine when its accumulator starts over.
    if (dt > 0 && slow.sysMonAccum == 0) {
        const double load = std::max(mon.cpuPercent, mon.memoryPressurePercent);
        if (load > 55) slow.fuocoStressAccum += 2 * (load - 55) / 45;
        if (load < 30 && (pet.state.isIdle() || pet.state == PetState::relaxing || pet.state == PetState::sleep))
            slow.gattoCalmAccum += 2;
    }
    slow.stomachAccum += dt;
    if (slow.stomachAccum >= stomachEvery) {
        slow.stomachAccum = 0;
        refreshStomach(false);
    }
    tickEvolutionClocks(dt);
    tickMusic(dt);
    pet.musicBobIntensity = pet.currentTrack ? std::min(1.0, pet.musicBobIntensity + 1.5 * dt)
                                             : std::max(0.0, pet.musicBobIntensity - 1.5 * dt);
    if (pet.musicBobIntensity > 0.02) pet.musicBobPhase += 3.2 * dt;

    const bool collapsedHere = pet.state == PetState::collapsed && !pet.exhaustedFromCarrot;
    if (!FeatureSwitches::hardwareReactionsEnabled(defaults())) {
        // Switched off while the pet lay collapsed: nothing would ever get it up again.
        if (collapsedHere) standUpFromCollapse();
        return;
    }
    const double cpu = mon.cpuPercent, ram = mon.ramPercent;
    pet.pantIntensity = ram > 90 ? std::min(1.0, pet.pantIntensity + 0.5 * dt) : std::max(0.0, pet.pantIntensity - 0.5 * dt);
    pet.pantPhase += 7 * dt;

    hardware.sustainedHighCPUTime =
        cpu >= 95 ? hardware.sustainedHighCPUTime + dt : std::max(0.0, hardware.sustainedHighCPUTime - 2 * dt);
    const double now = clock().now();
    if (hardware.sustainedHighCPUTime > collapseAfter && pet.state != PetState::collapsed && !petIsHunting() &&
        petIsFree()) {
        pet.bubble.reset();
        pet.bubbleQueue.clear();
        pet.exhaustedFromCarrot = false;
        pet.setState(PetState::collapsed, 0);
        hardware.lastCollapseAt = now;
        services_.eventLog->event(QStringLiteral("hardware"), QStringLiteral("collapsed: CPU al limite"));
        playSystemSound(QStringLiteral("Basso"));
        speakThermalLineIfFresh(random().pick(CannedPool::collapsedLines));
        return;
    }
    if (collapsedHere && cpu < 70) {
        services_.eventLog->event(QStringLiteral("hardware"), QStringLiteral("in piedi: la CPU è scesa"));
        standUpFromCollapse();
        playSystemSound(QStringLiteral("Hero"));
        return;
    }
    hardware.hotCPUSeconds = cpu > 85 ? hardware.hotCPUSeconds + dt : std::max(0.0, hardware.hotCPUSeconds - 0.5 * dt);
    if (hardware.hotCPUSeconds > drinkAfterHot && hwAgo(hardware.lastDrinkAt, now, drinkGap) &&
        pet.state == PetState::walk && !petIsHunting()) {
        hardware.lastDrinkAt = now;
        hardware.hotCPUSeconds = 0;
        pet.setState(PetState::drinking, 6);
        speakThermalLineIfFresh(random().pick(CannedPool::drinkingLines));
        return;
    }
    if (cpu >= 55 && cpu <= 85 && pet.state == PetState::walk && !petIsHunting() &&
        hwAgo(hardware.lastExerciseTime, now, exerciseGap) && random().chance(perSixtieth(0.01, dt))) {
        hardware.lastExerciseTime = now;
        pet.exercisePhase = 0;
        const auto skin = MotionSkin::active();
        const bool noRunning = skin && skin->name() == QLatin1String("zevevodo");
        const int choice = random().intIn(0, noRunning ? 1 : 2);
        if (choice == 0) pet.setState(PetState::exercise, random().uniform(5, 9));
        else if (choice == 1 && noRunning) pet.setState(PetState::yoga, random().uniform(5, 8));
        else if (choice == 1) pet.setState(PetState::running, random().uniform(6, 10));
        else pet.setState(PetState::yoga, random().uniform(5, 8));
    }
    maybeSpeakHardwareLine(dt);
}

void World::standUpFromCollapse() {
    // The seconds at the limit kept counting while the pet lay down: left as they are, a pet back on
    // its feet would count as exhausted again at once and fall on the very next frame. Up means
    // rested, until the machine is hot again.
    hardware.sustainedHighCPUTime = 0;
    landWithGetUp();
}

QString World::collapseReason() const {
    if (pet.state != PetState::collapsed || pet.exhaustedFromCarrot) return {};
    if (!FeatureSwitches::hardwareReactionsEnabled(defaults())) return {};
    const double cpu = services_.sysMon->cpuPercent;
    if (cpu < 70) return {};
    return QStringLiteral("sono KO 😵 la CPU è al ") + QString::number(int(cpu)) +
           QStringLiteral("%: mi rialzo quando scende sotto il 70%") +
           (queuedChatCount() > 0 ? QStringLiteral(", poi ti rispondo") : QString());
}

int World::queuedChatCount() const {
    return int(pet.queuedUserMessages.size());
}

void World::maybeSpeakHardwareLine(double dt) {
    const double now = clock().now();
    if (!(random().nextDouble() < 0.05 * dt) || !hwAgo(hardware.lastThermalLineAt, now, hardwareLineGap)) return;
    const SystemMonitor& mon = *services_.sysMon;
    const QStringList* pool = nullptr;
    if (mon.cpuPercent >= 95) pool = &CannedPool::cpuOverheatLines;
    else if (mon.cpuPercent >= 85) pool = &CannedPool::cpuHotLines;
    else if (mon.ramPercent >= 92) pool = &CannedPool::ramHighLines;
    else if (mon.batteryPercent) {
        const double battery = *mon.batteryPercent;
        const auto& warned = realWorld.realWorldBatteryWarnedDay;
        const bool awarenessQuiet = !warned || warned->secsTo(clock().wallNow()) >= 3600;
        if (!mon.isPlugged && battery < 20 && hwAgo(hardware.lastBatteryWarnAt, now, batteryLineGap) && awarenessQuiet) {
            pool = &CannedPool::batteryLowLines;
            hardware.lastBatteryWarnAt = now;
        } else if (mon.isCharging && battery < 95 && hardware.batteryChargingSeenLow &&
                   hwAgo(hardware.lastBatteryWarnAt, now, batteryLineGap)) {
            pool = &CannedPool::batteryChargingLines;
            hardware.lastBatteryWarnAt = now;
            hardware.batteryChargingSeenLow = false;
        }
    }
    if (mon.batteryPercent && !mon.isPlugged && *mon.batteryPercent < 30) hardware.batteryChargingSeenLow = true;
    if (pool && !pool->isEmpty()) speakThermalLineIfFresh(random().pick(*pool));
}

void World::speakThermalLineIfFresh(const QString& line) {
    const double now = clock().now();
    if (!hwAgo(hardware.lastThermalLineAt, now, hardwareLineGap) || services_.voice->isBusy()) return;
    hardware.lastThermalLineAt = now;
    pet.showBubble(line, 2.6, true);
    sayLine(line);
}

void World::updateSweat(double dt) {
    if (!FeatureSwitches::hardwareReactionsEnabled(defaults())) {
        pet.sweatDrops.clear();
        return;
    }
    const double cpu = services_.sysMon->cpuPercent;
    const double rate = cpu < 45 ? 0 : cpu < 55 ? 0.6 : cpu < 85 ? 1.2 : cpu < 99 ? 4.5 : 5.5;
    if (pet.state != PetState::collapsed && rate > 0 && random().nextDouble() < rate * dt) {
        const double s = petBodyRadius();
        SweatDrop d;
        d.x = pet.x + random().uniform(-s / 2, s / 2);
        d.y = pet.orientation == Orientation::ceiling ? pet.y - 1.8 * s : pet.y + 1.8 * s;
        d.vy = random().uniform(40, 80);
        d.life = 1;
        pet.sweatDrops.push_back(d);
        const double now = clock().now();
        if (hwAgo(hardware.lastSplashTime, now, 20) && random().nextDouble() < 0.4) {
            playSystemSound(QStringLiteral("Glass"));
            hardware.lastSplashTime = now;
        }
    }
    for (SweatDrop& d : pet.sweatDrops) {
        d.y -= d.vy * dt;
        d.life -= 0.8 * dt;
    }
    std::erase_if(pet.sweatDrops, [](const SweatDrop& d) { return d.life <= 0 || d.y < 0; });
}
