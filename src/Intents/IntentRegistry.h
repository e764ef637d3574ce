#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include <QHash>
#include <QList>
#include <QString>

#include "Intents/Intent.h"

class GeneratedPhrasingsStore;

// The table of intents and the recogniser of chat messages. Recognition runs in three stages: the
// intents' patterns (a hit wins outright), the word-set similarity against seed and generated
// phrasings, and, when that stays under the threshold, a typo-forgiving pass over the five best.
class IntentRegistry {
public:
    struct Recognition {
        Intent intent;
        IntentMatch match;
    };

    explicit IntentRegistry(GeneratedPhrasingsStore& store);
    ~IntentRegistry();
    static IntentRegistry& shared();

    // Replaces the whole table: sorted by priority, highest first, equal priorities in given order.
    // Drops a table still waiting to be built on first use.
    void registerIntents(QList<Intent> intents);

    // The table comes from `build` when something first reads or matches it, not now: it holds some
    // twenty thousand phrasings (3.5 MB) that a pet nobody talks to never reads. Nothing happens
    // when the registry already has a table or one waiting.
    void registerOnFirstUse(std::function<QList<Intent>()> build);
    // Builds a waiting table on the global thread pool, so that a chat about to start finds it
    // ready; whoever reads the table meanwhile waits for it.
    void prepareInBackground();

    // Nothing when the message is no intent. Without a threshold seedMatchThreshold applies.
    std::optional<Recognition> match(const QString& userMessage,
                                     std::optional<double> threshold = std::nullopt) const;

    // The threshold the chat router passes while a language model answers: 0.85 for compound or
    // creative requests, 0.7 for questions of five words or more, else nothing.
    static std::optional<double> llmThreshold(const QString& message, bool compound);

    const QList<Intent>& intents() const {
        ensureBuilt();
        return intents_;
    }
    const QHash<QString, Intent>& byId() const {
        ensureBuilt();
        return byId_;
    }
    double seedMatchThreshold = 0.55;

private:
    struct Index;
    static QHash<QString, QString> extractSlots(const QList<SlotSpec>& slotSpecs, const QString& message,
                                                const QString& lower);
    std::shared_ptr<const Index> currentIndex() const;
    void ensureBuilt() const {
        if (buildPending_.load(std::memory_order_acquire)) buildWaitingTable();
    }
    void buildWaitingTable() const;
    void replaceTable(QList<Intent> intents);
    std::shared_ptr<const Index> buildIndex(quint64 generation) const;

    GeneratedPhrasingsStore& store_;
    QList<Intent> intents_;
    QHash<QString, Intent> byId_;
    struct Compiled;
    std::vector<std::shared_ptr<const Compiled>> compiled_;  // per intent, same order as intents_
    mutable std::mutex indexLock_;
    mutable std::shared_ptr<const Index> index_;
    // A table waiting to be built: pending stays set until it is in place, so readers that find it
    // set wait on buildLock_ for the builder instead of reading a half-built table.
    mutable std::mutex buildLock_;
    mutable std::function<QList<Intent>()> build_;
    mutable std::atomic<bool> buildPending_{false};
};
