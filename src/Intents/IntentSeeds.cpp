/*
 * Builds the built-in intent table and gives it to a registry, either at once or through a
 * callback the registry runs on first use. allIntents gathers the rows, whose phrasings make
 * expands and tokenizes, while a thread-local pool merges equal words and lists. Both ways of
 * registering load the phrasings store before the rows are built.
 */
#include "Intents/IntentSeeds.h"

#include "Intents/GeneratedPhrasingsStore.h"
#include "Intents/IntentMatcher.h"
#include "Intents/IntentRegistry.h"
#include "Intents/IntentSeedsRows.h"
#include "Intents/PhrasingExpander.h"

namespace IntentSeeds {
namespace {

// While the whole table is built, equal words and equal token lists are kept once: the variants of
// a seed mostly tokenize alike, and the table holds some twenty thousand of them.
class TokenPool {
public:
    // Pools nest: the new one takes over on this thread, and the destructor puts the outer one
    // back.
    TokenPool() : outer_(current_) { current_ = this; }
    ~TokenPool() { current_ = outer_; }
    TokenPool(const TokenPool&) = delete;
    TokenPool& operator=(const TokenPool&) = delete;

    // Equal lists come back as copies of the first one, which under Qt's implicit sharing use one
    // buffer; it stays alive through the intents after the pool is gone. With no pool on this
    // thread the tokens return unchanged.
    static QStringList share(QStringList tokens) {
        TokenPool* pool = current_;
        if (!pool) return tokens;
        if (const auto it = pool->lists_.constFind(tokens); it != pool->lists_.constEnd()) return *it;
        for (QString& w : tokens) {
            if (const auto it = pool->words_.constFind(w); it != pool->words_.constEnd()) w = *it;
            else pool->words_.insert(w);
        }
        tokens.squeeze();
        pool->lists_.insert(tokens);
        return tokens;
    }

private:
    static thread_local TokenPool* current_;
    TokenPool* outer_;
    QSet<QString> words_;
    QSet<QStringList> lists_;
};

thread_local TokenPool* TokenPool::current_ = nullptr;

}  // namespace

Intent make(const QString& id, IntentCategory category, const QStringList& seeds, const QStringList& seedsEN,
            const QStringList& regex, const QList<SlotSpec>& slotSpecs, qint64 priority, bool requireRegex,
            IntentHandler handler) {
    Intent intent;
    intent.id = id;
    intent.category = category;
    intent.examples = PhrasingExpander::expand(seeds, PhrasingExpander::Locale::it);
    if (!seedsEN.isEmpty()) intent.examples << PhrasingExpander::expand(seedsEN, PhrasingExpander::Locale::en);
    intent.examples.squeeze();  // kept for the life of the table
    intent.regex = regex;
    intent.slotSpecs = slotSpecs;
    intent.priority = priority;
    intent.requireRegex = requireRegex;
    intent.handler = std::move(handler);
    // exampleTokens runs parallel to examples: entry i holds the words of phrasing i.
    intent.exampleTokens.reserve(intent.examples.size());
    for (const QString& e : intent.examples) intent.exampleTokens << TokenPool::share(IntentMatcher::sortedTokens(e));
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
    // Must outlive both append calls. System rows go first, so they precede Mac rows of equal
    // priority after the registry's sort.
    TokenPool pool;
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

void registerOnFirstUse(IntentRegistry& registry, GeneratedPhrasingsStore& store) {
    // The callback holds store by reference, so store must outlive the wait; prepareInBackground
    // may run it on a pool thread.
    registry.registerOnFirstUse([&store] {
        store.load();
        return allIntents();
    });
}

void registerOnFirstUse() {
    registerOnFirstUse(IntentRegistry::shared(), GeneratedPhrasingsStore::shared());
}

}  // namespace IntentSeeds
