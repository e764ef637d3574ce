// The pet in the air: falls and jumps under gravity, landings in each skin's style, and the
// reaction of a walking pet to a window hanging low over its path.

#include <algorithm>
#include <cmath>

#include "Core/Motion/MotionPhysics.h"
#include "Core/Motion/MotionSkin.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Random.h"

namespace {

constexpr double webCatchChance = 0.45;
// A skin 100 pt high counts a window as low when less than 92 pt is free beneath it.
constexpr double lowWindowFactor = 0.92;
// Head height of a sprite pet catching a ceiling on the way up.
constexpr double skinHeadHeight = 66;
// The character height of an active skin that cannot be loaded: 2.6 × the sprite body radius.
constexpr double unloadedSkinHeight = 85.8;
constexpr double chargeWindUp = 0.14;

// Plays a skin action on a standing pet for a set time; the step ends it.
void worldFallingPlayTimed(World& w, const QString& action, double duration, bool holdLast, bool fallAfter) {
    Pet& p = w.pet;
    p.signatureMove = action;
    p.signatureMoveStart = w.clock().now();
    p.signatureMoveDuration = duration;
    p.signatureMoveLoop = false;
    p.signatureMoveHoldLast = holdLast;
    p.signatureFallAfter = fallAfter;
    p.vx = 0;
    p.setState(PetState::idle(IdleAction::lookAround), 0);
}

// The floor under a pet that reached the ground: the ground's own segment when there is one.
std::optional<Surface> worldFallingGroundSurface(const World& w, double groundHeight) {
    for (const Surface& f : w.geometry.floors)
        if (std::abs(f.y - groundHeight) < 0.5 && f.xMin <= w.pet.x && w.pet.x <= f.xMax) return f;
    // No ground segment holds x, so the first floor stands in; SurfaceGeometry lists ground floors
    // first. With no floors at all the pet lands without a surface, and stepWalk sends it back to
    // falling.
    if (!w.geometry.floors.empty()) return w.geometry.floors.front();
    return std::nullopt;
}

// A fall ends on `surface` (already reached): a hard impact bounces, anything else lands.
void worldFallingTouchDown(World& w, const std::optional<Surface>& surface) {
    Pet& p = w.pet;
    // Skins that are spiders or hero landers are barred from bouncing, so their landing action
    // starts at the first contact.
    const auto skin = MotionSkin::active();
    const bool neverBounces = skin && (skin->isSpider() || skin->isHeroLander());
    const auto impact = MotionPhysics::landingImpact(p.vx, p.vy, p.bounceCount, neverBounces);
    if (impact.bounces) {
        // A bounce leaves state and surface alone: the pet is still falling, and the next stepFall
        // carries on with the new speed. The count goes back into landingImpact at the next
        // contact and is cleared once the pet really lands.
        p.bounceCount += 1;
        p.vx = impact.vx;
        p.vy = impact.vy;
        w.playSystemSound(QStringLiteral("Tink"));
        return;
    }
    p.bounceCount = 0;
    p.surface = surface;
    p.orientation = Orientation::floor;
    p.vx = 0;
    p.vy = 0;
    if (skin && skin->isHeroLander()) w.landHeroStyleAtContact();
    else w.landWithGetUp();
}

void worldFallingSayWindowJumpComment(World& w) {
    if (!w.pet.windowJumpComment) return;
    const QString line = *w.pet.windowJumpComment;
    // Cleared before it is shown, so one jump gives one remark. The copy in line keeps the text
    // alive past the reset.
    w.pet.windowJumpComment.reset();
    w.pet.showBubble(line, 4, true);
    if (w.services().voice->maySpeak()) w.services().voice->speakInternal(line);
}

// The height a charge jump may reach: its feet stay a skin's height under the top of the area.
double worldFallingChargeCap(const World& w) {
    // The height comes from the loaded skin, else from the fixed value for an active skin that
    // failed to load, else from the body radius. With the area's top at 900 and a height of 100,
    // the feet stop at 794.
    double h = 2.6 * w.petBodyRadius();
    if (const auto skin = MotionSkin::active()) h = skin->height();
    else if (Pet::skinIsActive(w.clock(), w.defaults())) h = unloadedSkinHeight;
    return w.geometry.gameBounds.maxY() - h - 6;
}

}  // namespace

void World::stepFall(double dt) {
    const auto skin = MotionSkin::active();
    // A falling spider may catch itself on a thread, provided it is not pinned, drops faster than
    // 120 pt/s, is more than 40 pt below the top of the area and has no swing already planned.
    if (skin && skin->isSpider() && !defaults().boolValue(QStringLiteral("space.pinned")) &&
        !motion.spiderFallWebCatchDone && pet.vy < -120 && pet.y < geometry.gameBounds.maxY() - 40 &&
        !pet.swingAfterJump) {
        // Set before the roll, so a fall gets one chance of 0.45. Rolling at each step would make
        // nearly every long fall end in a catch. stepWalk clears the flag once the pet is back on
        // a surface.
        motion.spiderFallWebCatchDone = true;
        if (random().chance(webCatchChance)) {
            if (const auto anchor = spiderFallAnchor()) {
                pet.vx = 0;
                pet.vy = 0;
                // The fall turns into a swing, so a landing animation begun on the way down has
                // nothing left to land on.
                pet.heroLandingPreplayStart.reset();
                beginSwing(*anchor);
                pet.showBubble(QStringLiteral("🕸️ presa!"), 1.5, true);
                return;
            }
        }
    }

    maybeStartHeroLandingPreplay();

    const auto next = MotionPhysics::integrate(pet.x, pet.y, pet.vx, pet.vy, MotionPhysics::gravity, dt);
    // The speed is stored before the floor test because the touchdown judges the impact by it. The
    // position is held back: the test needs the old height and the new one to find floors passed
    // within the step, which a fast fall would otherwise skip.
    pet.vy = next.vy;
    if (const auto floor = MotionPhysics::highestFloorCrossed(geometry.floors, pet.y, next.y, next.x)) {
        pet.x = next.x;
        pet.y = floor->y;
        worldFallingTouchDown(*this, *floor);
        return;
    }
    pet.x = next.x;
    pet.y = next.y;
    bounceOffSideWalls();
    // Backstop for a step that crossed no listed floor: the ground is looked up at the x left
    // after the side walls, and a pet at or below it is set on it.
    const double ground = groundY(pet.x);
    if (pet.y > ground) return;
    pet.y = ground;
    worldFallingTouchDown(*this, worldFallingGroundSurface(*this, ground));
}

void World::stepJump(double dt) {
    double g = MotionPhysics::gravity;
    const bool charge = isChargeJump();
    if (charge) {
        // The timer test holds just at the start of the jump, so the horizontal launch speed is
        // worked out once and not fed back into itself at each step.
        if (pet.stateTimer <= 1.5 * dt) pet.vx = MotionPhysics::chargeJumpVx(pet.vx, pet.facingRight);
        // Nothing is integrated during the wind-up, so the launch speed is still whole when the
        // pet leaves the ground.
        if (pet.stateTimer < chargeWindUp) return;  // crouching
        g = MotionPhysics::chargeGravity;
    }

    const auto next = MotionPhysics::integrate(pet.x, pet.y, pet.vx, pet.vy, g, dt);
    pet.vy = next.vy;

    if (pet.vy > 0) {
        // The head, not the foot, meets a window bottom on the way up.
        const double head = Pet::skinIsActive(clock(), defaults()) ? skinHeadHeight : 2 * petBodyRadius();
        for (const Surface& c : geometry.ceilings) {
            if (next.x < c.xMin || next.x > c.xMax) continue;
            // The head must be at or under the ceiling before the step and at or over it
            // afterwards, with 0.5 pt of slack. With a ceiling at 500 and a head height of 66,
            // going from y 430 to 438 moves the head from 496 to 504 and catches.
            if (pet.y + head <= c.y + 0.5 && next.y + head >= c.y - 0.5) {
                pet.x = next.x;
                // A hanging pet's y is the ceiling line itself, not its feet under it:
                // stepWalkCeiling and revalidatePetAnchor compare y with the ceiling directly.
                pet.y = c.y;
                pet.surface = c;
                pet.orientation = Orientation::ceiling;
                pet.vx = 0;
                pet.vy = 0;
                // Grabbing a ceiling cancels the swing this jump was meant to end in; left set, it
                // would fire at the top of a later jump.
                pet.swingAfterJump = false;
                pet.setState(PetState::walk, 0);
                return;
            }
        }
        if (charge) {
            const double cap = worldFallingChargeCap(*this);
            if (next.y >= cap) {
                pet.x = next.x;
                pet.y = cap;
                // The climb stops dead at the cap, and gravity starts the descent from there on
                // the next step.
                pet.vy = 0;
                return;
            }
        }
    }

    // The swing begins at the top of the jump, in the first step that no longer rises. It comes
    // before the floor test, so a planned swing wins over a landing in the same step.
    if (pet.swingAfterJump && pet.vy <= 0) {
        pet.swingAfterJump = false;
        pet.x = next.x;
        pet.y = next.y;
        beginSwing(pet.pendingSwingAnchor);
        return;
    }

    // Floors count only on the way down, which lets a jump rise through a window's top from below
    // and land on it afterwards.
    if (pet.vy <= 0) {
        maybeStartHeroLandingPreplay();
        if (const auto floor = MotionPhysics::highestFloorCrossed(geometry.floors, pet.y, next.y, next.x)) {
            pet.x = next.x;
            pet.y = floor->y;
            pet.surface = *floor;
            pet.orientation = Orientation::floor;
            pet.vx = 0;
            pet.vy = 0;
            pet.bounceCount = 0;
            // A jump aimed at a perch ends in settleIntoPerch, skipping both the landing action
            // and the window-jump remark. Jumps also land without asking landingImpact, so they do
            // not bounce.
            if (pet.pendingPerch) {
                pet.heroLandingPreplayStart.reset();
                settleIntoPerch();
                return;
            }
            const auto skin = MotionSkin::active();
            if (skin && skin->isHeroLander()) landHeroStyleAtContact();
            else pet.setState(PetState::walk, 0);
            worldFallingSayWindowJumpComment(*this);
            return;
        }
    }

    pet.x = next.x;
    pet.y = next.y;
    bounceOffSideWalls();
    const double ground = groundY(pet.x);
    if (pet.y > ground) return;
    pet.y = ground;
    pet.surface = worldFallingGroundSurface(*this, ground);
    pet.orientation = Orientation::floor;
    pet.vx = 0;
    pet.vy = 0;
    pet.bounceCount = 0;
    if (pet.pendingPerch) {
        settleIntoPerch();
        return;
    }
    pet.setState(PetState::walk, 0);
    worldFallingSayWindowJumpComment(*this);
}

void World::maybeStartHeroLandingPreplay() {
    const auto skin = MotionSkin::active();
    // Once started, the start time must stay as it is: setting it again at each step would hold
    // the animation at its beginning.
    if (!skin || !skin->isHeroLander() || pet.heroLandingPreplayStart) return;
    const auto length = heroLandingPreplayDuration();
    if (!length) return;
    // The landing starts as soon as the time left to the nearest floor is no longer than the
    // animation, so that the two end together. A 0.6 s landing starts with 0.6 s of fall left, or
    // at once when the drop is shorter.
    const double drop = pet.y - nearestFloorBelow(pet.x, pet.y);
    if (MotionPhysics::timeToGround(drop, pet.vy, MotionPhysics::gravity) <= *length)
        pet.heroLandingPreplayStart = clock().now();
}

void World::landHeroStyleAtContact() {
    if (pet.heroLandingPreplayStart) {
        // The landing already played on the way down.
        pet.heroLandingPreplayStart.reset();
        pet.setState(PetState::walk, 0);
        return;
    }
    landHeroStyle();
}

// Falls back step by step: the landing action for its own length, else the fall action for 0.35 s
// held on its last frame, else straight to walking.
void World::landHeroStyle() {
    const auto skin = MotionSkin::active();
    if (skin) {
        if (const auto length = skin->actionLength(QStringLiteral("landing"))) {
            worldFallingPlayTimed(*this, QStringLiteral("landing"), *length, false, false);
            return;
        }
        if (skin->hasAction(QStringLiteral("fall"))) {
            worldFallingPlayTimed(*this, QStringLiteral("fall"), 0.35, true, false);
            return;
        }
    }
    pet.setState(PetState::walk, 0);
}

void World::landWithGetUp() {
    const auto skin = MotionSkin::active();
    if (skin && skin->isSpider()) {
        if (const auto length = skin->actionLength(QStringLiteral("standUp"))) {
            worldFallingPlayTimed(*this, QStringLiteral("standUp"), *length, false, false);
            beginSignatureMotion(QStringLiteral("standUp"), std::nullopt);
            return;
        }
    }
    pet.setState(PetState::walk, 0);
}

std::optional<double> World::heroLandingPreplayDuration() const {
    const auto skin = MotionSkin::active();
    if (!skin) return std::nullopt;
    const auto length = skin->actionLength(QStringLiteral("landing"));
    // A zero length is refused along with a missing one. No preplay then starts, and the landing
    // is handled at contact.
    if (!length || !(*length > 0)) return std::nullopt;
    return length;
}

bool World::isChargeJump() const {
    const auto skin = MotionSkin::active();
    return skin && skin->chargesJumps();
}

// Returns true when a timed action has taken over, in which case stepWalkFloor gives up the step
// before moving the pet. Crawling is reported through crawlingLow instead and lets the walk go on.
bool World::reactToLowWindow(double targetX, double footY) {
    const auto skin = MotionSkin::active();
    if (!skin) {
        pet.crawlingLow = false;
        return false;
    }
    const bool low = headroom(targetX, footY) < lowWindowFactor * skin->height();
    if (skin->name() == QStringLiteral("zevevodo")) {
        if (!low) {
            pet.crawlingLow = false;
            return false;
        }
        // The bump happens on entering the low stretch. crawlingLow then stays set until the
        // headroom is enough again, so the pet does not bump at each step under the same window;
        // the cooldown covers several low windows in a row.
        if (!pet.crawlingLow && motion.bonkCooldown <= 0) {
            if (const auto length = skin->actionLength(QStringLiteral("hurt"))) {
                motion.bonkCooldown = 3;
                pet.crawlingLow = true;
                worldFallingPlayTimed(*this, QStringLiteral("hurt"), *length, false, false);
                beginSignatureMotion(QStringLiteral("hurt"), std::nullopt);
                return true;
            }
        }
        // Reached while already crawling, during the cooldown, or when the skin has no hurt
        // action: the pet just goes on crawling.
        pet.crawlingLow = true;
        return false;
    }
    if (maybeBonkLowWindow(targetX, footY)) return true;
    // Among the remaining skins just the spider crawls; the others walk on under the window
    // between bonks.
    pet.crawlingLow = low && skin->isSpider();
    return false;
}

bool World::maybeBonkLowWindow(double targetX, double footY) {
    if (motion.bonkCooldown > 0) return false;
    const auto skin = MotionSkin::active();
    if (!skin || !skin->hasAction(QStringLiteral("hit"))) return false;
    // With no window overhead the headroom is infinite, so this also returns in the open.
    if (!(headroom(targetX, footY) < lowWindowFactor * skin->height())) return false;
    // Spent before the action is looked up. Even if the chosen action has no length, the pet loses
    // this step and waits 7 s before another bonk.
    motion.bonkCooldown = 7;
    const bool fallOver = random().chance(0.5);
    const QString action = fallOver ? QStringLiteral("hit_fall") : QStringLiteral("hit");
    if (const auto length = skin->actionLength(action)) worldFallingPlayTimed(*this, action, *length, false, fallOver);
    return true;
}
