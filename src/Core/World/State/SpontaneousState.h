#pragma once

#include <optional>

#include <QString>

// Spontaneous thoughts, dreams and the particles of the ascension animations.
struct SpontaneousState {
    double lastSpontaneousFire = 0;
    double nextSpontaneousDelay = 120;
    std::optional<QString> lastSpontaneousText;
    bool affinityGreetedThisSession = false;
    double lastDreamAt = 0;
    double nextDreamGap = 200;
    bool dreamInFlight = false;
    double sageMoteSpawnAccum = 0;
    double phoenixSparkSpawnAccum = 0;
};
