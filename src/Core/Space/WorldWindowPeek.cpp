// Now and then the pet slips behind a door where it stands and pops up from behind the top edge
// of the window the user works in, says one line about that application and goes back.

#include "Brain/ZeroBrain/CannedPool.h"
#include "Core/Skins/SkinPackage.h"
#include "Core/Space/WindowPeekGeometry.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Random.h"
#include "Services/Trackers/ActiveWindowProbe.h"
#include "Platform/DesktopSource.h"
#include "Platform/OwnProcesses.h"

namespace {

constexpr double windowPeekCheckEvery = 60;
constexpr double windowPeekChance = 0.18;
constexpr double windowPeekDuck = 0.6;
constexpr double windowPeekReach = 40;

bool windowPeekIdleOrWalking(const PetState& s) { return s.isIdle() || s.is(PetState::Kind::walk); }

}  // namespace

bool World::windowPeekEnabled() const { return defaults().boolValue(QStringLiteral("peek.enabled"), true); }

void World::updateWindowPeek(double dt) {
    if (!windowPeekEnabled() || game.gameModeActive) return;
    if (isPinned() || petIsHunting()) return;
    windowJump.peekAccum += dt;
    if (windowJump.peekAccum < windowPeekCheckEvery) return;
    windowJump.peekAccum = 0;

    if (!windowPeekIdleOrWalking(pet.state)) return;
    const auto settings = WindowPeekGeometry::Settings::read(defaults());
    if (WindowPeekGeometry::isRateLimited(clock().now(), windowJump.lastWindowPeekAt, settings.minGap)) return;
    if (services_.voice->isBusy()) return;
    if (!pet.pendingFiles.empty() || !pet.pendingLogSnack.empty()) return;
    if (random().uniform(0, 1) < windowPeekChance) triggerWindowPeek(false);
}

ActiveWindowInfo World::fallbackActiveWindowInfo() const {
    ActiveWindowInfo info;
    auto front = services_.desktop->frontmostApplication();
    // The pet never names its own windows as what the user is busy with.
    if (front && (front->pid == static_cast<int>(pid) ||
                  OwnProcesses::isOwnApplication(front->pid, front->name, front->bundleID)))
        front.reset();
    info.appName = front && !front->name.isEmpty() ? front->name : QStringLiteral("qualcosa");
    if (front) info.bundleID = front->bundleID;
    info.rect = WindowPeekGeometry::fallbackStrip(geometry.fullBounds);
    return info;
}

bool World::triggerWindowPeek(bool force) {
    const auto refuse = [&](const QString& line, double duration) {
        if (force) pet.showBubble(line, duration, false);
        return false;
    };
    const auto settings = WindowPeekGeometry::Settings::read(defaults());

    if (isPinned()) return refuse(QStringLiteral("sono inchiodato qui, ricordi? prima liberami."), 2.8);
    if (!force) {
        if (!settings.enabled) return false;
        if (WindowPeekGeometry::isRateLimited(clock().now(), windowJump.lastWindowPeekAt, settings.minGap))
            return false;
    }
    WindowPeekGeometry::StartFacts facts;
    facts.idleOrWalking = windowPeekIdleOrWalking(pet.state);
    facts.pinned = false;  // refused above
    facts.hunting = petIsHunting();
    facts.laserOn = pursuit.laserToyOn;
    facts.cameoFlying = cameoInFlight();
    facts.gameMode = game.gameModeActive;
    if (!WindowPeekGeometry::mayStart(facts)) return refuse(QStringLiteral("aspetta che mi libero…"), 1.8);

    // The deved skin hides behind its own door and never peeks.
    if (Pet::skinIsActive(clock(), defaults())) {
        const QString name = defaults().stringValue(QStringLiteral("skin.active"));
        if (name == QLatin1String("zevevodo")) {
            if (const auto skin = SkinPackage::load(name); skin && skin->name == QLatin1String("zevevodo"))
                return refuse(QStringLiteral("non con questa skin"), 2);
        }
    }

    // The active window is read in the same coordinates as the window list: flipped with the
    // screen's own height, not with the play area's.
    const Rect flipFrame = geometry.screenFrame.isEmpty() ? geometry.fullBounds : geometry.screenFrame;
    const ActiveWindowInfo info = ActiveWindowProbe::current(*services_.desktop, flipFrame, static_cast<int>(pid))
                                      .value_or(fallbackActiveWindowInfo());
    const auto g = WindowPeekGeometry::compute(info.rect, geometry.fullBounds, petBodyRadius(), settings.depth);

    const Rect reach = geometry.gameBounds.insetBy(-windowPeekReach, -windowPeekReach);
    if (g.targetX < reach.minX() || g.targetX > reach.maxX() || g.clipY < reach.minY() || g.clipY > reach.maxY())
        return refuse(QStringLiteral("la finestra è fuori portata"), 2.5);

    if (!prepareHideDoor(force)) return false;

    pet.hidingIsWindowPeek = true;
    pet.windowPeekRevealing = false;
    pet.windowPeekTargetX = g.targetX;
    pet.windowPeekTargetY = g.targetY;
    pet.windowPeekClipY = g.clipY;
    pet.windowPeekClipMinX = g.clipMinX;
    pet.windowPeekClipMaxX = g.clipMaxX;
    pet.windowPeekLine = CannedPool::activeWindowPhrase(info.appName, info.bundleID);
    pet.windowPeekBubbleShown = false;

    pet.perching = false;
    pet.pendingPerch = false;
    pet.heroLandingPreplayStart.reset();
    pet.state = PetState::hiding;
    pet.stateTimer = 0;
    pet.stateDuration = settings.hiddenPhase + settings.revealPhase + windowPeekDuck + 1.0;

    services_.eventLog->event(QStringLiteral("window-peek"),
                              QStringLiteral("app: ") + info.appName + QStringLiteral(", line: ") + pet.windowPeekLine);
    return true;
}

void World::stepWindowPeekHiding(double) {
    const auto settings = WindowPeekGeometry::Settings::read(defaults());
    const double t = pet.stateTimer;
    const double t1 = settings.hiddenPhase, r = settings.revealPhase;

    if (t < t1) {
        pet.x = pet.hidingDoorX;
        pet.y = pet.hidingDoorY;
        pet.windowPeekRevealing = false;
        return;
    }
    if (t < t1 + r) {
        pet.x = pet.windowPeekTargetX;
        pet.y = pet.windowPeekTargetY;
        pet.orientation = Orientation::floor;
        pet.windowPeekRevealing = true;
        if (!pet.windowPeekBubbleShown) {
            pet.showBubble(pet.windowPeekLine, settings.bubbleDuration(), true);
            if (services_.voice->maySpeak()) services_.voice->speakInternal(pet.windowPeekLine);
            pet.windowPeekBubbleShown = true;
        }
        return;
    }
    if (t < t1 + r + windowPeekDuck) {
        if (pet.windowPeekRevealing) {
            pet.bubble.reset();
            pet.bubbleQueue.clear();
        }
        pet.windowPeekRevealing = false;
        pet.x = pet.hidingDoorX;
        pet.y = pet.hidingDoorY;
        return;
    }

    pet.windowPeekRevealing = false;
    pet.x = pet.hidingDoorX;
    pet.y = pet.hidingDoorY;
    pet.orientation = Orientation::floor;
    clampToGameBounds();
    pet.perching = false;
    pet.pendingPerch = false;
    pet.heroLandingPreplayStart.reset();
    pet.state = PetState::walk;
    pet.stateTimer = 0;
    pet.stateDuration = 0;
    pet.hidingIsWindowPeek = false;
    windowJump.lastWindowPeekAt = clock().now();
    services_.eventLog->event(QStringLiteral("window-peek-end"), QStringLiteral("torna a walk"));
}
