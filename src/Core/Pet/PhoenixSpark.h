#pragma once

// A spark of the phoenix ascension. colorBucket picks one of four flame colours (0-3).
struct PhoenixSpark {
    double x = 0, y = 0;
    double vx = 0, vy = 0;
    double life = 1.0;
    double size = 1.0;
    int colorBucket = 0;
};
