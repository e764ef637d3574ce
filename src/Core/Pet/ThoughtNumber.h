#pragma once

// The number the pet pretends to think of: current flickers within [low, high] until it settles
// on finalValue.
struct ThoughtNumber {
    double startTime = 0;
    int low = 0, high = 0;
    int current = 0;
    double tickAccum = 0;
    int finalValue = 0;
    bool settled = false;
    double settleAt = 0;
};
