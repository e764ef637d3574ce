#include "Core/Cameo/CameoScheduler.h"

#include <algorithm>

#include "Platform/Random.h"

namespace CameoScheduler {

double drawRollWait(Random& rng) { return rng.uniform(minRollWait, maxRollWait); }

double drawCrossDuration(Random& rng) { return rng.uniform(minCrossDuration, maxCrossDuration); }

bool rollDue(const CameoState& state, double now) {
    return state.nextRollAt && *state.nextRollAt <= now && now - state.lastEndedAt >= minGapAfterFlight;
}

bool shouldStart(const CameoState& state, double now, const StartGates& gates) {
    return rollDue(state, now) && !state.flight && gates.skinHasCameo && !gates.gameMode && !gates.pinned;
}

bool mayStart(CameoPlayMode mode, const PetActivity& a) {
    if (mode != CameoPlayMode::replace) return true;
    return a.petFree && !a.mouseChase && !a.laserOn && !a.ascension;
}

bool interrupts(CameoPlayMode mode, const PetActivity& a) {
    return mode == CameoPlayMode::replace && (a.mouseChase || a.laserOn || a.ascension || a.signatureMove);
}

bool flightFinished(const CameoFlight& flight) { return flight.elapsed >= flight.duration; }

std::optional<int> pickEventIndex(int count, const std::function<int(int)>& rng) {
    if (count <= 0) return std::nullopt;
    if (count == 1) return 0;
    if (rng) return rng(count);
    return Random::system().intIn(0, count - 1);
}

double naturalSceneDuration(double holdFirst, int frameCount, double fps) {
    if (frameCount <= 0) return minCrossDuration + holdFirst;
    return holdFirst + frameCount / std::max(fps, 1.0);
}

}  // namespace CameoScheduler

namespace CameoGeometry {

double clampAxis(double value, double extentBefore, double extentAfter, double lo, double hi, double margin) {
    const double low = lo + margin, high = hi - margin;
    if (!(low < high)) return value;
    value = std::max(value, low + extentBefore);
    return std::min(value, high - extentAfter);
}

}  // namespace CameoGeometry
