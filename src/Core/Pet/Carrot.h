#pragma once

// A desktop carrot waiting to be eaten. spawnedAt (media-clock seconds) is also its identity.
struct Carrot {
    double x = 0, y = 0;
    double bobPhase = 0;
    double spawnedAt = 0;
};
