#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Core/Pet/PetState.h"

// The pure rules behind the animation debug commands and the frame choices the sprite renderer
// makes for web climbs and multi-arc swings; the animation self-test checks them.
namespace AnimDebugRules {

// Why a forced animation is refused, in order of precedence.
enum class Refusal { noSkinActive, duringChase, duringLaser, duringAscension, unknownAction };

struct Situation {
    bool skinActive = true;
    bool chaseRunning = false;
    bool laserOn = false;
    PetState state = PetState::walk;
    bool actionKnown = true;
};
std::optional<Refusal> refusal(const Situation& s);
QString refusalName(std::optional<Refusal> r);

// How long a forced animation is previewed: 6 s for a looping action (and for a degenerate one),
// three plays of a one-shot clip, never under 1 s.
double previewDuration(bool loop, int frameCount, double fps);
constexpr double previewMinDuration = 1.0;

// The still frame shown while climbing back up a web thread: the declared hold frame when it is
// a frame of the action, else the first.
int webClimbHoldFrame(std::optional<int> holdFrame, int frameCount);

// The frame of a spider's swing with a throw and a loop list: the throw plays once at `rate`
// frames a second from the start of the arc, then the loop list cycles with `rawIndex`. Nothing
// when either list is missing or empty.
std::optional<int> swingThrowLoopFrame(const std::optional<std::vector<int>>& throwFrames,
                                       const std::optional<std::vector<int>>& loopFrames, double arcTimer,
                                       double rate, long long rawIndex, int frameCount);

}  // namespace AnimDebugRules
