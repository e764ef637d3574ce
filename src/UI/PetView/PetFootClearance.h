#pragma once

#include <functional>
#include <optional>

#include <QtGlobal>

class QPainter;

// Keeps the pet's feet on screen when it stands on the screen's bottom edge. Bodies draw feet,
// shadows and props a little below the point where the pet touches its floor; there, whatever
// reaches below the edge would be cut off. The overhang is measured by drawing the body once into
// a small image, and remembered for as long as the body's look stays the same.
class PetFootClearance {
public:
    // How far a drawing reaches below the foot point (footX, footY), in points: `draw` paints in
    // world coordinates (y up) into an image of side 8·radius + 40 centred on the foot.
    static double measureOverhang(const std::function<void(QPainter&)>& draw, double footX, double footY,
                                  double radius);
    // How far to raise a body whose foot stands at footY so that `overhang` points below it stay
    // above the screen's bottom edge: nothing for a pet standing higher up.
    static double lift(double footY, double screenBottomY, double overhang);

    // The lift for the present frame: `lookKey` names everything the body's shape depends on (its
    // look, state and size); a new key measures again, the same key re-measures at most every
    // half second and keeps the largest overhang seen (a walking stride reaches further at times).
    // Each look again that finds no further reach doubles the wait, up to 8 s.
    double liftFor(long long lookKey, double now, double footY, double screenBottomY,
                   const std::function<double()>& measure);
    // The same, for a body whose whole drawing `drawingKey` names: drawn exactly as when it was last
    // measured, it cannot reach any further, and it is not measured again.
    double liftFor(long long lookKey, std::optional<quint64> drawingKey, double now, double footY,
                   double screenBottomY, const std::function<double()>& measure);

private:
    long long key_ = -1;
    double overhang_ = 0;
    double measuredAt_ = -1e9;
    static constexpr double kFirstInterval = 0.5, kLongestInterval = 8;
    double interval_ = kFirstInterval;
    std::optional<quint64> drawingKey_;
};
