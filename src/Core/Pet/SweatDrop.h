#pragma once

// A drop of sweat; vy is its falling speed (subtracted from y). life falls by 0.8 per second.
struct SweatDrop {
    double x = 0, y = 0;
    double vy = 0;
    double life = 1.0;
};
