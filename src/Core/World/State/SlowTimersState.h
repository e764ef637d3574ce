#pragma once

// The slow periodic timers that the hardware-reactions updater runs every frame (and that
// hidden time is credited to): system sampling, eaten files, era checks, music, DNA drift, realm
// weights and wilting. Seconds.
struct SlowTimersState {
    double sysMonAccum = 0;
    double stomachAccum = 0;
    double agingAccum = 0;
    double musicAccum = 0;
    double dnaDecayAccum = 0;
    double fuocoStressAccum = 0;
    double braceGorgeAccum = 0;
    double gattoCalmAccum = 0;
    double funghiPlayAccum = 0;
    double metaRegnoAccum = 0;
    double carrotWiltingAccum = 0;
};
