#pragma once

#include <limits>
#include <optional>

#include <QString>

// A skin's visiting character: how it comes on screen, the flight now playing, and the world's
// bookkeeping of when the next visit may come. Pure values; the world drives them.
enum class CameoPlayMode { cross, popup, replace };
enum class CameoDirection { leftToRight, rightToLeft };

namespace CameoModes {
// "cross", "popup", "replace"; anything else gives nothing.
std::optional<CameoPlayMode> fromRaw(const QString& raw);
QString raw(CameoPlayMode mode);
}  // namespace CameoModes

struct CameoFlight {
    CameoPlayMode mode = CameoPlayMode::cross;
    CameoDirection direction = CameoDirection::leftToRight;
    double elapsed = 0;
    double duration = 0;
    double y = 0;
    double anchorX = 0, anchorY = 0;
    bool anchorFacingRight = true;
    int eventIndex = -1;
    // Where the crossing started and ends: the play area, the main screen or 1440 × 900.
    double boundsMinX = 0, boundsMaxX = 1440;

    // elapsed / duration within 0…1; 1 when the duration is not positive.
    double progress() const;
    bool operator==(const CameoFlight&) const = default;
};

struct CameoState {
    std::optional<double> nextRollAt;
    double lastEndedAt = -std::numeric_limits<double>::infinity();
    std::optional<CameoFlight> flight;
    bool operator==(const CameoState&) const = default;
};

namespace CameoScheduler {

struct Tweaks {
    double scale = 1;
    double dy = 0;
    double holdFirst = 0;
};
Tweaks resolveTweaks(CameoPlayMode mode, std::optional<double> scaleTweak, std::optional<double> dy,
                     std::optional<double> holdFirst);
// The clip's frame at `elapsed`: the first while it is held, then looping at max(fps, 1).
int frameIndex(double elapsed, double holdFirst, double fps, int frameCount);

}  // namespace CameoScheduler
