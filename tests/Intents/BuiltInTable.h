#pragma once

#include "Intents/GeneratedPhrasingsStore.h"
#include "Intents/IntentRegistry.h"
#include "Intents/IntentSeeds.h"

// The built-in table registered once per test run, on a phrasings store of its own that stays empty.
inline IntentRegistry& builtInTable() {
    static GeneratedPhrasingsStore store;
    static IntentRegistry registry(store);
    static const bool registered = (registry.registerIntents(IntentSeeds::allIntents()), true);
    (void)registered;
    return registry;
}
