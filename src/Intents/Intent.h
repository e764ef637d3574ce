#pragma once

#include <functional>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "Intents/IntentCategory.h"
#include "Intents/SlotSpec.h"

class IntentContext;

// One recognition of a chat message.
struct IntentMatch {
    QString intentId;
    QString userMessage;            // trimmed of white space and newlines at both ends
    QString lower;                  // userMessage lower-cased
    QHash<QString, QString> slotValues;  // slot name → value, only the slots that found one ("slots" is a Qt keyword)
    double score = 0;               // 1.0 after a pattern hit, else the winning similarity
};

// Answers a recognised intent by acting on the world behind the context.
using IntentHandler = std::function<void(const IntentMatch&, IntentContext&)>;

// A request the pet understands without a language model.
struct Intent {
    QString id;
    IntentCategory category = IntentCategory::unknown;
    QStringList examples;  // expanded seed phrasings, Italian first
    QStringList regex;     // patterns, tried in order
    QList<SlotSpec> slotSpecs;  // slots to extract on a match, in order
    qint64 priority = 0;   // higher first in the registry
    bool requireRegex = false;
    IntentHandler handler;
    // IntentMatcher::sortedTokens of each example, same order. Sorted lists rather than sets: the
    // table holds tens of thousands of them and a small hash set costs a kilobyte.
    QList<QStringList> exampleTokens;

    // The intent changes something (the output volume, an application, the diary). A sentence that
    // negates it ("non mettere il volume al massimo") never fires it.
    bool sideEffect = false;
    // The intent stops something (the laser, the chase, sharing the place). Its own sentences are
    // often negated starts ("non accendere il laser"), so only a negated stop ("non spegnere il
    // laser") or a question about the state keeps it from firing.
    // Stems of its own verbs ("spegn", "smett"): a negation that governs one of them blocks it.
    QStringList negationBlockers;
    bool stops = false;
};
