#pragma once

#include <QtGlobal>

// Bookkeeping of the pet's growth that lives only in memory.
struct EvolutionState {
    // One personality sync at a time.
    bool personalitySyncInFlight = false;
    // Raised by a reset: answers to requests sent before it are dropped.
    quint64 lifeGeneration = 0;
    // The spontaneous thought the pet is thinking about right now; 0 when none.
    quint64 spontaneousToken = 0;
    quint64 nextSpontaneousToken = 1;
};
