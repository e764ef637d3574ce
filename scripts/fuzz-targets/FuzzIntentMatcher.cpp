// Chat messages against the built-in intent table, with and without the language model's threshold.
#include <cstdint>

#include "Intents/GeneratedPhrasingsStore.h"
#include "Intents/IntentRegistry.h"
#include "Intents/IntentSeeds.h"

namespace {

IntentRegistry& table() {
    static GeneratedPhrasingsStore store;
    static IntentRegistry* registry = [] {
        auto* r = new IntentRegistry(store);
        r->registerIntents(IntentSeeds::allIntents());
        return r;
    }();
    return *registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString message = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    IntentRegistry& registry = table();
    (void)registry.match(message);
    (void)registry.match(message, IntentRegistry::llmThreshold(message, false));
    return 0;
}
