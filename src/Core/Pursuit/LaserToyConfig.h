#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "Core/Pursuit/MouseChaseConfig.h"
#include "Geometry/Point.h"
#include "Geometry/Rect.h"

// The laser toy's tuning: the chase machine's, with a quicker alert, a faster run and a hunt that
// never ends by itself, plus the ground band and the boredom rules.
struct LaserToyConfig {
    MouseChaseConfig chase;
    double groundBand = 24;
    double stillDeadZone = 3;
    double boredomTimeout = 180;
    double puzzleBubble = 2.2;
    double puzzleGap = 5;
    double catchLineGap = 12;

    static LaserToyConfig standard() {
        LaserToyConfig c;
        c.chase = MouseChaseConfig::standard;
        c.chase.episodeHardCap = 1e9;
        c.chase.alertDuration = 0.3;
        c.chase.reArmDistance = 55;
        c.chase.groomDuration = 1e9;
        c.chase.napDuration = 0;
        c.chase.speedMultiplier = 1.6;
        return c;
    }
};

// Flying toward the dot anywhere in the arena, or running along the floor under it.
enum class LaserPursuit { free, ground };

namespace LaserPursuits {
QString rawValue(LaserPursuit p);
std::optional<LaserPursuit> fromRaw(const QString& raw);
}  // namespace LaserPursuits

// Notices a dot that has stopped moving: stillness accumulates per frame while the dot moves less
// than the dead zone between two frames.
struct LaserIdleTimer {
    std::optional<Point> last;
    double still = 0;

    void reset() {
        last.reset();
        still = 0;
    }
    // Whether the pet is bored after this frame.
    bool tick(Point dot, double dt, double deadZone, double timeout);
};

// Where the pet can get to for a dot, and whether the dot itself is out of its reach.
struct LaserAim {
    Point dot;
    Rect zone;
    Point reachable() const;
    bool outOfReach() const;
};

namespace LaserRegnoFlight {
// The realms whose procedural body flies: stellar, shadow, fuoco, drago, brace, astro.
bool flies(int regno);
}  // namespace LaserRegnoFlight

// Why the toy switched itself off, in order of precedence.
enum class LaserShutdown { pinned, gameMode, bored };

namespace LaserShutdowns {
QString rawValue(LaserShutdown r);
// Which of the toy's stops applies now: a reason, or nothing (then the open chat pauses it).
std::optional<LaserShutdown> reasonFor(bool pinned, bool gameMode, bool bored);
}  // namespace LaserShutdowns

// The toy's lines; "{target}" stands for the target's name.
namespace LaserToyLines {
const QStringList& puzzles();
const QStringList& catchTemplates();
const QStringList& boredomTemplates();
QString fill(const QString& line, const QString& target);
}  // namespace LaserToyLines

namespace LaserPursuits {
// The pursuit for a pet: a skin flies unless its own ground switch is on (the realm is not asked);
// without a skin a realm that cannot fly runs, a flying one flies unless its switch is on.
// `groundSwitch` reads a boolean user default by key.
LaserPursuit resolve(const std::optional<QString>& skin, int realm,
                     const std::function<bool(const QString& key)>& groundSwitch);
}  // namespace LaserPursuits

namespace LaserWings {
// The wings a flying procedural body grows: "membrane", "flame" or "ethereal"; none for a realm
// that does not fly.
std::optional<QString> family(int realm);
}  // namespace LaserWings
