#pragma once

#include <functional>
#include <optional>

#include "Core/Cameo/CameoCore.h"

class Random;

// When a skin's visitor may come, how long it stays, which clip it plays and what cuts a stand-in
// short. Pure rules on plain values: the world feeds them its state, the laser self-test fixed inputs.
namespace CameoScheduler {

// Seconds of stepped time between two chances of a visit, and the quiet hour after one ends.
inline constexpr double minRollWait = 7200;
inline constexpr double maxRollWait = 18000;
inline constexpr double minGapAfterFlight = 3600;
// A crossing lasts this long; the shorter end also stands in for a clip that has no frames.
inline constexpr double minCrossDuration = 6;
inline constexpr double maxCrossDuration = 10;

double drawRollWait(Random& rng);
double drawCrossDuration(Random& rng);

// What the world is doing that may keep a visit from starting.
struct StartGates {
    bool skinHasCameo = false;  // its own clips or the built-in visitor
    bool gameMode = false;
    bool pinned = false;
};

// The roll is scheduled, its time has come and the quiet hour after the last visit is over.
bool rollDue(const CameoState& state, double now);
// Whether a visit starts now: the roll is due, nothing flies yet and no gate is in the way.
bool shouldStart(const CameoState& state, double now, const StartGates& gates);

// What the pet is busy with, for a visitor that takes its place.
struct PetActivity {
    bool petFree = true;  // walking or idle
    bool mouseChase = false;
    bool laserOn = false;
    bool ascension = false;
    bool signatureMove = false;
};

// A stand-in (replace) only starts on a free pet that no chase, laser or ascension claims;
// crossings and pop-ups start whatever the pet does.
bool mayStart(CameoPlayMode mode, const PetActivity& activity);
// A running stand-in gives the pet back as soon as a chase, the laser, an ascension or a signature
// move needs it; nothing cuts the other modes short.
bool interrupts(CameoPlayMode mode, const PetActivity& activity);

bool flightFinished(const CameoFlight& flight);

// Which of a skin's `count` clips plays: none without clips (the skin's default visitor), the only
// one without asking `rng`, else `rng(count)`, or a system-random index when no source is given.
std::optional<int> pickEventIndex(int count, const std::function<int(int)>& rng = {});

// A pop-up or stand-in scene: its first-frame hold plus one pass of its frames; a clip without
// frames stays for the short crossing time instead, so a scene never lasts zero seconds.
double naturalSceneDuration(double holdFirst, int frameCount, double fps);

}  // namespace CameoScheduler

namespace CameoGeometry {

// Places a coordinate of the visitor so that its extent (`extentBefore` below or left of it,
// `extentAfter` above or right) stays `margin` inside [lo, hi]: pushed in from the lower bound
// first, then from the upper one, which wins when the visitor is larger than the room. Bounds that
// leave no room (a screen not measured yet) change nothing.
double clampAxis(double value, double extentBefore, double extentAfter, double lo, double hi, double margin);

}  // namespace CameoGeometry
