#pragma once

// A tossed coin; at rest it lies at spin 0 for heads and pi for tails.
struct CoinThrow {
    double x = 0, y = 0;
    double vx = 0, vy = 0;
    double spin = 0;
    double spinSpeed = 0;
    double floorY = 0;
    int bounces = 0;
    bool settled = false;
    double settleAt = 0;
    double size = 0;
    bool isHeads = true;
};
