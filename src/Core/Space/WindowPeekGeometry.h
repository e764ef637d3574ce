#pragma once

#include "Geometry/Rect.h"

class Defaults;

// Where the pet shows itself above a window's top edge, and the rules that decide whether a peek
// may start. Pure functions; the world supplies the facts.
namespace WindowPeekGeometry {

struct Result {
    double clipMinX = 0;  // horizontal span within which the pet may be drawn while it shows itself
    double clipMaxX = 0;
    double clipY = 0;  // nothing of the pet below this line is drawn
    double targetX = 0;
    double targetY = 0;
};

// `window` and `screen` in desktop coordinates; `radius` the pet's body radius; `depth` how far
// below the edge the pet's foot sits, as a fraction of the radius.
Result compute(const Rect& window, const Rect& screen, double radius, double depth);

// The strip along the top of the screen peeked from when no window qualifies.
Rect fallbackStrip(const Rect& fullBounds);

struct StartFacts {
    bool idleOrWalking = false;
    bool pinned = false;
    bool hunting = false;
    bool laserOn = false;
    bool cameoFlying = false;
    bool gameMode = false;
};
bool mayStart(const StartFacts& facts);

// Limited while less than `minGap` seconds passed since the last completed peek (0: never).
bool isRateLimited(double now, double lastWindowPeekAt, double minGap);

// The tuning knobs, each falling back to its built-in value when at or below its threshold.
struct Settings {
    bool enabled = true;
    double minGap = 1620;      // seconds between peeks
    double hiddenPhase = 5;    // T1
    double revealPhase = 4;    // R
    double depth = 0.85;       // D
    bool revealSet = false;    // the reveal length came from the user
    // How long the line stays up during the reveal.
    double bubbleDuration() const;

    static Settings fromKnobs(bool enabled, double minGapMin, double pauseSec, double revealSec, double depthBelowEdge);
    static Settings read(const Defaults& defaults);
};

}  // namespace WindowPeekGeometry
