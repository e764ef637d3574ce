#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QSet>
#include <QStringList>
#include <QString>

// The word-set primitives behind intent matching; also used to spot near-duplicate lines.
// Pure functions of their arguments and fixed word lists; safe from any thread.
namespace IntentMatcher {

// Lower-cased words of at least two characters, punctuation and straight apostrophes turned into
// spaces, stopwords dropped. Splits at U+0020 only.
QSet<QString> tokenize(const QString& text);
// The same tokens as a sorted list.
QStringList sortedTokens(const QString& text);

// Dice coefficient of two word sets, 0 when they share only weak words, halved when a single word
// is shared between two sets of two or more words. Symmetric.
double dice(const QSet<QString>& a, const QSet<QString>& b);

// Dice that forgives small typing errors: the message words (a) that miss in the phrasing (b) may
// pair with a word within a small edit distance, counting 0.7. Not symmetric.
double fuzzyDice(const QSet<QString>& a, const QSet<QString>& b);

// The stopwords the tokenizer drops and the weak words that never make a match on their own.
const QSet<QString>& stopwords();
const QSet<QString>& weakTokens();

// Words a pattern cannot match without: one literal (lower case) per alternative at its top level,
// so that a lower-cased subject containing none of them cannot match. Nothing when the pattern is
// beyond this reading (an alternative without a plain run of letters, \Q quoting, extended mode):
// then the pattern must be tried on every subject.
std::optional<QStringList> requiredLiterals(const QString& pattern);
// True when a lower-cased subject holds a letter that case-insensitive matching folds onto a plain
// letter of another form (the long s, final sigma and the like): literals prove nothing for it.
bool hasFoldingLetters(QStringView lower);

// Characters as the user sees them: combining marks do not count.
int visibleLength(const QString& word);

// A word prepared once for fuzzyDice: its scalars, visible length and weakness.
struct FuzzyWord {
    QString text;
    std::u32string scalars;
    int length = 0;
    bool weak = false;
    int id = -1;  // an interned id when the caller has one: equal ids mean equal words
};
// The id of a word known to occur in none of the sets it will be compared with.
constexpr int kAbsentWord = -2;
FuzzyWord fuzzyWord(const QString& word);
// A set as sorted prepared words: the fixed visiting order of fuzzyDice.
std::vector<FuzzyWord> fuzzyWords(const QSet<QString>& set);
// fuzzyDice over prepared, sorted words.
double fuzzyDice(const std::vector<FuzzyWord>& a, const std::vector<FuzzyWord>& b);
// The pairing rule: the shorter word has at least 4 characters and the two are within 1 edit
// (shorter word of 4 to 6 characters) or 2 edits (7 or more).
bool nearWords(const FuzzyWord& a, const FuzzyWord& b);

// fuzzyDice with the pairing rule supplied by the caller as near(index in a, word of b), so that
// a caller comparing one message with many phrasings can remember each pair's answer. The words of
// b are read through wordOf(index), so a caller may keep each distinct word prepared only once.
template <class WordOf, class Near>
double fuzzyDiceWith(const std::vector<FuzzyWord>& a, size_t bSize, WordOf&& wordOf, Near&& near) {
    struct View {
        size_t n;
        WordOf& at;
        size_t size() const { return n; }
        const FuzzyWord& operator[](size_t i) const { return at(i); }
    } b{bSize, wordOf};
    if (a.empty() || b.size() == 0) return 0;
    // Words of b already claimed; sets are small, so a bit mask usually does.
    std::vector<char> spill;
    uint64_t mask = 0;
    const bool small = b.size() <= 64;
    if (!small) spill.assign(b.size(), 0);
    auto taken = [&](size_t i) { return small ? ((mask >> i) & 1u) != 0 : spill[i] != 0; };
    auto take = [&](size_t i) {
        if (small) mask |= uint64_t(1) << i;
        else spill[i] = 1;
    };
    auto same = [](const FuzzyWord& x, const FuzzyWord& y) {
        if (x.id >= 0 && y.id >= 0) return x.id == y.id;
        if (x.id == kAbsentWord || y.id == kAbsentWord) return false;
        return x.text == y.text;
    };
    int exact = 0, nearCount = 0;
    bool strong = false;
    for (size_t ai = 0; ai < a.size(); ++ai) {
        const FuzzyWord& w = a[ai];
        bool found = false;
        for (size_t i = 0; i < b.size() && !found; ++i) {
            if (taken(i) || !same(b[i], w)) continue;
            take(i);
            ++exact;
            strong = strong || !w.weak;
            found = true;
        }
        for (size_t i = 0; i < b.size() && !found; ++i) {
            if (taken(i) || !near(ai, b[i])) continue;
            take(i);
            ++nearCount;
            strong = strong || !w.weak;
            found = true;
        }
    }
    if ((exact == 0 && nearCount < 2) || !strong) return 0;
    const double s = 2.0 * (exact + 0.7 * nearCount) / double(a.size() + b.size());
    return (a.size() >= 2 && b.size() >= 2 && exact + nearCount < 2) ? s / 2 : s;
}

template <class Near>
double fuzzyDiceWith(const std::vector<FuzzyWord>& a, const std::vector<FuzzyWord>& b, Near&& near) {
    return fuzzyDiceWith(a, b.size(), [&](size_t i) -> const FuzzyWord& { return b[i]; }, near);
}

}  // namespace IntentMatcher
