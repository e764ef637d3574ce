/*
 * Holds a width and height, zero by default, with exact comparison.
 */
#pragma once

struct Size {
    double width = 0;
    double height = 0;

    constexpr Size() = default;
    constexpr Size(double w, double h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};
