#include "Intents/IntentRegistry.h"

#include <algorithm>
#include <mutex>
#include <set>

#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>

#include "Intents/CityDictionary.h"
#include "Intents/GeneratedPhrasingsStore.h"
#include "Intents/IntentMatcher.h"
#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcIntentRegistry, "intents.registry")

namespace {

constexpr auto kPatternOptions =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

// A negation and the rest of its clause: "non mettere il volume al massimo", "don't turn it up".
const QRegularExpression& negationClause() {
    static const QRegularExpression re(
        QStringLiteral("\\b(?:non|mai|never|not|don'?t|do\\s+not)\\b([^,.;:!?]*)"), kPatternOptions);
    return re;
}

// A yes/no question about how things are ("il volume è al massimo?", "is the volume at max?").
const QRegularExpression& stateQuestion() {
    static const QRegularExpression re(QStringLiteral("^(?=.*\\?)(?=.*\\b(?:è|sono|sta|is|are)\\b)"), kPatternOptions);
    return re;
}

// Longer messages are pastes, not commands: the patterns are not tried on them (the word stages
// still are). Below this every pattern runs, and none costs more than a few milliseconds.
constexpr qsizetype kLongestCommand = 2000;

// Scratch space of the word stage, kept per thread so a match allocates nothing for it.
struct WordStageScratch {
    std::vector<int> shared;       // per set: words in common with the message
    std::vector<char> strong;      // per set: one of them is not a weak word
    std::vector<int> touched;      // sets with a count, to reset them afterwards
};

// Which character triples a subject holds, hashed into a few bits: a literal with a triple the subject
// lacks cannot be in it, which one bit test tells far faster than a search.
class TripleBits {
public:
    static uint32_t hash(char16_t a, char16_t b, char16_t c) {
        return ((uint32_t(a) * 0x9E3779B1u) ^ (uint32_t(b) * 0x85EBCA77u) ^ (uint32_t(c) * 0xC2B2AE3Du)) >> 20;
    }
    explicit TripleBits(QStringView s) {
        for (qsizetype i = 0; i + 2 < s.size(); ++i) set(hash(s[i].unicode(), s[i + 1].unicode(), s[i + 2].unicode()));
    }
    bool has(uint32_t h) const { return (bits_[h >> 6] >> (h & 63)) & 1u; }

private:
    void set(uint32_t h) { bits_[h >> 6] |= uint64_t(1) << (h & 63); }
    uint64_t bits_[64] = {};
};

// A literal a pattern cannot match without, with its character triples hashed.
struct RequiredLiteral {
    QString text;
    std::vector<uint32_t> triples;

    explicit RequiredLiteral(QString t) : text(std::move(t)) {
        for (qsizetype i = 0; i + 2 < text.size(); ++i)
            triples.push_back(TripleBits::hash(text[i].unicode(), text[i + 1].unicode(), text[i + 2].unicode()));
    }
    bool in(const QString& subject, const TripleBits& bits) const {
        for (uint32_t h : triples)
            if (!bits.has(h)) return false;
        return subject.contains(text);
    }
};

const QRegularExpression& clauseBreak() {
    static const QRegularExpression re(QStringLiteral("\\b(?:ma|però|but)\\b"), kPatternOptions);
    return re;
}

}  // namespace

// What registration prepares once per intent. The patterns are compiled (to machine code) the first
// time a message could match them: most intents wait long for that, many never see it, and start-up
// does not pay for any of them.
struct IntentRegistry::Compiled {
    QStringList sources;  // the intent's patterns
    // One of these is in every subject the patterns match; nothing when that cannot be told.
    std::optional<std::vector<RequiredLiteral>> literals;
    QSet<QString> vocabulary;  // every word of its examples, for the negation guard

    // The patterns that compile, as one alternation: any of them hitting is the same hit, and one
    // search costs far less than one per pattern. Null when none compiles.
    const QRegularExpression* patterns() const {
        std::call_once(once_, [this] { compile(); });
        return alternation_ ? &*alternation_ : nullptr;
    }

private:
    void compile() const {
        if (sources.isEmpty()) return;
        // Only whether a pattern hits matters here: no capture is recorded. The patterns are tried
        // one by one only when their alternation does not compile: a broken pattern then costs only
        // its own hits.
        constexpr auto options = kPatternOptions | QRegularExpression::DontCaptureOption;
        auto alternation = [](const QStringList& patterns) {
            QStringList wrapped;
            for (const QString& p : patterns) wrapped << QStringLiteral("(?:") + p + QLatin1Char(')');
            return wrapped.join(QLatin1Char('|'));
        };
        alternation_.emplace(alternation(sources), options);
        if (alternation_->isValid()) return;
        QStringList valid;
        for (const QString& p : sources)
            if (QRegularExpression(p, kPatternOptions).isValid()) valid << p;
        alternation_.reset();
        if (!valid.isEmpty()) alternation_.emplace(alternation(valid), options);
        if (alternation_ && !alternation_->isValid()) alternation_.reset();
    }

    mutable std::once_flag once_;
    mutable std::optional<QRegularExpression> alternation_;
};

// Every token set the token and fuzzy stages compare with (seed examples and generated phrasings),
// with words interned so that the token stage touches only the sets sharing a word with the message.
// Each distinct word is prepared for the fuzzy stage once; a set is a run of word ids in one shared
// array, so tens of thousands of phrasings cost no allocation each.
struct IntentRegistry::Index {
    struct Set {
        int intent = 0;
        int begin = 0;  // its word ids, sorted by text, are setWords[begin, begin + size)
        int size = 0;
    };
    quint64 generation = 0;
    QHash<QString, int> vocab;
    std::vector<IntentMatcher::FuzzyWord> words;  // by id
    std::vector<int> setWords;
    std::vector<Set> sets;
    std::vector<std::vector<int>> setsOfIntent;
    std::vector<std::vector<int>> postings;  // word id → sets holding it

    int intern(const QString& w) {
        auto it = vocab.constFind(w);
        if (it != vocab.constEnd()) return *it;
        const int id = int(words.size());
        vocab.insert(w, id);
        words.push_back(IntentMatcher::fuzzyWord(w));
        words.back().id = id;
        postings.emplace_back();
        return id;
    }
};

IntentRegistry::IntentRegistry(GeneratedPhrasingsStore& store) : store_(store) {}
IntentRegistry::~IntentRegistry() = default;

IntentRegistry& IntentRegistry::shared() {
    static IntentRegistry registry(GeneratedPhrasingsStore::shared());
    return registry;
}

void IntentRegistry::registerIntents(QList<Intent> intents) {
    std::lock_guard lock(buildLock_);
    build_ = nullptr;
    buildPending_.store(false, std::memory_order_release);
    replaceTable(std::move(intents));
}

void IntentRegistry::registerOnFirstUse(std::function<QList<Intent>()> build) {
    std::lock_guard lock(buildLock_);
    if (buildPending_.load(std::memory_order_relaxed) || !intents_.isEmpty()) return;
    build_ = std::move(build);
    buildPending_.store(true, std::memory_order_release);
}

void IntentRegistry::prepareInBackground() {
    if (!buildPending_.load(std::memory_order_acquire)) return;
    QThreadPool::globalInstance()->start([this] { ensureBuilt(); });
}

void IntentRegistry::buildWaitingTable() const {
    std::lock_guard lock(buildLock_);
    if (!buildPending_.load(std::memory_order_relaxed)) return;  // built while this thread waited
    const auto build = std::move(build_);
    build_ = nullptr;
    // Only the shared registry and registries their owners keep non-const get a waiting table.
    const_cast<IntentRegistry*>(this)->replaceTable(build());
    buildPending_.store(false, std::memory_order_release);
}

void IntentRegistry::replaceTable(QList<Intent> intents) {
    std::stable_sort(intents.begin(), intents.end(),
                     [](const Intent& a, const Intent& b) { return a.priority > b.priority; });
    intents_ = std::move(intents);
    byId_.clear();
    compiled_.clear();
    QSet<IntentCategory> categories;
    qsizetype seeds = 0;
    for (const Intent& intent : intents_) {
        byId_.insert(intent.id, intent);
        categories.insert(intent.category);
        seeds += intent.examples.size();
        auto c = std::make_shared<Compiled>();
        c->sources = intent.regex;
        // Read from every pattern, even one that will not compile: a literal too many only lets a
        // few more subjects through to the search.
        QStringList words;
        for (const QString& p : intent.regex) {
            const auto required = IntentMatcher::requiredLiterals(p);
            if (!required) {
                words.clear();
                break;
            }
            words << *required;
        }
        words.removeDuplicates();
        if (!words.isEmpty()) {
            c->literals.emplace();
            for (const QString& w : words) c->literals->emplace_back(w);
        }
        for (const auto& tokens : intent.exampleTokens)
            for (const QString& w : tokens) c->vocabulary.insert(w);
        compiled_.push_back(std::move(c));
    }
    const auto snapshot = store_.snapshot();
    qsizetype generated = 0;
    for (const auto& l : snapshot) generated += l.size();
    qCInfo(lcIntentRegistry).noquote()
        << QStringLiteral("IntentRegistry: %1 intents across %2 categories | %3 seeds + %4 generated = %5 total phrasings")
               .arg(intents_.size())
               .arg(categories.size())
               .arg(seeds)
               .arg(generated)
               .arg(seeds + generated);
    std::lock_guard lock(indexLock_);
    index_ = buildIndex(store_.generation());
}

std::shared_ptr<const IntentRegistry::Index> IntentRegistry::buildIndex(quint64 generation) const {
    auto index = std::make_shared<Index>();
    index->generation = generation;
    index->setsOfIntent.resize(size_t(intents_.size()));
    const auto snapshot = store_.snapshot();
    std::set<std::vector<int>> distinct;  // variants often tokenize alike; one copy scores the same
    std::vector<int> ids, sortedIds;
    std::set<std::pair<const QString*, qsizetype>> seenLists;
    auto addSet = [&](int intent, const QStringList& tokens) {
        if (tokens.isEmpty()) return;
        ids.clear();
        for (const QString& w : tokens) ids.push_back(index->intern(w));
        sortedIds = ids;
        std::sort(sortedIds.begin(), sortedIds.end());
        if (!distinct.insert(sortedIds).second) return;
        const int setIndex = int(index->sets.size());
        for (int id : sortedIds) index->postings[size_t(id)].push_back(setIndex);
        index->sets.push_back({intent, int(index->setWords.size()), int(ids.size())});
        index->setWords.insert(index->setWords.end(), ids.begin(), ids.end());
        index->setsOfIntent[size_t(intent)].push_back(setIndex);
    };
    for (int i = 0; i < intents_.size(); ++i) {
        const Intent& intent = intents_[i];
        if (intent.requireRegex) continue;  // never compared by words
        distinct.clear();
        // Token sets as sorted lists without repeats: the visiting order fuzzy matching wants.
        // Variants share one list (the table builds them so): each distinct list is read once.
        seenLists.clear();
        for (const auto& tokens : intent.exampleTokens) {
            if (tokens.isEmpty() || !seenLists.insert({tokens.constData(), tokens.size()}).second) continue;
            const bool sortedUnique =
                std::adjacent_find(tokens.begin(), tokens.end(), [](const QString& a, const QString& b) {
                    return !(a < b);
                }) == tokens.end();
            if (sortedUnique) {
                addSet(i, tokens);
            } else {
                QStringList copy = tokens;
                copy.sort();
                copy.erase(std::unique(copy.begin(), copy.end()), copy.end());
                addSet(i, copy);
            }
        }
        for (const QString& p : snapshot.value(intent.id)) addSet(i, IntentMatcher::sortedTokens(p));
    }
    index->setWords.shrink_to_fit();
    index->sets.shrink_to_fit();
    return index;
}

std::shared_ptr<const IntentRegistry::Index> IntentRegistry::currentIndex() const {
    std::lock_guard lock(indexLock_);
    const quint64 generation = store_.generation();
    if (!index_ || index_->generation != generation) index_ = buildIndex(generation);
    return index_;
}

std::optional<IntentRegistry::Recognition> IntentRegistry::match(const QString& userMessage,
                                                                 std::optional<double> threshold) const {
    ensureBuilt();
    const QString trimmed = userMessage.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const QString lower = trimmed.toLower();
    const QSet<QString> tokens = IntentMatcher::tokenize(trimmed);
    const auto index = currentIndex();
    const double t = threshold.value_or(seedMatchThreshold);
    const int n = int(intents_.size());

    // Words that a negation governs; an intent that acts on them is not fired by this sentence.
    QSet<QString> negated;
    for (auto it = negationClause().globalMatch(lower); it.hasNext();) {
        QString clause = it.next().captured(1);
        if (const auto cut = clauseBreak().match(clause); cut.hasMatch()) clause.truncate(cut.capturedStart());
        negated.unite(IntentMatcher::tokenize(clause));
    }
    // Neither a negated command nor a question about the state fires an intent that acts.
    const bool asksAboutState = stateQuestion().match(lower).hasMatch();
    auto blocked = [&](int i) {
        const Intent& intent = intents_[i];
        if (!intent.sideEffect) return false;
        if (asksAboutState) return true;
        if (intent.stops) {
            for (const QString& word : negated)
                for (const QString& stem : intent.negationBlockers)
                    if (word.startsWith(stem)) return true;
            return false;
        }
        return compiled_[size_t(i)]->vocabulary.intersects(negated);
    };

    auto result = [&](int i, double score) {
        const Intent& intent = intents_[i];
        IntentMatch m;
        m.intentId = intent.id;
        m.userMessage = trimmed;
        m.lower = lower;
        m.slotValues = extractSlots(intent.slotSpecs, trimmed, lower);
        m.score = score;
        return Recognition{intent, std::move(m)};
    };

    // Patterns, in priority order: the first hit wins outright. The subject is checked for valid
    // UTF-16 once here rather than once per pattern.
    if (lower.size() <= kLongestCommand) {
        const auto options = QStringView(lower).isValidUtf16() ? QRegularExpression::DontCheckSubjectStringMatchOption
                                                               : QRegularExpression::NoMatchOption;
        // Most patterns cannot match a given sentence for want of a word: that is checked first.
        const bool literalsTell = !IntentMatcher::hasFoldingLetters(lower);
        const TripleBits triples(literalsTell ? QStringView(lower) : QStringView());
        auto mayMatch = [&](const Compiled& c) {
            if (!literalsTell || !c.literals) return true;
            return std::any_of(c.literals->begin(), c.literals->end(),
                               [&](const RequiredLiteral& l) { return l.in(lower, triples); });
        };
        for (int i = 0; i < n; ++i) {
            const Compiled& c = *compiled_[size_t(i)];
            if (c.sources.isEmpty() || !mayMatch(c)) continue;
            const QRegularExpression* patterns = c.patterns();
            if (patterns && patterns->match(lower, 0, QRegularExpression::NormalMatch, options).hasMatch() && !blocked(i))
                return result(i, 1.0);
        }
    }

    // Word-set similarity: only the sets that share a word with the message can score, and only
    // when one of the shared words is not weak. Each set's shared count is tallied from the
    // postings of the message's words, so the cost follows those lists, not the table.
    //
    // A similarity tells how much of a phrasing the message repeats, not that the rest of the
    // message talks about something else. So every score is also weighed by the share of the
    // message's words (the weak ones aside) that some phrasing of the table uses: "quanto spazio ho
    // sul disco?" is all words the pet is asked with, while "quanto spazio ha la luna?" names the
    // moon, which no request the pet answers is about. Words under a negation are left out unless
    // there is nothing else: "non sento niente" beside "alza il volume" says why, not what is asked.
    std::vector<double> scores(size_t(n), 0.0);
    const int sizeA = int(tokens.size());
    static thread_local WordStageScratch scratch;
    if (scratch.shared.size() < index->sets.size()) {
        scratch.shared.assign(index->sets.size(), 0);
        scratch.strong.assign(index->sets.size(), 0);
    }
    // Message words that weigh, and of those the ones the table uses.
    int contentWords = 0, knownWords = 0;
    int negatedWords = 0, negatedKnown = 0;
    for (const QString& w : tokens) {
        const auto it = index->vocab.constFind(w);
        const bool inTable = it != index->vocab.constEnd();
        const bool strongWord = inTable ? !index->words[size_t(*it)].weak : !IntentMatcher::weakTokens().contains(w);
        if (strongWord) {
            const bool underNegation = negated.contains(w);
            (underNegation ? negatedWords : contentWords) += 1;
            (underNegation ? negatedKnown : knownWords) += inTable ? 1 : 0;
        }
        if (!inTable) continue;
        for (int s : index->postings[size_t(*it)]) {
            if (scratch.shared[size_t(s)]++ == 0) scratch.touched.push_back(s);
            if (strongWord) scratch.strong[size_t(s)] = 1;
        }
    }
    for (int s : scratch.touched) {
        const int shared = scratch.shared[size_t(s)];
        const bool strong = scratch.strong[size_t(s)] != 0;
        scratch.shared[size_t(s)] = 0;
        scratch.strong[size_t(s)] = 0;
        if (!strong) continue;
        const auto& set = index->sets[size_t(s)];
        const int sizeB = set.size;
        double d = 2.0 * shared / double(sizeA + sizeB);
        if (shared == 1 && sizeA >= 2 && sizeB >= 2) d /= 2;
        scores[size_t(set.intent)] = std::max(scores[size_t(set.intent)], d);
    }
    scratch.touched.clear();
    const bool skipNegated = contentWords > 0;
    if (!skipNegated) {
        contentWords = negatedWords;
        knownWords = negatedKnown;
    }
    auto share = [&](int known) { return contentWords > 0 ? double(known) / contentWords : 0.0; };
    for (double& score : scores) score *= share(knownWords);

    int best = -1;
    double bestScore = 0;
    std::vector<std::pair<int, double>> considered;
    for (int i = 0; i < n; ++i) {
        if (intents_[i].requireRegex || blocked(i)) continue;
        const double score = scores[size_t(i)];
        considered.emplace_back(i, score);
        if (score > bestScore) {
            best = i;
            bestScore = score;
        } else if (score == bestScore && score > 0 && best >= 0 && intents_[i].priority < intents_[best].priority) {
            // On an equal word score the more specific (lower-priority) intent wins.
            best = i;
        }
    }

    // The lowest score that can still be accepted below: a fuzzy score under it changes nothing, so
    // sets that cannot reach it are never compared (a long paste of unknown words reaches none).
    const double floor = threshold ? std::min(t, std::max(seedMatchThreshold, 0.65)) : t;
    if (bestScore < t && !tokens.isEmpty()) {
        std::stable_sort(considered.begin(), considered.end(),
                         [](const auto& x, const auto& y) { return x.second > y.second; });
        if (considered.size() > 5) considered.resize(5);
        std::vector<IntentMatcher::FuzzyWord> messageWords;
        const size_t sizeWords = size_t(tokens.size());
        // The same phrasing words recur across an intent's sets: each edit distance is worked out once.
        const size_t vocabSize = index->words.size();
        std::vector<signed char> nearCache;
        auto near = [&](size_t ai, const IntentMatcher::FuzzyWord& b) {
            signed char& known = nearCache[ai * vocabSize + size_t(b.id)];
            if (known < 0) known = IntentMatcher::nearWords(messageWords[ai], b) ? 1 : 0;
            return known == 1;
        };
        // Here a word the table has only misspelt counts as one it uses. Worked out once, and only
        // when some phrasing could still win.
        std::optional<double> weight;
        auto fuzzyWeight = [&] {
            if (weight) return *weight;
            int known = 0;
            for (size_t ai = 0; ai < messageWords.size(); ++ai) {
                const IntentMatcher::FuzzyWord& w = messageWords[ai];
                if (w.weak || (skipNegated && negated.contains(w.text))) continue;
                if (w.id >= 0) {
                    ++known;
                    continue;
                }
                for (const IntentMatcher::FuzzyWord& v : index->words) {
                    if (near(ai, v)) {
                        ++known;
                        break;
                    }
                }
            }
            weight = share(known);
            return *weight;
        };
        for (const auto& [i, unused] : considered) {
            double fuzzy = 0;
            for (int s : index->setsOfIntent[size_t(i)]) {
                const auto& set = index->sets[size_t(s)];
                const size_t setSize = size_t(set.size);
                // No pairing can score above 2·min(|A|,|B|)/(|A|+|B|); skip sets that cannot win.
                const double bound = 2.0 * double(std::min(setSize, sizeWords)) / double(setSize + sizeWords);
                if (bound <= std::max(fuzzy, bestScore) || bound < floor) continue;
                if (messageWords.empty()) {
                    messageWords = IntentMatcher::fuzzyWords(tokens);
                    for (auto& w : messageWords) w.id = index->vocab.value(w.text, IntentMatcher::kAbsentWord);
                    nearCache.assign(messageWords.size() * vocabSize, -1);
                }
                const double weighed = bound * fuzzyWeight();
                if (weighed <= std::max(fuzzy, bestScore) || weighed < floor) continue;
                const int* ids = index->setWords.data() + set.begin;
                auto wordOf = [&](size_t k) -> const IntentMatcher::FuzzyWord& { return index->words[size_t(ids[k])]; };
                fuzzy = std::max(fuzzy, fuzzyWeight() * IntentMatcher::fuzzyDiceWith(messageWords, setSize, wordOf, near));
            }
            if (fuzzy > bestScore) {
                best = i;
                bestScore = fuzzy;
            }
        }
    }

    if (best < 0) return std::nullopt;
    double effective = t;
    if (threshold && IntentCategories::isLocalAnswer(intents_[best].category))
        effective = std::min(*threshold, std::max(seedMatchThreshold, 0.65));
    if (bestScore < effective) return std::nullopt;
    return result(best, bestScore);
}

std::optional<double> IntentRegistry::llmThreshold(const QString& message, bool compound) {
    if (compound) return 0.85;
    int words = 0;
    bool inWord = false;
    for (const QChar c : message) {
        const bool part = c.isLetterOrNumber() || c == u'\'';
        if (part && !inWord) ++words;
        inWord = part;
    }
    if (message.contains(u'?') && words >= 5) return 0.7;
    return std::nullopt;
}

QHash<QString, QString> IntentRegistry::extractSlots(const QList<SlotSpec>& slotSpecs, const QString& message,
                                                     const QString& lower) {
    QHash<QString, QString> out;
    for (const SlotSpec& slot : slotSpecs) {
        switch (slot.kind) {
        case SlotSpec::Kind::integer: {
            static const QRegularExpression re(QStringLiteral("\\b(\\d+)\\b"),
                                               QRegularExpression::UseUnicodePropertiesOption);
            if (const auto m = re.match(lower); m.hasMatch()) out.insert(slot.name, m.captured(1));
            break;
        }
        case SlotSpec::Kind::city:
            if (const auto city = CityDictionary::firstMatch(lower)) out.insert(slot.name, *city);
            break;
        case SlotSpec::Kind::appName: {
            // The intent's own verbs "aprimi" and "lanciami" open the named application too.
            static const QRegularExpression re(QStringLiteral("\\b(?:apri|lancia|aprimi|lanciami|open|avvia)\\s+(.+)$"),
                                               kPatternOptions);
            if (const auto m = re.match(message); m.hasMatch()) out.insert(slot.name, m.captured(1).trimmed());
            break;
        }
        case SlotSpec::Kind::freeText: out.insert(slot.name, message); break;
        }
    }
    return out;
}
