#include "Intents/IntentSeeds.h"

#include "Intents/GeneratedPhrasingsStore.h"
#include "Intents/IntentMatcher.h"
#include "Intents/IntentRegistry.h"
#include "Intents/IntentSeedsRows.h"
#include "Intents/PhrasingExpander.h"

namespace IntentSeeds {

Intent make(const QString& id, IntentCategory category, const QStringList& seeds, const QStringList& seedsEN,
            const QStringList& regex, const QList<SlotSpec>& slotSpecs, qint64 priority, bool requireRegex,
            IntentHandler handler) {
    Intent intent;
    intent.id = id;
    intent.category = category;
    intent.examples = PhrasingExpander::expand(seeds, PhrasingExpander::Locale::it);
    if (!seedsEN.isEmpty()) intent.examples << PhrasingExpander::expand(seedsEN, PhrasingExpander::Locale::en);
    intent.regex = regex;
    intent.slotSpecs = slotSpecs;
    intent.priority = priority;
    intent.requireRegex = requireRegex;
    intent.handler = std::move(handler);
    intent.exampleTokens.reserve(intent.examples.size());
    for (const QString& e : intent.examples) intent.exampleTokens << IntentMatcher::sortedTokens(e);
    return intent;
}

Intent acting(Intent intent) {
    intent.sideEffect = true;
    return intent;
}

Intent stopping(Intent intent, const QStringList& verbStems) {
    intent.sideEffect = true;
    intent.stops = true;
    intent.negationBlockers = verbStems;
    return intent;
}

QList<Intent> allIntents() {
    QList<Intent> rows;
    rows.reserve(64);
    IntentSeedsRows::appendSystemRows(rows);
    IntentSeedsRows::appendMacRows(rows);
    return rows;
}

void registerAll(IntentRegistry& registry, GeneratedPhrasingsStore& store) {
    store.load();
    registry.registerIntents(allIntents());
}

void registerAll() {
    registerAll(IntentRegistry::shared(), GeneratedPhrasingsStore::shared());
}

}  // namespace IntentSeeds
