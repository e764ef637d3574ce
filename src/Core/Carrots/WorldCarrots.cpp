#include <algorithm>
#include <cmath>
#include <numbers>

#include "Brain/ZeroBrain/CannedPool.h"
#include "Core/Carrots/DesktopCarrots.h"
#include "Core/Settings/FeatureSwitches.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Model/PetStats.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/DesktopSource.h"
#include "Platform/OwnProcesses.h"
#include "Platform/Random.h"
#include "Platform/UserIdle.h"
#include "Services/Trackers/DesktopIconTracker.h"
#include "Services/Trackers/WindowTracker.h"

namespace {

constexpr double deepWorkCheckEvery = 5;
constexpr double deepWorkPause = 30;
constexpr double spawnMargin = 40;
constexpr double edgeMargin = 12;
constexpr double floorAwayFromPet = 120;
constexpr double grabReach = 200;

QString wholeNumber(double v) { return QString::number(static_cast<long long>(v)); }

// The frontmost application's identity; our own windows count as none of the user's work.
std::optional<QString> frontmostIdentity(World& w, bool& ours) {
    ours = false;
    if (!w.services().desktop) return std::nullopt;
    const auto app = w.services().desktop->frontmostApplication();
    if (!app) return std::nullopt;
    if (app->pid == w.pid || OwnProcesses::isOwnApplication(app->pid, app->name, app->bundleID)) ours = true;
    if (app->bundleID && !app->bundleID->isEmpty()) return app->bundleID;
    if (!app->name.isEmpty()) return app->name;
    return std::nullopt;
}

}  // namespace

void World::updateCarrots(double dt) {
    if (!FeatureSwitches::carrotsEnabled(defaults())) return;
    deepWork.carrotCheckAccum += dt;
    DesktopCarrots::collectOnContact(*this);
    if (deepWork.carrotCheckAccum < deepWorkCheckEvery) return;
    const double accum = deepWork.carrotCheckAccum;
    deepWork.carrotCheckAccum = 0;

    const std::optional<double> idle = UserIdle::seconds();
    bool ours = false;
    const std::optional<QString> bid = frontmostIdentity(*this, ours);
    const bool working = bid && deepWork.deepWorkLastFrontmostBID && *deepWork.deepWorkLastFrontmostBID == *bid &&
                         idle && *idle < deepWorkPause && !ours;
    if (working) deepWork.deepWorkSecs += accum;
    else deepWork.deepWorkSecs = std::max(0.0, deepWork.deepWorkSecs - 0.5 * accum);
    deepWork.deepWorkLastFrontmostBID = bid;
    if (deepWork.deepWorkSecs >= DeepWorkState::carrotThresholdSec) {
        DesktopCarrots::spawn(*this);
        deepWork.deepWorkSecs = 0;
    }
}

namespace DesktopCarrots {

void spawn(World& w) {
    EventLog& log = *w.services().eventLog;
    log.event(QStringLiteral("carrot-spawn"),
              QStringLiteral("after ") + wholeNumber(w.deepWork.deepWorkSecs) + QStringLiteral(" deep-work seconds"));
    const Spot spot = pickSpawnPosition(w);
    while (w.pet.carrots.size() >= size_t(cap)) {
        w.carrotChase.carrotBlacklist.erase(w.pet.carrots.front().spawnedAt);
        w.pet.carrots.erase(w.pet.carrots.begin());
    }
    Carrot c;
    c.x = spot.x;
    c.y = spot.y;
    c.bobPhase = w.random().uniform(0, 2 * std::numbers::pi);
    c.spawnedAt = w.clock().now();
    w.pet.carrots.push_back(c);
    log.event(QStringLiteral("carrot-spawn-zone"), QStringLiteral("source=") + spot.source + QStringLiteral(" at (") +
                                                       wholeNumber(spot.x) + u',' + wholeNumber(spot.y) + u')');
    const QString line = w.random().pick(CannedPool::carrotSpawnLines);
    w.pet.showBubble(line, 3.5, true);
    if (w.services().voice->maySpeak()) w.services().voice->speakInternal(line);
}

Spot pickSpawnPosition(World& w) {
    const Rect& g = w.geometry.gameBounds;
    double lo = g.minX() + spawnMargin, hi = g.maxX() - spawnMargin;
    // A play area too narrow for the margins gets its carrots in the middle.
    if (hi < lo) lo = hi = g.midX();
    auto underPet = [&](const QString& source) {
        const double x = std::clamp(w.pet.x, lo, hi);
        return Spot{x, w.groundY(x), source};
    };
    if (w.inAbbiocco() || w.metabolism.pendingAbbiocco) return underPet(QStringLiteral("floor-abbiocco"));
    if (w.isPinned()) return underPet(QStringLiteral("floor-pinned"));

    const int r = w.random().intIn(0, 99);
    const bool restricted = w.zoneIsRestricted();
    auto inZone = [&](const Rect& rect) {
        if (!restricted) return true;
        return g.minY() <= rect.maxY() && rect.maxY() <= g.maxY() && rect.maxX() > g.minX() + edgeMargin &&
               rect.minX() < g.maxX() - edgeMargin;
    };
    if (r <= 24 && w.tracker) {
        std::vector<Rect> candidates;
        for (const Rect& rect : w.tracker->rects(w.geometry.fullBounds, int(w.pid)))
            if (rect.maxY() > g.minY() + spawnMargin && rect.width() >= 100 && inZone(rect)) candidates.push_back(rect);
        if (!candidates.empty()) {
            const Rect& win = w.random().pick(candidates);
            const double from = std::max(win.minX() + edgeMargin, g.minX() + edgeMargin);
            const double to = std::min(win.maxX() - edgeMargin, g.maxX() - edgeMargin);
            if (from < to) return Spot{w.random().uniform(from, to), win.maxY() + 12, QStringLiteral("window-top")};
        }
    }
    if (r <= 39 && w.iconTracker) {
        std::vector<Rect> candidates;
        for (const Rect& icon : w.iconTracker->iconRects())
            if (inZone(icon)) candidates.push_back(icon);
        if (!candidates.empty()) {
            const Rect& icon = w.random().pick(candidates);
            const double x =
                std::clamp(icon.midX(), g.minX() + edgeMargin, std::max(g.minX() + edgeMargin, g.maxX() - edgeMargin));
            return Spot{x, icon.maxY() + 10, QStringLiteral("desktop-icon")};
        }
    }
    double x = 0;
    bool found = false;
    for (int i = 0; i < 6 && !found; ++i) {
        x = w.random().uniform(lo, hi);
        found = std::abs(x - w.pet.x) > floorAwayFromPet;
    }
    if (!found) x = w.random().uniform(lo, hi);
    return Spot{x, w.groundY(x), QStringLiteral("floor")};
}

void collectOnContact(World& w) {
    Pet& pet = w.pet;
    if (pet.carrots.empty()) return;
    const double radius = Pet::skinIsActive() ? 43.0 : pet.stats.stageRadius() + 10;
    int n = 0;
    for (auto it = pet.carrots.begin(); it != pet.carrots.end();) {
        if (std::hypot(it->x - pet.x, it->y - pet.y) <= radius) {
            w.carrotChase.carrotBlacklist.erase(it->spawnedAt);
            it = pet.carrots.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    if (n == 0) return;
    EventLog& log = *w.services().eventLog;
    Voice& voice = *w.services().voice;
    auto& s = pet.stats;
    s.carrots += n;
    s.happiness = std::min(s.happiness + 6.0 * n, 100.0);
    s.hunger = std::max(s.hunger - 8.0 * n, 0.0);
    const QDateTime now = w.clock().wallNow();
    s.lastCarrotEatenAt = now;
    s.lastCarrotWiltingAt = now;
    log.event(QStringLiteral("carrot-pickup"),
              QStringLiteral("picked ") + QString::number(n) + QStringLiteral(", total=") + QString::number(s.carrots));
    if (w.inAbbiocco() || w.metabolism.pendingAbbiocco) {
        w.metabolism.abbioccoStartedAt.reset();
        w.metabolism.pendingAbbiocco = false;
        log.event(QStringLiteral("v3-abbiocco"), QStringLiteral("BROKEN by carrot pickup (×") + QString::number(n) + u')');
        pet.showBubble(QStringLiteral("una carota! 🥕 mi è passata la pesantezza!"), 3.5, true);
        if (voice.enabled()) voice.speakInternal(QStringLiteral("una carota! mi è passata la pesantezza"));
    } else {
        if (w.defaults().boolValue(QStringLiteral("PetSounds.enabled"), true)) w.playSystemSound(QStringLiteral("Pop"));
        const QString line = w.random().pick(CannedPool::carrotPickupLines);
        pet.showBubble(line, 2.5, true);
        if (voice.maySpeak()) voice.speakInternal(line);
    }
    pet.eatingCarrot = true;
    pet.currentEatName = QStringLiteral("carota_x") + QString::number(n);
    pet.setState(PetState::eat, 2.2 + 0.4 * std::min(n, 3));
    w.statsDirty = true;
    w.applyAffinityGain(1.5 * n, QStringLiteral("carota-pickup"));
}

void tryGrabClosest(World& w) {
    Pet& pet = w.pet;
    if (pet.carrots.empty()) return;
    const Carrot* nearest = &pet.carrots.front();
    double best = std::hypot(nearest->x - pet.x, nearest->y - pet.y);
    for (const Carrot& c : pet.carrots) {
        const double d = std::hypot(c.x - pet.x, c.y - pet.y);
        if (d < best) {
            best = d;
            nearest = &c;
        }
    }
    if (best >= grabReach) return;
    pet.facingRight = pet.x < nearest->x;
    pet.vx = pet.facingRight ? 120 : -120;
    if (pet.state != PetState::walk) pet.setState(PetState::walk, 0);
}

}  // namespace DesktopCarrots
