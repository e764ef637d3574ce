#pragma once

// A thrown die in flight or at rest. finalFace is chosen at the throw and shown once it settles.
struct DiceThrow {
    double x = 0, y = 0;
    double vx = 0, vy = 0;
    double spin = 0;
    double spinSpeed = 0;
    double floorY = 0;
    int faceShown = 1;
    double faceTickAccum = 0;
    int bounces = 0;
    bool settled = false;
    double settleAt = 0;
    int sides = 6;
    int finalFace = 1;
    double size = 0;
};
