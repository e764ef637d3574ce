#include "Intents/PhrasingExpander.h"

#include <utility>
#include <vector>

#include <QRegularExpression>
#include <QSet>

#include "Intents/IntentMatcher.h"

namespace PhrasingExpander {
namespace {

// Replacements keep their order within a key; the keys themselves have no meaningful order.
using SynonymTable = std::vector<std::pair<QString, QStringList>>;

const SynonymTable& synonymTable() {
    static const SynonymTable t = {
        {"dimmi", {"dimme", "raccontami", "dammi", "dichiarami"}},
        {"dammi", {"dimmi", "passami", "dacci"}},
        {"raccontami", {"dimmi", "spiegami", "narrami"}},
        {"spiegami", {"dimmi", "raccontami", "fammi capire"}},
        {"fammi", {"dammi"}},
        {"quanto", {"quant'è", "quanti", "che tanto"}},
        {"quante", {"quanti", "che numero di"}},
        {"quanti", {"quante", "che numero di"}},
        {"che", {"quale", "cos'è", "cosa"}},
        {"quale", {"che", "cos'è", "qual è"}},
        {"ora", {"adesso", "in questo momento"}},
        {"adesso", {"ora", "in questo momento"}},
        {"oggi", {"adesso", "in giornata"}},
        {"domani", {"il giorno dopo"}},
        {"ti", {"te"}},
        {"te", {"ti"}},
    };
    return t;
}

const SynonymTable& synonymTableEN() {
    static const SynonymTable t = {
        {"tell", {"show", "give", "say"}},
        {"show", {"tell", "display", "list"}},
        {"give", {"tell", "hand", "pass"}},
        {"list", {"show", "tell me", "display"}},
        {"how much", {"how many", "what amount of"}},
        {"how many", {"how much", "what number of"}},
        {"what", {"which", "what kind of"}},
        {"which", {"what", "what kind of"}},
        {"now", {"right now", "at the moment", "currently"}},
        {"today", {"now", "currently"}},
        {"tomorrow", {"next day"}},
    };
    return t;
}

const QStringList fillerPrefixes = {"dai", "raga", "zio", "ehi", "ehi tarbik", "oh", "ma", "scusa",
                                    "vabbè", "fammi un favore", "senti un po'", "ascolta"};
const QStringList politePrefixes = {"per favore", "per cortesia", "potresti dirmi",
                                    "puoi dirmi", "potresti", "sai dirmi"};
const QStringList fillerPrefixesEN = {"hey", "yo", "hey buddy", "dude", "bro", "hey tarbik", "oh",
                                      "so", "well", "look", "listen", "do me a favor", "ok so"};
const QStringList politePrefixesEN = {"please", "could you", "could you please", "would you",
                                      "would you mind telling me", "kindly", "can you",
                                      "can you tell me"};

struct CompiledKey {
    QRegularExpression re;
    QString lowerKey;
    QStringList replacements;
};

std::vector<CompiledKey> compile(const SynonymTable& table) {
    std::vector<CompiledKey> out;
    for (const auto& [key, replacements] : table) {
        QRegularExpression re(QStringLiteral("\\b") + QRegularExpression::escape(key) + QStringLiteral("\\b"),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::UseUnicodePropertiesOption);
        if (!re.isValid() || replacements.isEmpty()) continue;
        re.optimize();
        out.push_back({std::move(re), key.toLower(), replacements});
    }
    return out;
}

QStringList applySynonyms(const QString& phrase, const std::vector<CompiledKey>& keys) {
    QStringList out;
    // Most keys are absent from a phrase, which a plain search tells far faster than the pattern;
    // only letters that case-insensitive matching folds onto others can hide a key from it.
    const QString lower = phrase.toLower();
    const bool plainSearchTells = !IntentMatcher::hasFoldingLetters(lower);
    for (const auto& k : keys) {
        if (plainSearchTells && !lower.contains(k.lowerKey)) continue;
        if (!k.re.match(phrase).hasMatch()) continue;
        for (const QString& r : k.replacements) {
            QString v = phrase;
            v.replace(k.re, r);
            if (v != phrase) out << v;
        }
    }
    return out;
}

QStringList applyCheapTypos(const QString& phrase) {
    QStringList out;
    static const QRegularExpression mmiWord(QStringLiteral("\\b\\w*mmi\\b"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    if (mmiWord.match(phrase).hasMatch()) {
        QString v = phrase;
        v.replace(QStringLiteral("mmi"), QStringLiteral("mme"));
        if (v != phrase) out << v;
    }
    static const std::pair<QString, QString> pairs[] = {
        {" ho ", " o "}, {" hai ", " ai "}, {" ha ", " a "}};
    for (const auto& [from, to] : pairs) {
        QString v = QLatin1Char(' ') + phrase + QLatin1Char(' ');
        v.replace(from, to);
        // Trim spaces and tabs only.
        qsizetype b = 0, e = v.size();
        while (b < e && (v.at(b) == u' ' || v.at(b) == u'\t')) ++b;
        while (e > b && (v.at(e - 1) == u' ' || v.at(e - 1) == u'\t')) --e;
        v = v.mid(b, e - b);
        if (v != phrase) out << v;
    }
    return out;
}

class Collector {
public:
    void add(const QString& candidate) {
        const QString trimmed = candidate.trimmed();
        const QString key = trimmed.toLower();
        const int len = IntentMatcher::visibleLength(key);
        if (len < 1 || len > 120) return;
        if (seen_.contains(key)) return;
        seen_.insert(key);
        out_ << trimmed;
    }
    QStringList take() { return std::move(out_); }

private:
    QSet<QString> seen_;
    QStringList out_;
};

}  // namespace

QStringList expand(const QStringList& seeds, Locale locale) {
    if (seeds.isEmpty()) return {};
    const bool it = locale == Locale::it;
    static const std::vector<CompiledKey> swapsIT = compile(synonymTable());
    static const std::vector<CompiledKey> swapsEN = compile(synonymTableEN());
    const auto& swaps = it ? swapsIT : swapsEN;
    const QStringList& fillers = it ? fillerPrefixes : fillerPrefixesEN;
    const QStringList& polite = it ? politePrefixes : politePrefixesEN;

    // The table keeps every variant for the life of the program: each is built at its exact size
    // rather than with the spare room a growing string keeps.
    auto joined = [](const QString& head, QChar between, const QString& tail) {
        QString v;
        v.reserve(head.size() + 1 + tail.size());
        v.append(head).append(between).append(tail);
        return v;
    };
    auto ended = [](const QString& s, QChar end) {
        QString v;
        v.reserve(s.size() + 1);
        v.append(s).append(end);
        return v;
    };
    Collector c;
    for (const QString& s : seeds) c.add(s);
    for (const QString& s : seeds)
        for (const QString& v : applySynonyms(s, swaps)) c.add(v);
    for (const QString& s : seeds)
        for (const QString& p : fillers) c.add(joined(p, QLatin1Char(' '), s));
    for (const QString& s : seeds)
        for (const QString& p : polite) c.add(joined(p, QLatin1Char(' '), s));
    for (const QString& s : seeds) {
        c.add(ended(s, QLatin1Char('?')));
        c.add(ended(s, QLatin1Char('.')));
        c.add(ended(s, QLatin1Char('!')));
    }
    if (it)
        for (const QString& s : seeds)
            for (const QString& v : applyCheapTypos(s)) c.add(v);
    return c.take();
}

}  // namespace PhrasingExpander
