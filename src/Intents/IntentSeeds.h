#pragma once

#include <QList>
#include <QStringList>

#include "Intents/Intent.h"

class IntentRegistry;
class GeneratedPhrasingsStore;

// The built-in table of the requests the pet answers without a language model.
namespace IntentSeeds {

// Loads the generated phrasings, then registers the whole table (replacing any earlier one).
void registerAll();
void registerAll(IntentRegistry& registry, GeneratedPhrasingsStore& store);
// The same table, loaded and built when something first reads or matches it (see
// IntentRegistry::registerOnFirstUse).
void registerOnFirstUse();
void registerOnFirstUse(IntentRegistry& registry, GeneratedPhrasingsStore& store);

// The 64 intents in table order, built anew at every call.
QList<Intent> allIntents();

// One row: the Italian seeds and then the English ones are widened by the phrasing expander and
// tokenized once, so matching compares precomputed word sets.
Intent make(const QString& id, IntentCategory category, const QStringList& seeds, const QStringList& seedsEN,
            const QStringList& regex, const QList<SlotSpec>& slotSpecs, qint64 priority, bool requireRegex,
            IntentHandler handler);

// Marks an intent that changes something, so that a negated sentence never fires it.
Intent acting(Intent intent);
// Marks an intent that stops something: a negated stop verb never fires it, a negated start may.
// `verbStems` are the stems of its own verbs ("spegn" for "spegni il laser").
Intent stopping(Intent intent, const QStringList& verbStems);

}  // namespace IntentSeeds
