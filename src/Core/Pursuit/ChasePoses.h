#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QString>

// The eight directions a chasing pet can run in, counter-clockwise from the right (y up).
enum class ChaseDirection { right, upRight, up, upLeft, left, downLeft, down, downRight };

namespace ChaseDirections {
inline constexpr std::array<ChaseDirection, 8> all = {ChaseDirection::right,    ChaseDirection::upRight,
                                                      ChaseDirection::up,       ChaseDirection::upLeft,
                                                      ChaseDirection::left,     ChaseDirection::downLeft,
                                                      ChaseDirection::down,     ChaseDirection::downRight};
// The direction's centre angle in radians.
double centre(ChaseDirection d);
// The gap between two angles measured the short way, in [0, π].
double angularGap(double a, double c);
}  // namespace ChaseDirections

// The pose of one running step: the folder to draw and whether the step turns the pet toward its
// horizontal direction of travel (straight up and down keep the facing the pet had).
struct ChasePose {
    QString folder;
    bool setsFacing = true;
    bool operator==(const ChasePose&) const = default;
};

// The chase art a skin offers beyond walking and running.
struct ChasePoseSet {
    std::optional<QString> up;
    std::optional<QString> down;
    std::optional<QString> diagUp;
    std::optional<QString> diagDown;
    bool hasDedicatedArt = false;

    bool operator==(const ChasePoseSet&) const = default;

    static ChasePoseSet none() { return {}; }
    // `has` tells whether the skin has frames in an action folder.
    static ChasePoseSet resolve(const std::function<bool(const QString&)>& has);

    // Nothing when the skin has no art for the direction; right and left always have a pose.
    std::optional<ChasePose> pose(ChaseDirection direction, const QString& horizontal) const;
    bool available(ChaseDirection direction) const;
};
