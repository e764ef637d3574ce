#pragma once

// A bubble rising in the pet's drink. x and y are fractions of the glass (gone when y reaches 1),
// vy a fraction per second, r a radius in points.
struct JuiceBubble {
    double x = 0.5;
    double y = 0.02;
    double vy = 0.5;
    double r = 2.0;
};
