#pragma once

// When the diary is rewritten from recent memories.
struct DiaryReflectionState {
    int interactionsSinceEvolution = 0;
    bool autoEvolveEnabled = true;
    static constexpr int evolutionThreshold = 20;
    static constexpr int personalitySyncEvery = 5;
};
