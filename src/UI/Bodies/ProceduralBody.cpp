#include "UI/Bodies/ProceduralBody.h"

#include <cmath>

#include <QPainter>

#include "Core/Settings/FeatureSwitches.h"
#include "Core/Skins/RenderDefaults.h"
#include "Core/World/Services/SystemMonitor.h"
#include "Core/World/World.h"
#include "UI/Bodies/BodyStyle.h"
#include "UI/Bodies/LegacyBody.h"

namespace ProceduralBody {

std::optional<int> dominantRealm(const std::vector<double>& dna) {
    int best = -1;
    for (int i = 0; i < int(dna.size()); ++i) {
        if (best < 0 || dna[i] > dna[best]) best = i;
    }
    if (best < 0) return std::nullopt;
    return best;
}

std::optional<int> validForcedRealm() {
    RenderDefaults::refreshIfStale();
    const auto forced = RenderDefaults::forcedRealm();
    if (forced && *forced >= 0 && *forced <= 16) return forced;
    return std::nullopt;
}

std::optional<int> proceduralRealmToDraw(const std::vector<double>& dna) {
    if (const auto forced = validForcedRealm()) {
        if (*forced >= 12) return forced;
        return std::nullopt;
    }
    const auto d = dominantRealm(dna);
    if (d && *d >= 12 && *d <= 16) return d;
    return std::nullopt;
}

void drawPet(QPainter& p, World& world) {
    const Pet& pet = world.pet;
    BodyEnvironment env;
    env.cpuPercent = world.services().sysMon ? world.services().sysMon->cpuPercent : 0;
    env.hardwareReactionsEnabled = FeatureSwitches::hardwareReactionsEnabled(world.defaults());
    env.mood = static_cast<BodyEnvironment::Mood>(static_cast<int>(world.currentMood()));
    env.energy = pet.stats.energy;

    LegacyBodyInputs in;
    in.radius = world.petBodyRadius();
    in.hunger = pet.stats.hunger;
    in.happiness = pet.stats.happiness;
    in.energy = pet.stats.energy;
    // The files waiting to be eaten and the window edges overhead come with the eating and
    // surfaces features; until then the cheeks do not bulge and the pet never squeezes.
    in.colors = BodyStyle::computeBodyColors(pet, env);
    in.expression = BodyStyle::computeEyeExpression(pet, env);
    LegacyBody::drawPet(p, pet, in);
}

void drawBody(QPainter& p, World& world, const std::optional<std::vector<double>>& dna) {
    const Pet& pet = world.pet;
    using K = PetState::Kind;
    const auto kind = pet.state.kind();
    // The ascension animations and the realm bodies are drawn by their own features; until one is
    // there, its pet keeps the legacy body.
    if (kind == K::phoenixAscension || kind == K::sageAscension || !dna) {
        drawPet(p, world);
        return;
    }
    const bool bob = pet.musicBobIntensity > 0.05 && kind != K::sleep && kind != K::thinking &&
                     kind != K::collapsed && kind != K::drinking && kind != K::hiding &&
                     kind != K::relaxing;
    if (bob) {
        p.save();
        p.translate(0, pet.musicBobIntensity * std::sin(pet.musicBobPhase) * 2.5);
    }
    drawPet(p, world);
    if (bob) p.restore();
}

}  // namespace ProceduralBody
