// Keyboard game mode: switching it, the arrows' control of the pet each frame, ducking and the
// action keys.

#include <algorithm>

#include "Core/Carrots/DesktopCarrots.h"
#include "Core/GameMode/GameMode.h"
#include "Core/GameMode/GameKeys.h"
#include "Core/Motion/MotionSkin.h"
#include "Core/Skins/RenderDefaults.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"

namespace {

constexpr double kGameWalk = 112.5;
constexpr double kGameClimb = 60;
constexpr double kGameJumpStill = 500;
constexpr double kGameJumpMoving = 560;
constexpr double kGameJumpCooldown = 0.6;

bool stateIn(const PetState& s, std::initializer_list<PetState::Kind> kinds) {
    return std::any_of(kinds.begin(), kinds.end(), [&](PetState::Kind k) { return s.is(k); });
}

}  // namespace

void World::setGameMode(bool on) {
    using K = PetState::Kind;
    if (on && defaults().boolValue(QStringLiteral("space.pinned"), false)) {
        pet.showBubble(QStringLiteral("sono inchiodato qui, ricordi? prima liberami."), 3.0, false);
        return;
    }
    game.gameModeActive = on;
    game.gameKeysDown.clear();
    pet.ducking = false;
    if (on) {
        if (stateIn(pet.state, {K::thinking, K::askingFeed, K::askingSelfSnack, K::drinking, K::swinging, K::hiding,
                                K::relaxing})) {
            pet.bubble.reset();
            pet.bubbleQueue.clear();
            pet.setState(PetState::walk, 0);
        }
        pet.showBubble(QStringLiteral("🎮 modalità gioco: ← → ↑ ↓ per muovermi, Esc per uscire"), 4.5, false);
        if (services().eventLog) services().eventLog->event(QStringLiteral("game"), QStringLiteral("ON"));
    } else {
        pet.vx = 0;
        pet.showBubble(QStringLiteral("🎮 modalità gioco: OFF, torno a fare i miei"), 3.0, false);
        if (services().eventLog) services().eventLog->event(QStringLiteral("game"), QStringLiteral("OFF"));
    }
}

void GameMode::interruptSoftActionForArrows(World& w) {
    Pet& pet = w.pet;
    using K = PetState::Kind;
    if (!stateIn(pet.state, {K::idle, K::sleep, K::alert, K::exercise, K::running, K::yoga, K::collapsed, K::drinking,
                             K::relaxing}))
        return;
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    pet.juiceBubbles.clear();
    pet.vx = 0;
    pet.setState(PetState::walk, 0);
}

void GameMode::beginGameDuck(World& w) {
    Pet& pet = w.pet;
    pet.vx = 0;
    pet.ducking = true;
    if (pet.state != PetState::idle(IdleAction::sit)) pet.setState(PetState::idle(IdleAction::sit), 999);
}

void World::tickGameMode(double dt) {
    using K = PetState::Kind;
    auto& keys = game.gameKeysDown;
    const bool L = keys.count(GameKeys::left), R = keys.count(GameKeys::right);
    const bool U = keys.count(GameKeys::up), D = keys.count(GameKeys::down);
    game.gameJumpCooldown = std::max(0.0, game.gameJumpCooldown - dt);
    if ((L || R || U || D) && !pet.ducking) GameMode::interruptSoftActionForArrows(*this);
    if (pet.ducking && (L || R || U || !D)) {
        pet.ducking = false;
        pet.setState(PetState::walk, 0);
    }
    if (stateIn(pet.state, {K::hiding, K::relaxing, K::askingFeed, K::askingSelfSnack, K::carried, K::eat, K::thinking}))
        return;

    if (pet.state.isClimb() && pet.wall) {
        pet.vy = (U && !D) ? kGameClimb : (D && !U) ? -kGameClimb : 0;
        if (L || R) {
            pet.wall.reset();
            pet.orientation = Orientation::floor;
            pet.vy = 0;
            pet.vx = R ? kGameWalk : -kGameWalk;
            pet.facingRight = R;
            pet.setState(PetState::fall, 0);
        }
        return;
    }
    if (pet.orientation == Orientation::ceiling) {
        if (!pet.state.is(K::walk)) return;
        if (D) {
            pet.surface.reset();
            pet.orientation = Orientation::floor;
            pet.vy = -10;
            pet.setState(PetState::fall, 0);
            return;
        }
        if (L && !R) {
            pet.vx = -kGameWalk;
            pet.facingRight = false;
        } else if (R && !L) {
            pet.vx = kGameWalk;
            pet.facingRight = true;
        } else {
            pet.vx = 0;
        }
        return;
    }

    const bool airborne = stateIn(pet.state, {K::fall, K::jump});
    if (L != R) {
        pet.vx = R ? kGameWalk : -kGameWalk;
        pet.facingRight = R;
        if (!airborne && !pet.state.is(K::walk)) pet.setState(PetState::walk, 0);
    } else if (!airborne) {
        pet.vx = 0;
    }
    if (U) {
        if (game.gameJumpCooldown > 0) return;
        if (pet.state.is(K::walk) || pet.state == PetState::idle(IdleAction::lookAround)) {
            pet.vy = (L || R) ? kGameJumpMoving : kGameJumpStill;
            pet.perching = false;
            pet.heroLandingPreplayStart.reset();
            pet.setState(PetState::jump, 0);
            game.gameJumpCooldown = kGameJumpCooldown;
            playSystemSound(QStringLiteral("Pop"));
        }
        return;
    }
    if (D && !L && !R && !airborne && (pet.state.is(K::walk) || pet.state.isIdle())) {
        if (pet.surface) {
            const Surface here = *pet.surface;
            for (const Surface& f : geometry.floors) {
                if (f.y < here.y - 1 && f.xMin <= pet.x && pet.x <= f.xMax) {
                    pet.surface.reset();
                    pet.y -= 2;
                    pet.setState(PetState::fall, 0);
                    return;
                }
            }
        }
        GameMode::beginGameDuck(*this);
    }
}

void GameMode::handleActionKey(World& w, quint16 key) {
    Pet& pet = w.pet;
    pet.ducking = false;
    QString name;
    switch (key) {
    case GameKeys::f: {
        name = QStringLiteral("F");
        RenderDefaults::refreshIfStale();
        const auto skin = MotionSkin::active();
        const auto package = skin ? SkinPackage::load(skin->name()) : nullptr;
        if (!package || !package->signature) {
            pet.showBubble(QStringLiteral("questa skin non ha una mossa speciale ✨"), 1.8, true);
        } else if (!pet.signatureMove) {
            w.cancelCurrentAction();
            w.triggerSignatureMove();
        }
        break;
    }
    case GameKeys::z: name = QStringLiteral("Z"); w.cancelCurrentAction(); w.triggerRelaxing(true); break;
    case GameKeys::c: name = QStringLiteral("C"); DesktopCarrots::spawn(w); break;
    case GameKeys::b: name = QStringLiteral("B"); w.cancelCurrentAction(); w.triggerDrink(true); break;
    case GameKeys::r: name = QStringLiteral("R"); w.cancelCurrentAction(); w.triggerSwing(true); break;
    case GameKeys::p: name = QStringLiteral("P"); w.cancelCurrentAction(); w.forceSpontaneous(); break;
    case GameKeys::n: name = QStringLiteral("N"); w.cancelCurrentAction(); w.triggerHide(true); break;
    case GameKeys::space: name = QStringLiteral("Space"); DesktopCarrots::tryGrabClosest(w); break;
    default: return;
    }
    if (w.services().eventLog) w.services().eventLog->event(QStringLiteral("game"), QStringLiteral("action key=") + name);
}
