#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "Core/Skins/SpriteMotion.h"

// How the pet travels while a signature move plays: the segments of one action turned into timed
// phases (ground, slide, ballistic flight), and a plan that plays them against the clock. Pure:
// every call takes the time, nothing touches the pet or a window.
namespace SignatureMotionMath {

struct ArcProfile {
    double vy0 = 0;
    double vx = 0;
    double tApex = 0;
    double flightTime = 0;
    double gravity = 0;
    bool operator==(const ArcProfile&) const = default;
};

}  // namespace SignatureMotionMath

struct SignatureMotionPhase {
    enum class Kind { ground, displace, arc };
    Kind kind = Kind::ground;
    int frameFrom = 0;
    int frameTo = 0;
    double duration = 0;
    SpriteMotion::Easing easing = SpriteMotion::Easing::linear;
    double dx = 0;
    double dy = 0;
    std::optional<SignatureMotionMath::ArcProfile> arc;
    std::optional<int> apexFrame;
    bool operator==(const SignatureMotionPhase&) const = default;
};

namespace SignatureMotionMath {

double ease(SpriteMotion::Easing e, double t);
std::vector<SignatureMotionPhase> buildPhases(const std::vector<SpriteMotion>& segments, bool isList, int n,
                                              double fps, double gravity, double facingSign, double upSign);
std::pair<int, int> resolveWindow(std::optional<int> fromFrame, std::optional<int> toFrame, int n);
std::optional<std::pair<int, int>> resolveListWindow(std::optional<int> fromFrame, std::optional<int> toFrame, int n);
int arcFrameIndex(double prog, int n, std::optional<int> apexFrame);

}  // namespace SignatureMotionMath

class SignatureMotionPlan {
public:
    struct Position {
        double x = 0, y = 0;
    };
    struct Flight {
        double x = 0, y = 0, vy = 0, t = 0;
    };

    std::vector<SignatureMotionPhase> phases;
    int frameCount = 0;
    double nominalCycleDuration = 0;
    int cyclesPlanned = 1;
    int cycleIndex = 0;
    int phaseIndex = 0;
    double cycleStart = 0;
    double phaseStart = 0;
    double originX = 0;
    double originY = 0;
    bool airborne = false;

    // Ends the current phase at (x, y) and starts the next; true when the last planned cycle ended.
    bool advancePhase(double x, double y, double now);
    Position displacePosition(double now) const;
    Flight arcState(double now) const;
    int frameIndex(double now, double fps) const;

    bool inPhase() const { return phaseIndex >= 0 && phaseIndex < int(phases.size()); }
    const SignatureMotionPhase* current() const { return inPhase() ? &phases[size_t(phaseIndex)] : nullptr; }
};
