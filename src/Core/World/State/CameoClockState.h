#pragma once

// The cameo visits' clock; the cameo itself joins with its behaviour.
struct CameoClockState {
    double cameoClock = 0;
};
