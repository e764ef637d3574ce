#pragma once

// The command-line check of the mouse chase's pure core: the pointer-motion window, an episode from
// alert to nap, re-arming, time-outs, the zone, poses and their hysteresis, speed, stopping, and the
// chat intents that switch the chase. Prints one line per check and a verdict; returns 0 or 1.
namespace MouseChaseSelfTest {
int run();
}
