#include "Core/Anim/AnimDebugRules.h"

#include <algorithm>
#include <cmath>

namespace AnimDebugRules {

std::optional<Refusal> refusal(const Situation& s) {
    if (!s.skinActive) return Refusal::noSkinActive;
    if (s.chaseRunning) return Refusal::duringChase;
    if (s.laserOn) return Refusal::duringLaser;
    if (s.state == PetState::phoenixAscension || s.state == PetState::sageAscension) return Refusal::duringAscension;
    if (!s.actionKnown) return Refusal::unknownAction;
    return std::nullopt;
}

QString refusalName(std::optional<Refusal> r) {
    if (!r) return QStringLiteral("nil");
    switch (*r) {
    case Refusal::noSkinActive: return QStringLiteral("noSkinActive");
    case Refusal::duringChase: return QStringLiteral("duringChase");
    case Refusal::duringLaser: return QStringLiteral("duringLaser");
    case Refusal::duringAscension: return QStringLiteral("duringAscension");
    case Refusal::unknownAction: return QStringLiteral("unknownAction");
    }
    return QStringLiteral("nil");
}

double previewDuration(bool loop, int frameCount, double fps) {
    if (loop || frameCount <= 0 || !(fps > 0)) return 6.0;
    return std::max(3.0 * frameCount / fps, previewMinDuration);
}

int webClimbHoldFrame(std::optional<int> holdFrame, int frameCount) {
    if (holdFrame && *holdFrame >= 0 && *holdFrame < frameCount) return *holdFrame;
    return 0;
}

std::optional<int> swingThrowLoopFrame(const std::optional<std::vector<int>>& throwFrames,
                                       const std::optional<std::vector<int>>& loopFrames, double arcTimer,
                                       double rate, long long rawIndex, int frameCount) {
    if (!throwFrames || throwFrames->empty() || !loopFrames || loopFrames->empty() || frameCount <= 0)
        return std::nullopt;
    const double r = std::max(rate, 0.1);
    int frame;
    if (arcTimer < double(throwFrames->size()) / r) {
        const long long at =
            std::clamp<long long>((long long)std::floor(r * arcTimer), 0, (long long)throwFrames->size() - 1);
        frame = (*throwFrames)[size_t(at)];
    } else {
        const long long n = (long long)loopFrames->size();
        frame = (*loopFrames)[size_t(((rawIndex % n) + n) % n)];
    }
    return std::clamp(frame, 0, frameCount - 1);
}

}  // namespace AnimDebugRules
