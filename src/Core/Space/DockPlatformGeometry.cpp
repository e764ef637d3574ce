#include "Core/Space/DockPlatformGeometry.h"

#include <algorithm>
#include <cmath>

namespace DockPlatformGeometry {

GroundPlan plan(std::optional<Rect> dockRect, const Rect& S, const Rect& V, double fallbackXMin,
                double fallbackXMax, bool dockVisible) {
    const GroundPlan fallback = GroundPlan::flat(V.minY(), fallbackXMin, fallbackXMax);

    if (!(S.width() > 200 && S.height() > 200 && V.width() > 100)) return fallback;
    // A bottom Dock is recognised only by the room it takes off the visible frame: a Dock on a side
    // narrows the frame instead and leaves this near 0.
    const double inset = V.minY() - S.minY();
    if (!(inset >= 20 && inset <= 260)) return fallback;
    if (!(V.minX() <= S.minX() + 1 && V.maxX() >= S.maxX() - 1)) return fallback;
    // A Dock slid away (full screen) still has its room reserved: the floor is the true bottom edge.
    if (!dockVisible) return GroundPlan::flat(S.minY(), fallbackXMin, fallbackXMax);
    if (!dockRect) return fallback;
    const Rect& D = *dockRect;
    if (!std::isfinite(D.width()) || !std::isfinite(D.height()) || D.width() < 60 || D.height() < 8)
        return fallback;
    // NaN comparisons are false, so every bound below is written as the condition to keep.
    const bool plausible = D.minX() >= S.minX() - 8 && D.maxX() <= S.maxX() + 8 &&
                           D.width() <= S.width() + 16 && D.midY() >= S.minY() - 8 &&
                           D.midY() <= V.minY() + 24;
    if (!plausible) return fallback;

    double xMin = std::max(S.minX(), D.minX() - 6);
    double xMax = std::min(S.maxX(), D.maxX() + 6);
    if (!(xMax - xMin >= 60)) return fallback;
    if (xMin - S.minX() < minLedgeWidth) xMin = S.minX();
    if (S.maxX() - xMax < minLedgeWidth) xMax = S.maxX();
    if (xMin <= S.minX() + 0.5 && xMax >= S.maxX() - 0.5) return fallback;

    return GroundPlan::dock(DockPlatform{xMin, xMax, V.minY(), S.minY(), S.minX(), S.maxX()});
}

DockVisibility visibility(std::optional<Rect> dockRect, const Rect& S, const Rect& V) {
    if (!dockRect || !std::isfinite(dockRect->maxY())) return DockVisibility::unknown;
    const double reserved = V.minY() - S.minY();
    // Without a reserved strip (an auto-hiding Dock) nothing can be told.
    if (!(reserved > 8)) return DockVisibility::unknown;
    const double top = dockRect->maxY() - S.minY();
    if (top >= 0.75 * reserved) return DockVisibility::visible;
    if (top <= 0.25 * reserved) return DockVisibility::hidden;
    return DockVisibility::unknown;  // caught mid-slide
}

}  // namespace DockPlatformGeometry
