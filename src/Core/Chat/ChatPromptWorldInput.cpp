/*
 * Copies what the world knows at one moment into a ChatPromptInput, so the prompt can be built
 * without going back to the world. The wall time is taken first and also decides whether the pet
 * is still drowsy. The machine's part joins the monitor's last readings with the pet's own
 * reaction times, which run on the media clock and not on the wall clock.
 */
#include "Core/Chat/ChatPromptWorldInput.h"

#include "Brain/Prompts/PromptBuilder.h"
#include "Core/Settings/FeatureSwitches.h"
#include "Core/World/Services/SystemMonitor.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"

namespace {

// Told to the model in place of the mood word while the pet digests a big meal.
const char* const chatPromptDrowsyMood =
    "sazio (sei in abbiocco: hai mangiato troppo, rispondi con frasi corte, lente, pigre, magari ti scappa uno "
    "sbadiglio)";

bool chatPromptWorldInAbbiocco(const World& world, const QDateTime& now) {
    const auto& started = world.metabolism.abbioccoStartedAt;
    if (!started) return false;
    // The limit is inclusive: with abbioccoMinutes at 10, a pet 600000 ms into its drowsiness is
    // still drowsy, one at 600001 ms is not.
    return started->msecsTo(now) <= world.evolutionConfig.abbioccoMinutes * 60 * 1000;
}

// Set, and less than `window` seconds ago on the media clock.
bool chatPromptWorldRecent(double at, double now, double window) { return at > 0 && now - at < window; }

}  // namespace

HardwareSnapshot currentHardwareSnapshot(const World& world) {
    HardwareSnapshot hw;
    // Without a monitor these fields keep HardwareSnapshot's defaults.
    if (const auto& mon = world.services().sysMon) {
        hw.cpuPercent = mon->cpuPercent;
        hw.ramPercent = mon->ramPercent;
        hw.batteryPercent = mon->batteryPercent;
        hw.isCharging = mon->isCharging;
        hw.isPlugged = mon->isPlugged;
    }
    const double now = world.clock().now();
    hw.sustainedHighCPUSec = world.hardware.sustainedHighCPUTime;
    // A collapse at 500 counts as recent until just before 620; a time of 0 means none happened.
    hw.recentlyCollapsed = chatPromptWorldRecent(world.hardware.lastCollapseAt, now, 120);
    hw.recentlyDrank = chatPromptWorldRecent(world.hardware.lastDrinkAt, now, 60);
    return hw;
}

ChatPromptInput chatPromptInputFromWorld(World& world, const QString& userMessage) {
    ChatPromptInput in;
    in.now = world.clock().wallNow();
    in.userMessage = userMessage;
    in.personality = world.personality;
    in.stats = world.pet.stats;
    in.memory = world.memory;
    in.tarbikMD = world.tarbikMD;
    if (FeatureSwitches::hardwareReactionsEnabled(world.defaults())) in.hardware = currentHardwareSnapshot(world);
    in.mood = chatPromptWorldInAbbiocco(world, in.now) ? QString::fromUtf8(chatPromptDrowsyMood)
                                                       : World::moodWord(world.currentMood());
    in.affinityTier = PromptBuilder::affinityTier(world.pet.stats.affinity);
    return in;
}
