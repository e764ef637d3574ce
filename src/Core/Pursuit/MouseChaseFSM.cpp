/*
 * Runs a cat-like pursuit of a point as a sequence of timed phases. After start() sets the
 * deadline and poses, each step() advances the clocks, clamps the target into the zone, runs the
 * branch of the current phase and, while chasing, asks locomotionPose() for the look. Phase
 * changes inside a step go through enter(), which restarts phaseTime but leaves episodeTime
 * running. Passing the deadline only reports finished; the phase stays as it is until the owner
 * stops or restarts the episode.
 */
#include "Core/Pursuit/MouseChaseFSM.h"

#include <algorithm>
#include <cmath>

#include "Platform/Random.h"

namespace {

// Each folder name is a function-local static, so a step hands out a shared QString instead of
// building a new one every frame.
const QString& folderIdle() { static const QString s = QStringLiteral("idle"); return s; }
const QString& folderAlert() { static const QString s = QStringLiteral("alert"); return s; }
const QString& folderScratch() { static const QString s = QStringLiteral("scratch"); return s; }
const QString& folderSleep() { static const QString s = QStringLiteral("sleep"); return s; }
const QString& folderWalk() { static const QString s = QStringLiteral("walk"); return s; }
const QString& folderRunning() { static const QString s = QStringLiteral("running"); return s; }
const QString& folderClimbUp() { static const QString s = QStringLiteral("climb_up"); return s; }
const QString& folderClimbDown() { static const QString s = QStringLiteral("climb_down"); return s; }

}  // namespace

namespace MouseChasePhases {

QString rawValue(MouseChasePhase p) {
    switch (p) {
    case MouseChasePhase::off: return QStringLiteral("off");
    case MouseChasePhase::alert: return QStringLiteral("alert");
    case MouseChasePhase::chase: return QStringLiteral("chase");
    case MouseChasePhase::watch: return QStringLiteral("watch");
    case MouseChasePhase::groom: return QStringLiteral("groom");
    case MouseChasePhase::nap: return QStringLiteral("nap");
    }
    return {};
}

// Inverts rawValue() by trying the listed phases, so a new phase must be added to this list as
// well as to the switch. Unknown text, the empty string included, gives nullopt.
std::optional<MouseChasePhase> fromRaw(const QString& raw) {
    for (auto p : {MouseChasePhase::off, MouseChasePhase::alert, MouseChasePhase::chase, MouseChasePhase::watch,
                   MouseChasePhase::groom, MouseChasePhase::nap})
        if (rawValue(p) == raw) return p;
    return std::nullopt;
}

}  // namespace MouseChasePhases

namespace MouseChaseLines {
const std::array<QString, 5>& alerts() {
    static const std::array<QString, 5> lines = {QStringLiteral("!"), QStringLiteral("…!"),
                                                 QStringLiteral("( ⚆ _ ⚆ )"), QStringLiteral("🐭"),
                                                 QStringLiteral("ehi tu.")};
    return lines;
}
}  // namespace MouseChaseLines

// faceRight holds only until the first step(), because the alert branch turns the pet toward the
// target again. This is also where alertBubbleDue is set, so one episode shows one bubble.
void MouseChaseFSM::start(double episodeLength, const ChasePoseSet& chasePoses, bool faceRight) {
    phase = MouseChasePhase::alert;
    phaseTime = 0;
    episodeTime = 0;
    deadline = episodeLength;
    caught = false;
    poses = chasePoses;
    verticalMode = false;
    currentDirection.reset();
    frameModeTime = 0;
    facingRight = faceRight;
    alertBubbleDue = true;
}

void MouseChaseFSM::stop() {
    phase = MouseChasePhase::off;
    phaseTime = 0;
    episodeTime = 0;
    deadline = 0;
    caught = false;
    alertBubbleDue = false;
}

// A zone without positive width and height sets no limit: the point comes back unchanged, and
// step() then never sees the target as outside.
Point MouseChaseFSM::clamp(Point p, const Rect& zone) {
    if (!(zone.width() > 0 && zone.height() > 0)) return p;
    return {std::min(std::max(p.x, zone.minX()), zone.maxX()), std::min(std::max(p.y, zone.minY()), zone.maxY())};
}

MouseChaseStep MouseChaseFSM::step(double dt, Point pet, Point mouse, const Rect& zone, double speed, Random* random) {
    MouseChaseStep out;
    out.position = pet;
    if (phase == MouseChasePhase::off) {
        out.folder = folderIdle();
        out.facingRight = facingRight;
        out.finished = true;
        return out;
    }
    phaseTime += dt;
    episodeTime += dt;
    frameModeTime += dt;

    const Point target = clamp(mouse, zone);
    const double outside = target.distance(mouse);

    switch (phase) {
    case MouseChasePhase::off: break;
    case MouseChasePhase::alert:
        if (alertBubbleDue) {
            alertBubbleDue = false;
            Random& r = random ? *random : Random::system();
            // The bounds 0 and 4 are the first and last index of the five alert lines and must
            // change with the array.
            out.bubble = MouseChaseLines::alerts()[size_t(r.intIn(0, 4))];
        }
        facingRight = target.x >= pet.x;
        // The step that ends the alert still shows the alert pose and does not move; running
        // starts on the next step.
        if (phaseTime >= config.alertDuration) enter(MouseChasePhase::chase);
        out.folder = folderAlert();
        break;
    case MouseChasePhase::chase:
    case MouseChasePhase::watch: {
        const double dx = target.x - pet.x, dy = target.y - pet.y;
        const double dist = std::hypot(dx, dy);
        if (dist > config.catchRadius) {
            if (phase == MouseChasePhase::watch) enter(MouseChasePhase::chase);
            double f = 1;
            // Slows down near the target with a floor: at 70 points f is 70/140 = 0.5, while at 40
            // points 0.29 is raised to 0.35, so the pet does not crawl.
            if (dist < config.easeRadius && config.easeRadius > 0)
                f = std::max(config.minSpeedFraction, dist / config.easeRadius);
            const double stepLength = config.speedMultiplier * speed * f * dt;
            // Capping the move at dist keeps a fast pet or a long frame from overshooting the
            // target.
            const double move = std::min(dist, stepLength);
            const Point next = clamp(Point(pet.x + dx / dist * move, pet.y + dy / dist * move), zone);
            const ChasePose pose = locomotionPose(dx, dy, dist);
            if (pose.setsFacing) facingRight = dx >= 0;
            out.position = next;
            out.folder = pose.folder;
        } else if (outside > 0.5) {
            if (phase == MouseChasePhase::chase) enter(MouseChasePhase::watch);
            // Looks at the real pointer, not at the clamped target, which may lie level with the
            // pet or behind it at the zone's edge.
            facingRight = pet.x <= mouse.x;
            out.folder = folderAlert();
        } else {
            caught = true;
            anchor = mouse;
            // A catch replaces the deadline with just enough time to groom and nap. With the
            // standard tuning a catch at 12 s ends at 23 s, and one at 40 s is cut from 51 to 45.
            deadline = std::min(episodeTime + config.groomDuration + config.napDuration, config.episodeHardCap);
            enter(MouseChasePhase::groom);
            out.folder = folderScratch();
        }
        break;
    }
    case MouseChasePhase::groom:
        if (mouse.distance(anchor) > config.reArmDistance) {
            enter(MouseChasePhase::alert);
            out.folder = folderAlert();
        } else {
            out.folder = folderScratch();
            if (phaseTime >= config.groomDuration) enter(MouseChasePhase::nap);
        }
        break;
    case MouseChasePhase::nap:
        // The nap has no timer of its own: it ends when the pointer leaves the anchor or the
        // deadline passes.
        if (mouse.distance(anchor) > config.reArmDistance) {
            enter(MouseChasePhase::alert);
            out.folder = folderAlert();
        } else {
            out.folder = folderSleep();
        }
        break;
    }
    out.finished = episodeTime >= deadline;
    out.facingRight = facingRight;
    return out;
}

ChasePose MouseChaseFSM::locomotionPose(double dx, double dy, double dist) {
    const QString& horizontal = dist < config.easeRadius ? folderWalk() : folderRunning();
    if (!poses.hasDedicatedArt) {
        // Two ratios give hysteresis. With dx 100 and dy 150 the ratio 1.5 is too low to enter
        // vertical mode (2.0) but high enough to stay in it (1.2).
        const double ratio = verticalMode ? config.verticalExitRatio : config.verticalEnterRatio;
        const bool wantVertical = std::abs(dy) > std::abs(dx) * ratio;
        if (wantVertical != verticalMode && frameModeTime >= config.frameDwell) {
            verticalMode = wantVertical;
            frameModeTime = 0;
        }
        if (!verticalMode) return ChasePose{horizontal, true};
        if (dy >= 0) return ChasePose{poses.up ? *poses.up : folderClimbUp(), false};
        return ChasePose{poses.down ? *poses.down : folderClimbDown(), false};
    }

    const double a = std::atan2(dy, dx);
    ChaseDirection best = ChaseDirection::right;
    double bestGap = 1e9;
    for (ChaseDirection d : ChaseDirections::all) {
        // Directions the skin cannot draw are skipped, so the nearest drawable one wins.
        if (!poses.available(d)) continue;
        const double gap = ChaseDirections::angularGap(a, ChaseDirections::centre(d));
        if (gap < bestGap) {
            bestGap = gap;
            best = d;
        }
    }
    if (!currentDirection) {
        currentDirection = best;
        frameModeTime = 0;
    } else if (*currentDirection != best) {
        if (!poses.available(*currentDirection)) {
            currentDirection = best;
            frameModeTime = 0;
        } else if (frameModeTime >= config.frameDwell) {
            const double currentGap = ChaseDirections::angularGap(a, ChaseDirections::centre(*currentDirection));
            // The new direction must be closer by the margin. If side is centred on 0° and
            // diagonal on 45°, a bearing of 26° gives 26 - 19 = 7° and keeps the side pose; 27°
            // gives 9° and switches.
            if (currentGap - bestGap >= config.directionMargin) {
                currentDirection = best;
                frameModeTime = 0;
            }
        }
    }
    if (auto pose = poses.pose(*currentDirection, horizontal)) return *pose;
    return ChasePose{horizontal, true};
}
