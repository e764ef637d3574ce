#include "Core/Cameo/CameoCore.h"

#include <algorithm>
#include <cmath>

namespace CameoModes {

std::optional<CameoPlayMode> fromRaw(const QString& raw) {
    if (raw == QLatin1String("cross")) return CameoPlayMode::cross;
    if (raw == QLatin1String("popup")) return CameoPlayMode::popup;
    if (raw == QLatin1String("replace")) return CameoPlayMode::replace;
    return std::nullopt;
}

QString raw(CameoPlayMode mode) {
    switch (mode) {
    case CameoPlayMode::cross: return QStringLiteral("cross");
    case CameoPlayMode::popup: return QStringLiteral("popup");
    case CameoPlayMode::replace: return QStringLiteral("replace");
    }
    return QStringLiteral("cross");
}

}  // namespace CameoModes

double CameoFlight::progress() const {
    if (!(duration > 0)) return 1;
    return std::clamp(elapsed / duration, 0.0, 1.0);
}

namespace CameoScheduler {

Tweaks resolveTweaks(CameoPlayMode mode, std::optional<double> scaleTweak, std::optional<double> dy,
                     std::optional<double> holdFirst) {
    Tweaks t;
    t.scale = scaleTweak.value_or(1);
    t.dy = dy.value_or(0);
    t.holdFirst = holdFirst.value_or(mode == CameoPlayMode::popup ? 1.0 : 0.0);
    return t;
}

int frameIndex(double elapsed, double holdFirst, double fps, int frameCount) {
    if (frameCount <= 0 || elapsed < holdFirst) return 0;
    const auto k = (long long)std::floor((elapsed - holdFirst) * std::max(fps, 1.0));
    return int(k % frameCount);
}

}  // namespace CameoScheduler
