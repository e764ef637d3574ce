#include "Core/Pursuit/ChasePoses.h"

#include <cmath>
#include <numbers>

namespace ChaseDirections {

double centre(ChaseDirection d) {
    constexpr double pi = std::numbers::pi;
    switch (d) {
    case ChaseDirection::right: return 0;
    case ChaseDirection::upRight: return pi / 4;
    case ChaseDirection::up: return pi / 2;
    case ChaseDirection::upLeft: return 3 * pi / 4;
    case ChaseDirection::left: return pi;
    case ChaseDirection::downLeft: return -3 * pi / 4;
    case ChaseDirection::down: return -pi / 2;
    case ChaseDirection::downRight: return -pi / 4;
    }
    return 0;
}

double angularGap(double a, double c) {
    constexpr double pi = std::numbers::pi;
    double r = std::fmod(a - c, 2 * pi);
    if (r > pi) r -= 2 * pi;
    if (r < -pi) r += 2 * pi;
    return std::abs(r);
}

}  // namespace ChaseDirections

ChasePoseSet ChasePoseSet::resolve(const std::function<bool(const QString&)>& has) {
    static const QString upNames[] = {QStringLiteral("chase_up"), QStringLiteral("climb_up")};
    static const QString downNames[] = {QStringLiteral("chase_down"), QStringLiteral("climb_down")};
    static const QString dedicated[] = {QStringLiteral("chase_up"), QStringLiteral("chase_down"),
                                        QStringLiteral("chase_diag_up"), QStringLiteral("chase_diag_down")};
    ChasePoseSet set;
    for (const auto& n : upNames)
        if (has(n)) { set.up = n; break; }
    for (const auto& n : downNames)
        if (has(n)) { set.down = n; break; }
    if (has(dedicated[2])) set.diagUp = dedicated[2];
    if (has(dedicated[3])) set.diagDown = dedicated[3];
    for (const auto& n : dedicated)
        if (has(n)) { set.hasDedicatedArt = true; break; }
    return set;
}

std::optional<ChasePose> ChasePoseSet::pose(ChaseDirection direction, const QString& horizontal) const {
    auto facing = [](const std::optional<QString>& f, bool sets) -> std::optional<ChasePose> {
        if (!f) return std::nullopt;
        return ChasePose{*f, sets};
    };
    switch (direction) {
    case ChaseDirection::right:
    case ChaseDirection::left: return ChasePose{horizontal, true};
    case ChaseDirection::upRight:
    case ChaseDirection::upLeft: return facing(diagUp, true);
    case ChaseDirection::downRight:
    case ChaseDirection::downLeft: return facing(diagDown, true);
    case ChaseDirection::up: return facing(up, false);
    case ChaseDirection::down: return facing(down, false);
    }
    return std::nullopt;
}

bool ChasePoseSet::available(ChaseDirection direction) const {
    switch (direction) {
    case ChaseDirection::right:
    case ChaseDirection::left: return true;
    case ChaseDirection::upRight:
    case ChaseDirection::upLeft: return diagUp.has_value();
    case ChaseDirection::downRight:
    case ChaseDirection::downLeft: return diagDown.has_value();
    case ChaseDirection::up: return up.has_value();
    case ChaseDirection::down: return down.has_value();
    }
    return false;
}
