/*
 * Picks a body for the pet and draws it in layers, back to front. drawBody handles the two
 * ascension states and then an absent dna, both with an early return. Otherwise a forced realm, or
 * else the dominant one of the dna, decides between the legacy body, the pose engine (realms 12 to
 * 16) and RealmBodies. The bob encloses all the ordinary layers, while the laser tilt encloses
 * just wings, body and markers, so the saves and restores must stay nested in that order.
 */
#include "UI/Bodies/ProceduralBody.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "Core/Settings/FeatureSwitches.h"
#include "Core/Skins/RenderDefaults.h"
#include "Core/World/Services/SystemMonitor.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "UI/Bodies/Ascensions.h"
#include "UI/Bodies/BodyStyle.h"
#include "UI/Bodies/HybridMarkers.h"
#include "UI/Bodies/LaserFlight.h"
#include "UI/Bodies/LegacyBody.h"
#include "UI/Regni/TarbikPro/DragoEngine.h"
#include "UI/Regni/TarbikPro/Gadgets.h"
#include "UI/Regni/TarbikPro/RealmBodies.h"

namespace ProceduralBody {

std::optional<int> dominantRealm(const std::vector<double>& dna) {
    int best = -1;
    for (int i = 0; i < int(dna.size()); ++i) {
        // The first weight is taken whatever its value, so {0, 0} gives 0; {0.2, 0.7, 0.7} gives
        // 1.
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
        // A forced realm overrides the dna even below 12: forced 3 with a dna led by 14 gives
        // nothing.
        if (*forced >= 12) return forced;
        return std::nullopt;
    }
    const auto d = dominantRealm(dna);
    if (d && *d >= 12 && *d <= 16) return d;
    return std::nullopt;
}

std::optional<int> engineDrawsBody(const std::vector<double>& dna, int era) {
    const auto realm = proceduralRealmToDraw(dna);
    if (!realm || RenderDefaults::alwaysLegacy()) return std::nullopt;
    // The era limit binds just the dna's choice: at era 1 a dna led by 13 gives nothing, while
    // forced 13 passes.
    if (!validForcedRealm() && era < 2) return std::nullopt;
    return realm;
}

void drawPet(QPainter& p, World& world) {
    const Pet& pet = world.pet;
    BodyEnvironment env;
    env.cpuPercent = world.services().sysMon ? world.services().sysMon->cpuPercent : 0;
    env.hardwareReactionsEnabled = FeatureSwitches::hardwareReactionsEnabled(world.defaults());
    // The cast goes by number, so both mood enums must keep matching values.
    env.mood = static_cast<BodyEnvironment::Mood>(static_cast<int>(world.currentMood()));
    env.energy = pet.stats.energy;

    LegacyBodyInputs in;
    in.radius = world.petBodyRadius();
    in.hunger = pet.stats.hunger;
    in.happiness = pet.stats.happiness;
    in.energy = pet.stats.energy;
    in.hasPendingFiles = !pet.pendingFiles.empty();
    in.headroom = world.headroom(pet.x, pet.y);
    // Without a screen height the default of minus infinity stays, so no floor applies.
    if (world.geometry.screenFrame.height() > 0) in.screenBottomY = world.geometry.screenFrame.minY();
    in.colors = BodyStyle::computeBodyColors(pet, env);
    in.expression = BodyStyle::computeEyeExpression(pet, env);
    LegacyBody::drawPet(p, pet, in);
}

double markerFade(const World& world) {
    const PetStats& stats = world.pet.stats;
    // The evolution's own clock, which its time scale can speed up, not the days on the calendar.
    return HybridMarkers::firstEraFade(stats.currentEra, world.virtualAgeInDays(), world.evolutionConfig.eraDay2Threshold);
}

void drawBody(QPainter& p, World& world, const std::optional<std::vector<double>>& dna) {
    const Pet& pet = world.pet;
    using K = PetState::Kind;
    const auto kind = pet.state.kind();
    // Ascensions come before the dna check and read the pet's own dna, so they also work when the
    // argument is absent. They skip bob, accessories, tilt and markers.
    if (kind == K::phoenixAscension || kind == K::sageAscension) {
        if (const auto engineRealm = proceduralRealmToDraw(pet.stats.dna)) {
            // Realm 12 becomes 0 and 16 becomes 4.
            const int idx = *engineRealm >= 13 && *engineRealm <= 16 ? *engineRealm - 12 : 0;
            DragoEngine::drawForPet(p, pet, world.petBodyRadius(), DragoEngine::Regno(idx));
        } else if (kind == K::phoenixAscension) {
            const Rect& screen = world.geometry.screenFrame;
            Ascensions::drawPhoenix(p, pet, world.petBodyRadius(), screen.midX(), screen.midY(), screen.width(),
                                    screen.height());
        } else {
            Ascensions::drawSage(p, pet, world.petBodyRadius());
        }
        return;
    }
    if (!dna) {
        drawPet(p, world);
        return;
    }
    RenderDefaults::refreshIfStale();
    const auto forced = validForcedRealm();
    // An empty dna counts as realm 0.
    const int d = forced ? *forced : dominantRealm(*dna).value_or(0);
    const int era = pet.stats.currentEra;

    const bool bob = pet.musicBobIntensity > 0.05 && kind != K::sleep && kind != K::thinking &&
                     kind != K::collapsed && kind != K::drinking && kind != K::hiding &&
                     kind != K::relaxing;
    if (bob) {
        // At intensity 1 the body moves up to 2.5 units either way. The matching restore is the
        // last step of the function.
        p.save();
        p.translate(0, pet.musicBobIntensity * std::sin(pet.musicBobPhase) * 2.5);
    }
    const double radius = world.petBodyRadius();
    const double tau = world.clock().now();
    // Accessories never tilt with a laser flight and vanish while the pet hides.
    const bool wearsAccessories = kind != K::hiding && !pet.stats.equippedAccessories.isEmpty();
    if (wearsAccessories) Gadgets::drawWornBehind(p, pet.stats.equippedAccessories, pet, radius, d);
    const double tilt = LaserFlight::tiltAngle(world);
    // Turns about the pet's position, not the world's origin. QPainter wants degrees, so 0.5 rad
    // becomes about 28.65.
    if (tilt != 0) {
        p.save();
        p.translate(pet.x, pet.y);
        p.rotate(tilt * 57.29577951308232);
        p.translate(-pet.x, -pet.y);
    }
    LaserFlight::drawWings(p, world, d, tau);
    if (RenderDefaults::alwaysLegacy()) {
        drawPet(p, world);
    } else if (!forced && era < 2) {
        drawPet(p, world);
        // The emblems sit on the body: a hiding pet's scene has none.
        if (kind != K::hiding) HybridMarkers::draw(p, pet, *dna, std::nullopt, radius, markerFade(world), tau);
    } else {
        // A false from RealmBodies::draw falls back to the legacy body.
        if (d >= 12 && d <= 16)
            DragoEngine::drawForPet(p, pet, radius, DragoEngine::Regno(d - 12));
        else if (!RealmBodies::draw(d, p, pet, radius))
            drawPet(p, world);
        // A hiding pet still gets markers in realms 12 to 16, but not in lower ones.
        if (kind != K::hiding || d >= 12) HybridMarkers::draw(p, pet, *dna, d, radius, markerFade(world), tau);
    }
    // The tilt ends here, so front accessories and halo stay upright but still bob.
    if (tilt != 0) p.restore();
    if (wearsAccessories) Gadgets::drawWornInFront(p, pet.stats.equippedAccessories, pet, radius, d);
    if (pet.stats.ascensionPath && *pet.stats.ascensionPath == QLatin1String("sage") && kind != K::hiding)
        Ascensions::drawSageHalo(p, pet, radius, tau);
    if (bob) p.restore();
}

}  // namespace ProceduralBody
