#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "Core/Space/DockPlatform.h"
#include "Core/Space/FloorSegment.h"

// What the pet walks on at the bottom of its area: one straight floor, or the Dock's top with the
// ground beside it. Holders keep it optional: no plan at all is a situation of its own.
class GroundPlan {
public:
    struct Flat {
        double y = 0;
        double xMin = 0;
        double xMax = 0;
        bool operator==(const Flat&) const = default;
    };

    static GroundPlan flat(double y, double xMin, double xMax) { return GroundPlan(Flat{y, xMin, xMax}); }
    static GroundPlan dock(const DockPlatform& p) { return GroundPlan(p); }

    bool isDock() const { return std::holds_alternative<DockPlatform>(value_); }
    // The platform of a Dock plan, null for a flat one.
    const DockPlatform* platform() const { return std::get_if<DockPlatform>(&value_); }
    const Flat* flatFloor() const { return std::get_if<Flat>(&value_); }

    // One to three segments, left to right; neighbours share their end x.
    std::vector<FloorSegment> floorSegments() const;
    // The first segment whose extent holds x: at a shared end the left one wins.
    std::optional<FloorSegment> segment(double x) const;
    double groundY(double x) const;

    bool operator==(const GroundPlan&) const = default;

private:
    explicit GroundPlan(std::variant<Flat, DockPlatform> v) : value_(v) {}
    std::variant<Flat, DockPlatform> value_;
};
