#include "Intents/IntentMatcher.h"

#include <algorithm>
#include <cstdint>

#include "Intents/Levenshtein.h"

namespace IntentMatcher {

const QSet<QString>& stopwords() {
    static const QSet<QString> words = {
        "il", "lo", "la", "i", "gli", "le", "un", "uno", "una", "di", "a", "da", "in", "con", "su",
        "per", "tra", "fra", "e", "ed", "o", "od", "ma", "se", "che", "chi", "cui", "ci", "vi", "mi",
        "ti", "si", "ne", "è", "sono", "sei", "ho", "ha", "hai", "hanno", "lui", "lei", "noi", "voi",
        "loro", "non", "anche", "molto", "poco", "tanto", "qualche", "quale", "quali", "come", "cosa",
        "dove", "quando", "perché", "tutto", "tutta", "tutti", "tutte", "ce", "ci'è", "c'è", "n'è",
        "v'è", "ke", "ce'", "c'", "n'", "l'", "d'", "s'", "m'", "t'", "v'", "this", "the", "an", "is",
        "are", "was", "were", "be", "i", "you", "he", "she", "we", "they", "me", "him", "her", "us",
        "them", "my", "your", "his", "their", "of", "to", "from", "with", "for", "on", "at", "in",
        "by", "and", "or", "but", "not", "no", "yes", "what", "which", "where", "when", "why", "how",
        "who", "dai", "raga", "zio", "ehi", "tarbik", "scusa", "vabbè", "vabbe", "fammi", "favore",
        "senti", "po", "ascolta", "oh", "cortesia", "potresti", "puoi", "dirmi", "yo", "buddy",
        "dude", "bro", "listen", "favor", "please", "kindly",
    };
    return words;
}

const QSet<QString>& weakTokens() {
    static const QSet<QString> words = {
        "oggi",   "ieri",   "domani", "dopodomani", "stamattina", "stamani", "stasera", "stanotte",
        "sempre", "mai",    "ancora", "gia",        "già",        "appena",  "subito",  "ormai",
        "intanto", "quanto", "quanti", "quanta",    "quante",     "alto",    "basso",
    };
    return words;
}

int visibleLength(const QString& word) {
    int n = 0;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word.at(i);
        if (c.isLowSurrogate()) continue;
        if (c.isHighSurrogate() && i + 1 < word.size()) {
            const char32_t ucs = QChar::surrogateToUcs4(c, word.at(i + 1));
            const auto cat = QChar::category(ucs);
            if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_Enclosing) continue;
            ++n;
            continue;
        }
        const auto cat = c.category();
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_Enclosing) continue;
        ++n;
    }
    return n;
}

QSet<QString> tokenize(const QString& text) {
    QString s = text.toLower();
    for (QChar& c : s) {
        switch (c.unicode()) {
        case '?': case '!': case '.': case ',': case ';': case ':': case '(': case ')':
        case '"': case '\'': case '`': c = QLatin1Char(' '); break;
        default: break;
        }
    }
    QSet<QString> out;
    const auto& stop = stopwords();
    for (const auto piece : QStringView(s).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString w = piece.toString();
        if (visibleLength(w) < 2 || stop.contains(w)) continue;
        out.insert(w);
    }
    return out;
}

QStringList sortedTokens(const QString& text) {
    // The table is built from some twenty thousand phrasings at start-up: a sorted list with its
    // repeats removed gives the same tokens as tokenize() without a hash per phrasing.
    QString s = text.toLower();
    for (QChar& c : s) {
        switch (c.unicode()) {
        case '?': case '!': case '.': case ',': case ';': case ':': case '(': case ')':
        case '"': case '\'': case '`': c = QLatin1Char(' '); break;
        default: break;
        }
    }
    QStringList out;
    const auto& stop = stopwords();
    for (const auto piece : QStringView(s).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QString w = piece.toString();
        if (visibleLength(w) < 2 || stop.contains(w)) continue;
        out << std::move(w);
    }
    out.sort();
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

double dice(const QSet<QString>& a, const QSet<QString>& b) {
    if (a.isEmpty() || b.isEmpty()) return 0;
    const QSet<QString>& small = a.size() <= b.size() ? a : b;
    const QSet<QString>& large = a.size() <= b.size() ? b : a;
    int shared = 0;
    bool strong = false;
    const auto& weak = weakTokens();
    for (const QString& w : small) {
        if (!large.contains(w)) continue;
        ++shared;
        if (!weak.contains(w)) strong = true;
    }
    if (shared == 0 || !strong) return 0;
    const double d = 2.0 * shared / double(a.size() + b.size());
    return (shared == 1 && a.size() >= 2 && b.size() >= 2) ? d / 2 : d;
}

FuzzyWord fuzzyWord(const QString& word) {
    FuzzyWord w;
    w.text = word;
    const auto u = word.toUcs4();
    w.scalars.assign(reinterpret_cast<const char32_t*>(u.constData()), size_t(u.size()));
    w.length = visibleLength(word);
    w.weak = weakTokens().contains(word);
    return w;
}

std::vector<FuzzyWord> fuzzyWords(const QSet<QString>& set) {
    QStringList sorted(set.begin(), set.end());
    sorted.sort();
    std::vector<FuzzyWord> out;
    out.reserve(size_t(sorted.size()));
    for (const QString& w : sorted) out.push_back(fuzzyWord(w));
    return out;
}

bool nearWords(const FuzzyWord& a, const FuzzyWord& b) {
    const int shorter = std::min(a.length, b.length);
    if (shorter < 4) return false;
    const int k = shorter >= 7 ? 2 : 1;
    return Levenshtein::distance(a.scalars.data(), int(a.scalars.size()), b.scalars.data(), int(b.scalars.size()), k) <= k;
}

double fuzzyDice(const std::vector<FuzzyWord>& a, const std::vector<FuzzyWord>& b) {
    return fuzzyDiceWith(a, b, [&](size_t ai, const FuzzyWord& c) { return nearWords(a[ai], c); });
}

double fuzzyDice(const QSet<QString>& a, const QSet<QString>& b) {
    return fuzzyDice(fuzzyWords(a), fuzzyWords(b));
}

}  // namespace IntentMatcher
