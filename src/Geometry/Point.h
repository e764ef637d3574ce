#pragma once

#include <cmath>

// A point in world coordinates: screen points, y growing upward from the bottom-left corner of the
// primary screen.
struct Point {
    double x = 0;
    double y = 0;

    constexpr Point() = default;
    constexpr Point(double x_, double y_) : x(x_), y(y_) {}

    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator*(double k) const { return {x * k, y * k}; }
    constexpr bool operator==(const Point&) const = default;

    double distance(Point o) const { return std::hypot(x - o.x, y - o.y); }
    double length() const { return std::hypot(x, y); }
};
