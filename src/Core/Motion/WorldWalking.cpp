// The pet's ordinary life on the desktop's surfaces: walking floors and ceilings, hopping on and
// off the Dock, climbing window sides, short idle pauses and the glance at a moved window.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Core/Motion/MotionPhysics.h"
#include "Core/Motion/MotionSkin.h"
#include "Core/Settings/FeatureSwitches.h"
#include "Core/Skins/RenderDefaults.h"
#include "Core/Space/DockHopPhysics.h"
#include "Core/World/Services/SystemMonitor.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Random.h"

namespace {

constexpr double idlePointerReach = 70;
constexpr double busyCPUPercent = 40;
constexpr double highCarrotCheckEvery = 0.8;

bool worldWalkingPinned(const World& w) { return w.defaults().boolValue(QStringLiteral("space.pinned")); }

bool worldWalkingBusyMachine(const World& w) {
    return FeatureSwitches::hardwareReactionsEnabled(w.defaults()) && w.services().sysMon->cpuPercent > busyCPUPercent;
}

// Now and then, after walking a few seconds, the pet pauses for an idle action. True when it did.
bool worldWalkingIdleChance(World& w) {
    // Drawn anew at each call, between 3 and 7 s. Below 3 s a pause is impossible and from 7 s on
    // the time test passes, leaving the 1 in 40 roll to spread the pauses out.
    const double threshold = 3 + 4 * w.random().nextDouble();
    if (w.pet.timeSinceLastIdle > threshold && w.random().chance(1.0 / 40)) {
        w.startRandomIdle();
        return true;
    }
    return false;
}

// The carrots the pet may go for: those not given up on. An entry whose time has passed is
// forgotten and its carrot counts again.
std::vector<Carrot> worldWalkingVisibleCarrots(World& w) {
    std::vector<Carrot> out;
    auto& blacklist = w.carrotChase.carrotBlacklist;
    const QDateTime now = w.clock().wallNow();
    for (const Carrot& c : w.pet.carrots) {
        // Carrots are recognised by the time they appeared, which stays the same wherever they
        // move.
        auto it = blacklist.find(c.spawnedAt);
        if (it != blacklist.end()) {
            if (now < it->second) continue;
            blacklist.erase(it);
        }
        out.push_back(c);
    }
    return out;
}

void worldWalkingResetChase(World& w) {
    auto& c = w.carrotChase;
    // NaN stands for no target: it equals no position, so a real carrot cannot be taken for the
    // one chased before.
    c.chaseTargetX = std::numeric_limits<double>::quiet_NaN();
    c.chaseFlipCount = 0;
    c.chaseFlipWindow = 0;
    c.chaseFlipDebounce = 0;
    w.motion.highCarrotCheckAccum = 0;
    c.pendingCarrotRampinoRetry.reset();
}

void worldWalkingClimbDown(World& w, const Wall& wall, double footY) {
    w.pet.wall = wall;
    w.pet.x = wall.x;
    // Starts at the floor's height, so the pet goes over the edge without a jump in the picture.
    w.pet.y = footY;
    w.pet.setState(PetState::climb(false), 0);
}

void worldWalkingJumpOff(World& w, double dir) {
    w.pet.vx = 200 * dir;
    w.pet.vy = 580;
    w.pet.surface.reset();
    w.pet.setState(PetState::jump, 0);
}

}  // namespace

double World::effectiveWalkSpeed() const {
    const auto skinName = RenderDefaults::skinActive();
    const double feel = SkinPackage::feelKnob(QStringLiteral("moveScale"), skinName);
    // Without an active skin the tuning is neutral at 1.0, while the feel factor is still asked
    // for.
    const double tuning = skinName ? SkinPackage::tuningForSkin(*skinName).moveScale : 1.0;
    return MotionPhysics::walkSpeed(pet.stats.hunger, pet.stats.energy, feel, tuning, !pet.carrots.empty());
}

void World::stepWalk(double dt) {
    // Dropped files come before everything else, even the check for a surface, so a waiting file
    // is dealt with at the first walking step.
    if (!pet.pendingFiles.empty()) {
        const auto& first = pet.pendingFiles.front();
        if (first.description) enterAskingFeed(*first.description);
        else startThinking();
        return;
    }
    if (!pet.surface) {
        pet.orientation = Orientation::floor;
        pet.setState(PetState::fall, 0);
        return;
    }
    pet.timeSinceLastIdle += dt;
    motion.carrotLeapCooldown = std::max(0.0, motion.carrotLeapCooldown - dt);
    motion.spiderFallWebCatchDone = false;

    // A pinned pet stays where it is: it may pause for an idle action, but neither carrots nor
    // steps are looked at.
    if (worldWalkingPinned(*this)) {
        worldWalkingIdleChance(*this);
        return;
    }

    const std::vector<Carrot> carrots = worldWalkingVisibleCarrots(*this);
    if (carrots.empty()) {
        worldWalkingResetChase(*this);
        // The odds are per step. At 60 steps a second, 1 in 1200 means a remark about every 20 s
        // on average.
        if (pet.stats.hunger > 75 && random().chance(1.0 / 1200)) pet.showBubble(QStringLiteral("ho fame..."), 2, false);
        if (pet.stats.energy < 20 && random().chance(1.0 / 1500)) pet.showBubble(QStringLiteral("sono stanco"), 2, false);
        if (worldWalkingIdleChance(*this)) return;
    } else {
        // Nearest means sideways distance alone, height ignored; on a tie the earlier carrot
        // stays. The pointer refers to the local list, which must not change while it is in use.
        const Carrot* target = &carrots.front();
        for (const Carrot& c : carrots)
            if (std::abs(c.x - pet.x) < std::abs(target->x - pet.x)) target = &c;
        const bool goRight = pet.x < target->x;
        // Must run before facingRight is overwritten, as a turn is seen by comparing the wanted
        // direction with the current one.
        detectCarrotChaseLoop(target->x, goRight != pet.facingRight, dt);
        pet.facingRight = goRight;

        const auto skin = MotionSkin::active();
        // The spider leaps at carrots no more than 50 pt above it and more than 45 pt away
        // sideways. Nearer ones it walks to, higher ones are left to the climbing check below.
        if (skin && skin->isSpider() && motion.carrotLeapCooldown <= 0 && target->y <= pet.y + 50 &&
            std::abs(target->x - pet.x) > 45) {
            const auto leap = MotionPhysics::spiderLeap(pet.x, pet.y, target->x, target->y);
            pet.vx = leap.vx;
            pet.vy = leap.vy;
            pet.facingRight = leap.vx >= 0;
            pet.surface.reset();
            pet.orientation = Orientation::floor;
            pet.setState(PetState::jump, 0);
            motion.carrotLeapCooldown = leap.cooldown;
            return;
        }

        motion.highCarrotCheckAccum += dt;
        bool forced = false;
        bool blocked = false;
        std::optional<Carrot> retryCarrot;
        if (const auto pending = carrotChase.pendingCarrotRampinoRetry) {
            // Searches all carrots, not the visible ones, so a carrot that was given up on in the
            // meantime can still have its retry.
            for (const Carrot& c : pet.carrots)
                if (c.spawnedAt == *pending) retryCarrot = c;
            if (!retryCarrot) {
                carrotChase.pendingCarrotRampinoRetry.reset();
            } else if (metabolism.abbioccoStartedAt &&
                       metabolism.abbioccoStartedAt->secsTo(clock().wallNow()) <= evolutionConfig.abbioccoMinutes * 60) {
                // Drowsy after a big meal: the retry waits for the pet to wake up.
                blocked = true;
            } else if (metabolism.pendingAbbiocco) {
                // A big meal is about to make the pet drowsy. As above, the retry stays pending
                // and is looked at again in later steps.
                blocked = true;
            } else {
                forced = true;
            }
        }
        // Looking for a climb is spaced out to once every 0.8 s, except for a retry, which goes at
        // once.
        if (!blocked && (motion.highCarrotCheckAccum >= highCarrotCheckEvery || forced)) {
            motion.highCarrotCheckAccum = 0;
            if (tryClimbForHighCarrot(forced)) {
                carrotChase.pendingCarrotRampinoRetry.reset();
                return;
            }
            // A forced try is the last one: when it fails, the carrot is blacklisted so the pet
            // stops circling beneath it. retryCarrot is set here, since forced is raised only
            // after it was found.
            if (forced) {
                carrotChase.pendingCarrotRampinoRetry.reset();
                blacklistCarrot(*retryCarrot);
            }
        }
    }

    // A copy, because the steps below replace or clear pet.surface while still reading the old
    // one.
    const Surface surf = *pet.surface;
    if (pet.orientation == Orientation::floor) stepWalkFloor(dt, surf);
    else stepWalkCeiling(dt, surf);
}

void World::stepWalkFloor(double dt, const Surface& surf) {
    const double v = effectiveWalkSpeed();
    const double r = petBodyRadius();
    const Rect& g = geometry.gameBounds;

    if (const auto d = zoneReturnDirection()) {
        pet.facingRight = *d > 0;
        double newX = pet.x + v * *d * dt;
        // Stops one radius inside the play area instead of overshooting. With the left border at
        // 200 and a radius of 33, a pet coming from the left halts at 233.
        newX = *d > 0 ? std::min(newX, g.minX() + r) : std::max(newX, g.maxX() - r);
        const Rect& f = geometry.fullBounds;
        pet.x = std::clamp(newX, f.minX() + r, f.maxX() - r);
        pet.y = surf.y;
        return;
    }

    // Fixed before the border checks, which turn facingRight. The rest of this step goes on in the
    // direction walked, and the turn shows in the next one.
    double dir = pet.facingRight ? 1 : -1;
    double newX = pet.x + dir * v * dt;
    if (newX < g.minX() + r) {
        newX = g.minX() + r;
        pet.facingRight = true;
    } else if (newX > g.maxX() - r) {
        newX = g.maxX() - r;
        pet.facingRight = false;
    }

    if (reactToLowWindow(newX, surf.y)) return;
    if (tryHopOntoDock(pet.x, newX, surf, dir)) return;

    // A window standing on this floor ahead: climb its side.
    const Rect* ahead = nullptr;
    for (const Rect& w : geometry.windowRects) {
        const double edge = dir > 0 ? w.minX() : w.maxX();
        // The edge must lie ahead of the old x and within reach of the new one. Going from 98 to
        // 101 catches an edge at 100, while a pet already at 100 does not, so it is not caught
        // twice by the same side.
        const bool reached = dir > 0 ? (pet.x < edge && edge <= newX) : (newX <= edge && edge < pet.x);
        // The window must rise more than 4 pt above this floor and reach down to it; one that
        // floats higher is passed beneath.
        if (!reached || !(w.maxY() > surf.y + 4) || !(w.minY() <= surf.y)) continue;
        // When a long step reaches several windows, the one met first wins.
        if (!ahead || (dir > 0 ? edge < ahead->minX() : edge > ahead->maxX())) ahead = &w;
    }
    if (ahead) {
        const double edge = dir > 0 ? ahead->minX() : ahead->maxX();
        // Walking right meets a window's left side and walking left its right side. stepClimb uses
        // the side to know which way the top lies.
        pet.wall = Wall{edge, ahead->minY(), ahead->maxY(), dir > 0 ? WallSide::left : WallSide::right};
        pet.x = edge;
        pet.y = surf.y;
        pet.setState(PetState::climb(true), 0);
        return;
    }

    for (const Surface& f : geometry.floors) {
        // Any floor at this height will do, not just the current one, so touching segments are
        // walked as one. Now and then, 1 step in 400, the pet turns round.
        if (std::abs(f.y - surf.y) < 0.5 && f.xMin <= newX && newX <= f.xMax) {
            pet.surface = f;
            pet.x = newX;
            pet.y = surf.y;
            if (random().chance(1.0 / 400)) pet.facingRight = !pet.facingRight;
            return;
        }
    }

    // Comes before the random choices below, so leaving the Dock is a planned hop and not a chance
    // fall.
    if (tryStepOffDock(surf, dir)) return;

    // The floor ends. On a desktop icon the pet climbs down its side when it has one.
    for (const Rect& icon : geometry.iconRects) {
        // The floor must fit within the icon's width, give or take 1 pt, and lie at its top.
        if (std::abs(icon.maxY() - surf.y) < 1 && icon.maxX() + 1 >= surf.xMax && icon.minX() - 1 <= surf.xMin) {
            if (const auto wall = wallAtFloorEdge(surf, dir)) {
                worldWalkingClimbDown(*this, *wall, surf.y);
                return;
            }
            // The icon is the right one but has no wall on this side: its edge is treated like any
            // other floor end.
            break;
        }
    }

    switch (MotionPhysics::floorEndChoice(random().intIn(0, 9))) {
    case MotionPhysics::FloorEnd::walkOff:
        pet.x = newX;
        pet.surface.reset();
        pet.vx = 30 * dir;
        pet.vy = 0;
        pet.setState(PetState::fall, 0);
        return;
    case MotionPhysics::FloorEnd::jump: worldWalkingJumpOff(*this, dir); return;
    case MotionPhysics::FloorEnd::climbDown:
        // Climbing down needs a wall at this edge; without one the pet jumps instead.
        if (const auto wall = wallAtFloorEdge(surf, dir)) worldWalkingClimbDown(*this, *wall, surf.y);
        else worldWalkingJumpOff(*this, dir);
        return;
    }
}

void World::stepWalkCeiling(double dt, const Surface& surf) {
    const double r = petBodyRadius();
    const Rect& g = geometry.gameBounds;
    const double dir = pet.facingRight ? 1 : -1;
    // Hanging slows the pet to 85% of its walking speed.
    double newX = pet.x + dir * effectiveWalkSpeed() * 0.85 * dt;
    if (newX < g.minX() + r) {
        newX = g.minX() + r;
        pet.facingRight = true;
    } else if (newX > g.maxX() - r) {
        newX = g.maxX() - r;
        pet.facingRight = false;
    }
    for (const Surface& c : geometry.ceilings) {
        if (std::abs(c.y - surf.y) < 0.5 && c.xMin <= newX && newX <= c.xMax) {
            pet.surface = c;
            pet.x = newX;
            pet.y = surf.y;
            if (random().chance(1.0 / 350)) pet.facingRight = !pet.facingRight;
            // Rolled after the move, so the pet lets go from its new place, straight down.
            // Clearing the orientation matters: a falling pet must not still count as hanging.
            if (random().chance(1.0 / 450)) {
                pet.surface.reset();
                pet.orientation = Orientation::floor;
                pet.vx = 0;
                pet.vy = 0;
                pet.setState(PetState::fall, 0);
            }
            return;
        }
    }
    pet.x = newX;
    pet.surface.reset();
    pet.orientation = Orientation::floor;
    // At the end of the ceiling the pet slips off with a little speed in the direction it was
    // going.
    pet.vx = 20 * dir;
    pet.vy = 0;
    pet.setState(PetState::fall, 0);
}

namespace {

// A hop onto or off the Dock leaves the floor at its height with the planned launch speed.
void walkingLeaveDockEdge(Pet& pet, double y, double vx, double vy, bool facingRight) {
    pet.y = y;
    pet.surface.reset();
    pet.vx = vx;
    pet.vy = vy;
    pet.facingRight = facingRight;
    pet.setState(PetState::jump, 0);
}

}  // namespace

bool World::tryHopOntoDock(double fromX, double toX, const Surface& surf, double dir) {
    if (!geometry.groundPlan) return false;
    const DockPlatform* p = geometry.groundPlan->platform();
    // The Dock must stand more than 6 pt above the ground and the pet must be on that ground, not
    // on a window or icon at another height.
    if (!p || !(p->dockTopY - p->realGroundY > 6) || !(std::abs(surf.y - p->realGroundY) < 1)) return false;
    const double c = std::max(petBodyRadius(), 8.0);
    double takeOff = 0;
    if (dir > 0) {
        takeOff = p->dockXMin - c;
        // With the Dock's left end at 500 and a clearance of 33, take-off is at 467: a step from
        // 465 to 468 triggers the hop.
        if (!(takeOff <= toX && fromX < p->dockXMin)) return false;
        // A pet already nearer than the take-off point is moved back to it, so the arc has room to
        // rise before the Dock's edge. One still short of it leaves from where it is.
        pet.x = std::min(takeOff, fromX);
    } else {
        takeOff = p->dockXMax + c;
        if (!(takeOff >= toX && fromX > p->dockXMax)) return false;
        pet.x = std::max(takeOff, fromX);
    }
    const auto launch = DockHopPhysics::hop(p->stepHeight(), c, MotionPhysics::gravity);
    walkingLeaveDockEdge(pet, surf.y, launch.vx * dir, launch.vy, dir > 0);
    return true;
}

bool World::tryStepOffDock(const Surface& surf, double dir) {
    if (!geometry.groundPlan) return false;
    const DockPlatform* p = geometry.groundPlan->platform();
    if (!p || !(std::abs(surf.y - p->dockTopY) < 1)) return false;
    // Where the platform has no ledge on this side there is no step to go down, and stepWalkFloor
    // goes on to its other choices.
    if (dir > 0 ? !p->hasRightLedge() : !p->hasLeftLedge()) return false;
    const double c = std::max(petBodyRadius(), 8.0);
    const auto launch = DockHopPhysics::stepOff(p->stepHeight(), c, MotionPhysics::gravity);
    // Leaves from the Dock's exact end, so the launch, worked out for the step's height and the
    // clearance, starts at the edge.
    pet.x = dir > 0 ? p->dockXMax : p->dockXMin;
    walkingLeaveDockEdge(pet, surf.y, launch.vx * dir, launch.vy, dir > 0);
    return true;
}

void World::stepClimb(double dt, bool up) {
    if (!pet.wall) {
        pet.surface.reset();
        pet.setState(PetState::fall, 0);
        return;
    }
    // A slip from hunger ends the step here, before any height is gained or lost.
    if (tryHungerSlip(dt)) return;
    const auto skin = MotionSkin::active();
    const double speed = skin && skin->isSpider() ? 168 : MotionState::climbSpeed;
    const Wall wall = *pet.wall;
    const double r = petBodyRadius();

    if (up) {
        const double y2 = pet.y + speed * dt;
        if (y2 < wall.yMax) {
            pet.x = wall.x;
            pet.y = y2;
            return;
        }
        pet.y = wall.yMax;
        // The foot is moved 0.4 of a radius in from the side, over the top. With a left side at x
        // 300 and a radius of 33 the pet looks for a floor at 313.2.
        const double stepOver = wall.side == WallSide::left ? wall.x + 0.4 * r : wall.x - 0.4 * r;
        for (const Surface& f : geometry.floors) {
            if (std::abs(f.y - wall.yMax) < 0.5 && f.xMin <= stepOver && stepOver <= f.xMax) {
                pet.surface = f;
                pet.x = stepOver;
                pet.orientation = Orientation::floor;
                pet.wall.reset();
                pet.setState(PetState::walk, 0);
                return;
            }
        }
        // No floor matches the wall's top at that spot, for example after the window list changed:
        // the pet lets go and falls from there.
        pet.wall.reset();
        pet.surface.reset();
        pet.setState(PetState::fall, 0);
        return;
    }

    const double y2 = pet.y - speed * dt;
    if (y2 > wall.yMin) {
        pet.x = wall.x;
        pet.y = y2;
        return;
    }
    // Let go just outside the rectangle and drop onto whatever lies below.
    pet.y = wall.yMin;
    pet.x = wall.side == WallSide::left ? wall.x - 0.3 * r : wall.x + 0.3 * r;
    pet.wall.reset();
    pet.surface.reset();
    // The drop starts from rest. If the window reached below the ground, the first stepFall sets
    // the pet back on it.
    pet.vx = 0;
    pet.vy = 0;
    pet.setState(PetState::fall, 0);
}

void World::startRandomIdle() {
    // Restarts the count, so at least 3 s of walking lie between two chance pauses.
    pet.timeSinceLastIdle = 0;
    const auto pick = MotionPhysics::pickIdle(random(), worldWalkingBusyMachine(*this));
    pet.setState(PetState::idle(pick.action), pick.duration);
}

void World::stepIdle(double) {
    // A pointer closer than 70 pt ends the pause early, whatever time is left.
    if (geometry.mouseLocation.distance(Point(pet.x, pet.y)) < idlePointerReach) {
        pet.setState(PetState::walk, 0);
        return;
    }
    if (pet.stateTimer < pet.stateDuration) return;
    const IdleAction a = pet.state.idleAction();
    // Half of the finished yawns and sits lead to sleep, of 14 to 25 s. On a busy machine that
    // half goes back to walking, as do all other pauses.
    if ((a == IdleAction::yawn || a == IdleAction::sit) && random().chance(0.5)) {
        if (worldWalkingBusyMachine(*this)) {
            pet.setState(PetState::walk, 0);
        } else {
            pet.setState(PetState::sleep, random().uniform(14, 25));
            pet.lastZSpawn = 0;
        }
        return;
    }
    pet.setState(PetState::walk, 0);
}

void World::stepAlert(double) {
    // The glance lasts the time set by detectMovementAndAlert; the target is then dropped so that
    // a later alert starts with its own.
    if (pet.stateTimer < pet.stateDuration) return;
    pet.alertTarget.reset();
    pet.setState(PetState::walk, 0);
}
