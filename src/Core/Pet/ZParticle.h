#pragma once

// One "Z" letter drifting away from a sleeping pet. life runs from 1 down to 0 (0.35 per second).
struct ZParticle {
    double x = 0, y = 0;
    double vx = 0, vy = 0;
    double life = 1.0;
    double scale = 1.0;
};
