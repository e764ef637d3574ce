#include "Intents/IntentMatcher.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <QRegularExpression>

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
        // "come va?" is a greeting: the verb alone must not reach "internet va" and ping the network.
        "va",
        // Words every question has, whatever it asks about: "qual è il mio nome?" shares "qual" and
        // "mio" with "qual è il mio ip" and nothing that makes it a question about the address.
        // Interrogatives and possessives,
        "qual", "cos", "quant", "mio", "mia", "miei", "mie", "tuo", "tua", "tuoi", "tue", "suo", "sua",
        "suoi", "sue", "nostro", "nostra", "nostri", "nostre", "vostro", "vostra", "vostri", "vostre",
        // articles joined to prepositions, whole or elided,
        "al", "allo", "alla", "ai", "agli", "alle", "all", "del", "dello", "della", "dei", "degli",
        "delle", "dell", "dal", "dallo", "dalla", "dagli", "dalle", "dall", "nel", "nello", "nella",
        "nei", "negli", "nelle", "nell", "sul", "sullo", "sulla", "sui", "sugli", "sulle", "sull",
        "col", "coi",
        // pronouns, demonstratives, the commonest verbs and adverbs,
        "io", "tu", "me", "te", "questo", "questa", "questi", "queste", "quello", "quella", "quelli",
        "quelle", "quel", "quei", "quegli", "fa", "fai", "sta", "sto", "stai", "era", "più", "meno",
        "così", "qui", "qua", "lì", "là", "pochino", "finora", "dici",
        // and their English counterparts.
        "do", "does", "did", "have", "has", "can", "it", "its", "am", "there", "that", "much", "many",
    };
    return words;
}

namespace {

int visibleLengthOf(QStringView word) {
    // Nothing below U+0300 combines or pairs: the common case counts one per character.
    qsizetype i = 0;
    while (i < word.size() && word[i].unicode() < 0x300) ++i;
    int n = int(i);
    for (; i < word.size(); ++i) {
        const QChar c = word[i];
        if (c.isLowSurrogate()) continue;
        if (c.isHighSurrogate() && i + 1 < word.size()) {
            const char32_t ucs = QChar::surrogateToUcs4(c, word[i + 1]);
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

// The stopwords as views, so that a word is looked up before it is copied out of its sentence.
const QSet<QStringView>& stopwordViews() {
    static const QSet<QStringView> views = [] {
        QSet<QStringView> out;
        for (const QString& w : stopwords()) out.insert(QStringView(w));
        return out;
    }();
    return views;
}

bool separatesWords(QChar c) {
    switch (c.unicode()) {
    case ' ': case '?': case '!': case '.': case ',': case ';': case ':': case '(': case ')':
    case '"': case '\'': case '`': return true;
    default: return false;
    }
}

// Calls sink(word) for each token of the text, in order, repeats included.
template <class Emit>
void forEachToken(const QString& text, Emit&& sink) {
    const QString s = text.toLower();
    const auto& stop = stopwordViews();
    const QChar* d = s.constData();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        while (i < n && separatesWords(d[i])) ++i;
        qsizetype j = i;
        while (j < n && !separatesWords(d[j])) ++j;
        if (j > i) {
            const QStringView w(d + i, j - i);
            if (visibleLengthOf(w) >= 2 && !stop.contains(w)) sink(w);
        }
        i = j;
    }
}

}  // namespace

int visibleLength(const QString& word) { return visibleLengthOf(word); }

QSet<QString> tokenize(const QString& text) {
    QSet<QString> out;
    forEachToken(text, [&](QStringView w) { out.insert(w.toString()); });
    return out;
}

QStringList sortedTokens(const QString& text) {
    // The table is built from some twenty thousand phrasings at start-up: a sorted list with its
    // repeats removed gives the same tokens as tokenize() without a hash per phrasing.
    QStringList out;
    forEachToken(text, [&](QStringView w) { out << w.toString(); });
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

namespace {

// Characters taken as themselves in a literal: they mean nothing special unescaped and fold to
// nothing unexpected under case-insensitive matching once lower-cased.
bool plainLiteralChar(QChar c) {
    const char16_t u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) return true;
    if (u == ' ' || u == '\'' || u == '-' || u == '%') return true;
    // Latin-1 letters (not × and ÷, not µ).
    return u >= 0xC0 && u <= 0xFF && u != 0xD7 && u != 0xF7;
}

// The index just past the group or class opened at `i` ('(' or '['); -1 when unbalanced.
qsizetype skipBracketed(const QString& p, qsizetype i) {
    if (p.at(i) == u'[') {
        qsizetype j = i + 1;
        if (j < p.size() && p.at(j) == u'^') ++j;
        if (j < p.size() && p.at(j) == u']') ++j;  // a leading ] is literal
        for (; j < p.size(); ++j) {
            if (p.at(j) == u'\\') ++j;
            else if (p.at(j) == u'[' && j + 1 < p.size() && p.at(j + 1) == u':') {
                const qsizetype end = p.indexOf(QStringLiteral(":]"), j + 2);
                if (end < 0) return -1;
                j = end + 1;
            } else if (p.at(j) == u']') return j + 1;
        }
        return -1;
    }
    int depth = 0;
    for (qsizetype j = i; j < p.size(); ++j) {
        const QChar c = p.at(j);
        if (c == u'\\') ++j;
        else if (c == u'[') {
            j = skipBracketed(p, j);
            if (j < 0) return -1;
            --j;
        } else if (c == u'(') ++depth;
        else if (c == u')' && --depth == 0) return j + 1;
    }
    return -1;
}

}  // namespace

std::optional<QStringList> requiredLiterals(const QString& p) {
    // Extended mode makes spaces mean nothing; verbs and comments are not read either.
    static const QRegularExpression unreadable(QStringLiteral("\\(\\?[a-zA-Z^-]*x|\\(\\?#|\\(\\*"));
    if (unreadable.match(p).hasMatch()) return std::nullopt;
    QStringList out;
    // Per alternative, the most telling requirement met so far: one of these literals is there.
    // A requirement tells more the longer its shortest literal is.
    QStringList best;
    auto weight = [](const QStringList& any) {
        if (any.isEmpty()) return qsizetype(0);
        qsizetype shortest = std::numeric_limits<qsizetype>::max();
        for (const QString& w : any) shortest = std::min(shortest, w.trimmed().size());
        return shortest;
    };
    auto offer = [&](const QStringList& any) {
        if (weight(any) > weight(best)) best = any;
    };
    QString text;
    auto commit = [&] {
        if (!text.isEmpty()) offer({text});
        text.clear();
    };
    auto endAlternative = [&]() -> bool {
        commit();
        if (weight(best) == 0) return false;
        for (const QString& w : best) out << w.toLower();
        best.clear();
        return true;
    };
    auto optionalAt = [&](qsizetype i) {
        return i < p.size() && (p.at(i) == u'?' || p.at(i) == u'*' || p.at(i) == u'{');
    };
    for (qsizetype i = 0; i < p.size();) {
        const QChar c = p.at(i);
        if (c == u'|') {
            if (!endAlternative()) return std::nullopt;
            ++i;
        } else if (c == u'(' || c == u'[') {
            commit();
            const qsizetype end = skipBracketed(p, i);
            if (end < 0) return std::nullopt;
            // A group that must be there, or a lookahead or lookbehind that must hold: one of its
            // alternatives is in the subject.
            if (c == u'(' && !optionalAt(end)) {
                qsizetype from = -1;
                if (i + 1 < p.size() && p.at(i + 1) != u'?') from = i + 1;
                else if (p.mid(i, 3) == QStringLiteral("(?:") || p.mid(i, 3) == QStringLiteral("(?=")) from = i + 3;
                else if (p.mid(i, 4) == QStringLiteral("(?<=")) from = i + 4;
                if (from >= 0) {
                    if (const auto inner = requiredLiterals(p.mid(from, end - 1 - from))) offer(*inner);
                }
            }
            i = end;
        } else if (c == u'\\') {
            commit();
            // Escapes with a braced or named argument, quoting and back references are not read.
            if (i + 1 < p.size() && QStringLiteral("pPxoNgkcuQE0123456789").contains(p.at(i + 1)))
                return std::nullopt;
            i += 2;
        } else if (c == u'{') {
            // A repeat count, or a literal brace: neither adds to a run.
            commit();
            const qsizetype end = p.indexOf(u'}', i);
            if (end < 0) return std::nullopt;
            i = end + 1;
        } else if (plainLiteralChar(c)) {
            if (optionalAt(i + 1)) {
                commit();  // this character may be absent
            } else {
                text += c;
                if (i + 1 < p.size() && p.at(i + 1) == u'+') commit();  // one is there, more may follow
            }
            ++i;
        } else {
            commit();
            ++i;
        }
    }
    if (!endAlternative()) return std::nullopt;
    out.removeDuplicates();
    return out;
}

bool hasFoldingLetters(QStringView lower) {
    for (const QChar c : lower) {
        const char16_t u = c.unicode();
        if (u < 0x80) continue;
        if (u == 0xB5 || u == 0x17F || u == 0x3C2 || (u >= 0x3D0 && u <= 0x3F5) || u == 0x1E9B || u == 0x1FBE ||
            u == 0x2126 || u == 0x212A || u == 0x212B)
            return true;
    }
    return false;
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
