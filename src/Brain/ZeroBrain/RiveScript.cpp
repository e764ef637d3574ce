/*
 * Turns the text of rule scripts into trigger lists that can be matched against normalised
 * messages. compile reads the text twice: first for directives, which supply arrays and
 * substitutions, then for topics and triggers, whose patterns need those arrays. Each trigger text
 * is cut into a tree of Tok parts, which compileSequence turns into a regular expression and
 * countSpecificity turns into the numbers used for sorting. normalize prepares a message in the
 * form the patterns expect, lower-cased words with single spaces between them. concatRiveFiles
 * gathers the text from a folder.
 */
#include "Brain/ZeroBrain/RiveScript.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// One part of a parsed trigger.
struct Tok {
    enum class Kind { literal, array, group, optional, wildcard };
    Kind kind = Kind::literal;
    QString text;                  // literal word or array name
    // One token list for each choice between the "|" signs, so a group can hold further groups and
    // optionals.
    QList<QList<Tok>> alternatives;  // group
    QList<Tok> inner;                // optional
};

QList<Tok> tokenize(const QString& text);

// Literal text inside a pattern: only the regular-expression metacharacters are escaped.
QString escapeLiteral(const QString& text) {
    static const QString meta = QStringLiteral("\\^$.|?*+()[]{}");
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (meta.contains(c)) out += u'\\';
        out += c;
    }
    return out;
}

// Cuts at `sep` only outside every (…) and […] pair; the last piece is always kept.
QStringList splitTopLevel(const QString& text, QChar sep) {
    QStringList pieces;
    QString current;
    int depth = 0;
    for (const QChar c : text) {
        if (c == u'(' || c == u'[') {
            ++depth;
        } else if (c == u')' || c == u']') {
            // A stray closing bracket must not push the depth below zero, or later separators at
            // the top level would no longer be seen.
            if (depth > 0) --depth;
        } else if (c == sep && depth == 0) {
            pieces << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    pieces << current.trimmed();
    return pieces;
}

// The index just past the bracket that closes the one at `open`, counting only that bracket pair;
// the text's end when it is never closed. `innerEnd` receives where the inside stops.
qsizetype findClose(const QString& text, qsizetype open, QChar opener, QChar closer,
                    qsizetype& innerEnd) {
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        if (text[i] == opener) ++depth;
        else if (text[i] == closer && --depth == 0) {
            innerEnd = i;
            return i + 1;
        }
    }
    innerEnd = text.size();
    return text.size();
}

// Groups and optionals nested deeper than this make a trigger that never matches: the tokenizer and
// the compiler recurse once per level, and the pattern engine refuses far less anyway.
constexpr int kMaxTriggerNesting = 40;

// Both bracket kinds share one counter, so "([(" is three levels deep. It has to run before
// tokenize, as it is the only limit on that recursion.
bool nestedTooDeep(const QString& text) {
    int depth = 0;
    for (const QChar c : text) {
        if (c == u'(' || c == u'[') {
            if (++depth > kMaxTriggerNesting) return true;
        } else if ((c == u')' || c == u']') && depth > 0) {
            --depth;
        }
    }
    return false;
}

// Never fails: an unclosed bracket takes the rest of the text as its inside. Each branch moves `i`
// forward, so the loop ends on any input. Special signs count only at the start of a part: "*"
// alone is a wildcard, but in "cia*" it belongs to the word and is escaped later.
QList<Tok> tokenize(const QString& text) {
    QList<Tok> toks;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c == u' ') {
            ++i;
        } else if (c == u'(') {
            qsizetype innerEnd = 0;
            const qsizetype next = findClose(text, i, u'(', u')', innerEnd);
            Tok t;
            t.kind = Tok::Kind::group;
            for (const QString& alt : splitTopLevel(text.mid(i + 1, innerEnd - i - 1), u'|'))
                t.alternatives << tokenize(alt);
            toks << t;
            i = next;
        } else if (c == u'[') {
            qsizetype innerEnd = 0;
            const qsizetype next = findClose(text, i, u'[', u']', innerEnd);
            Tok t;
            t.kind = Tok::Kind::optional;
            t.inner = tokenize(text.mid(i + 1, innerEnd - i - 1));
            toks << t;
            i = next;
        } else if (c == u'*') {
            toks << Tok{Tok::Kind::wildcard, {}, {}, {}};
            ++i;
        } else if (c == u'@') {
            qsizetype j = i + 1;
            while (j < n && (text[j].isLetterOrNumber() || text[j] == u'_')) ++j;
            // The name keeps its letter case, unlike literal words, because parseDirective stores
            // array names as written. "@Nomi" and "@nomi" are different arrays.
            toks << Tok{Tok::Kind::array, text.mid(i + 1, j - i - 1), {}, {}};
            i = j;
        } else {
            // The first character is already known not to be a space or an opener, so at least one
            // is consumed. A stray ")" or "|" ends up here as literal text.
            qsizetype j = i;
            while (j < n && text[j] != u' ' && text[j] != u'(' && text[j] != u'[') ++j;
            const QString word = text.mid(i, j - i).toLower();
            if (word == u"_" || word == u"#") toks << Tok{Tok::Kind::wildcard, {}, {}, {}};
            else toks << Tok{Tok::Kind::literal, word, {}, {}};
            i = j;
        }
    }
    return toks;
}

QString compileSequence(const QList<Tok>& toks, const QHash<QString, QStringList>& arrays);

QString compileCore(const Tok& t, const QHash<QString, QStringList>& arrays) {
    switch (t.kind) {
    case Tok::Kind::literal:
        return escapeLiteral(t.text);
    case Tok::Kind::wildcard:
        // Needs at least one character and can span several words. Being lazy, it takes as little
        // as the rest of the pattern allows.
        return QStringLiteral(".+?");
    case Tok::Kind::array: {
        const auto it = arrays.constFind(t.text);
        // An unknown or empty array falls back to its written form, "@" included. An empty
        // alternation would instead match nothing at all and let the trigger through without that
        // word.
        if (it == arrays.constEnd() || it->isEmpty())
            return escapeLiteral(QLatin1Char('@') + t.text);
        QStringList escaped;
        for (const QString& item : *it) escaped << escapeLiteral(item);
        return QStringLiteral("(?:") + escaped.join(u'|') + u')';
    }
    case Tok::Kind::group: {
        QStringList alts;
        for (const auto& alt : t.alternatives) {
            const QString p = compileSequence(alt, arrays);
            // Empty choices are dropped, so "(a|)" still requires "a"; an optional part has to be
            // written with square brackets.
            if (!p.isEmpty()) alts << p;
        }
        return QStringLiteral("(?:") + alts.join(u'|') + u')';
    }
    // Optionals are built in compileSequence, which knows on which side their white space belongs.
    case Tok::Kind::optional:
        break;
    }
    return {};
}

// Adjacent parts always need white space between them; optional parts carry their own.
QString compileSequence(const QList<Tok>& toks, const QHash<QString, QStringList>& arrays) {
    QString out;
    bool required = false;
    for (const Tok& t : toks) {
        if (t.kind == Tok::Kind::optional) {
            const QString inner = compileSequence(t.inner, arrays);
            if (inner.isEmpty()) continue;
            if (required) out += QStringLiteral("(?:\\s+") + inner + u')' + u'?';
            else out += QStringLiteral("(?:") + inner + QStringLiteral("\\s+)?");
        } else {
            if (required) out += QStringLiteral("\\s+");
            out += compileCore(t, arrays);
            required = true;
        }
    }
    return out;
}

// Adds to the caller's counters, which must start at zero. A group counts as one however much it
// holds, and wildcards inside it are not counted. Words in an optional part are ignored but its
// wildcards do count: "come [ti] * @nomi" gives 2 specific parts and 1 wildcard.
void countSpecificity(const QList<Tok>& toks, int& spec, int& wild) {
    for (const Tok& t : toks) {
        switch (t.kind) {
        case Tok::Kind::literal:
        case Tok::Kind::array:
        case Tok::Kind::group:
            ++spec;
            break;
        case Tok::Kind::wildcard:
            ++wild;
            break;
        case Tok::Kind::optional: {
            int ignored = 0;
            countSpecificity(t.inner, ignored, wild);
            break;
        }
        }
    }
}

// Two-character operators stand before ">" and "<" in the alternation; otherwise ">= 5" would be
// read as ">" with the value "= 5". The value ends at the first "=>" that follows it. "* <get
// affinity> >= 5 => Grazie" yields affinity, >=, 5 and Grazie.
const QRegularExpression& conditionRx() {
    static const QRegularExpression rx(QStringLiteral(
        R"(^\*\s*<\s*get\s+([A-Za-z0-9_]+)\s*>\s*(==|!=|>=|<=|>|<)\s*(.+?)\s*=>\s*(.*)$)"));
    return rx;
}

// A Windows line end is cut twice and leaves an empty line between, which compile skips.
QStringList splitLines(const QString& text) {
    static const QRegularExpression rx(QStringLiteral("[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
    return text.split(rx);
}

// The trigger being collected. It remembers the topic in force at its "+" line and becomes a
// RiveTrigger only when flush runs.
struct Pending {
    QString topic;
    QString raw;
    QList<RiveCondition> conditions;
    QStringList responses;
    std::optional<QString> redirect;
};

// Combining marks count as part of a word, so an accent stored as a separate code point does not
// split the word in two.
bool isWordChar(char32_t cp) {
    switch (QChar::category(cp)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return QChar::isLetterOrNumber(cp);
    }
}

// Natural order of the file browser: letter case ignored, runs of digits compared as numbers.
bool naturalLess(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ie = i, je = j;
            while (ie < a.size() && a[ie].isDigit()) ++ie;
            while (je < b.size() && b[je].isDigit()) ++je;
            // The digit runs are compared as text, shorter first once leading zeros are gone, so
            // very long numbers cannot overflow.
            QString na = a.mid(i, ie - i), nb = b.mid(j, je - j);
            while (na.size() > 1 && na.startsWith(u'0')) na.remove(0, 1);
            while (nb.size() > 1 && nb.startsWith(u'0')) nb.remove(0, 1);
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ie;
            j = je;
            continue;
        }
        const int c = QString::compare(a.mid(i, 1), b.mid(j, 1), Qt::CaseInsensitive);
        if (c != 0) return c < 0;
        ++i;
        ++j;
    }
    if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
    // Names that tie so far, such as "02-a" and "2-a" or two that differ only in case, are settled
    // by plain comparison, so the order does not depend on how the folder was listed.
    return a < b;
}

}  // namespace

RiveScript RiveScript::compile(const QString& text) {
    RiveScript s;
    const QStringList lines = splitLines(text);

    // Directives apply to the whole script set, wherever they stand.
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(u'!')) s.parseDirective(line);
    }
    // The sort is stable, so of two substitutions with the same key the one written first stays in
    // front, and normalize uses that one.
    std::stable_sort(s.subs.begin(), s.subs.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });

    QString topic = defaultTopic;
    std::optional<Pending> pending;
    // Finishes the collected trigger, if there is one. A trigger nested too deep or with an
    // invalid pattern is still stored, without a regex, so it appears in the counts but cannot
    // match. The arrays must be complete by now, since their words are written into the pattern.
    auto flush = [&] {
        if (!pending) return;
        const bool tooDeep = nestedTooDeep(pending->raw);
        const QList<Tok> toks = tooDeep ? QList<Tok>{} : tokenize(pending->raw);
        RiveTrigger t;
        t.raw = pending->raw;
        if (!tooDeep) {
            QRegularExpression rx(u'^' + compileSequence(toks, s.arrays) + QStringLiteral("\\s*$"),
                                  QRegularExpression::CaseInsensitiveOption |
                                      QRegularExpression::UseUnicodePropertiesOption);
            if (rx.isValid()) t.regex = rx;
        }
        t.conditions = pending->conditions;
        t.responses = pending->responses;
        t.redirect = pending->redirect;
        countSpecificity(toks, t.specificity, t.wildcards);
        s.topics[pending->topic].append(t);
        pending.reset();
    };

    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("//")) || line.startsWith(u'!')) continue;
        const QChar first = line[0];
        const QString rest = line.mid(1).trimmed();
        if (first == u'>') {
            flush();
            const QStringList pieces = rest.split(u' ', Qt::SkipEmptyParts);
            // Other ">" blocks end the current trigger but leave the topic unchanged. Words after
            // the topic name are ignored.
            if (pieces.size() >= 2 && pieces[0] == u"topic") topic = pieces[1];
        } else if (first == u'<') {
            flush();
            // Topics do not nest: any "<" line goes back to the default topic, not to the one open
            // before.
            topic = defaultTopic;
        } else if (first == u'+') {
            flush();
            pending = Pending{topic, rest, {}, {}, std::nullopt};
        } else if (first == u'-') {
            if (pending) pending->responses << rest;
        } else if (first == u'@') {
            // A second "@" line for the same trigger replaces the first, while responses and
            // conditions add up.
            if (pending) pending->redirect = rest;
        } else if (first == u'*') {
            if (!pending) continue;
            const auto m = conditionRx().match(line);
            if (!m.hasMatch()) continue;
            pending->conditions << RiveCondition{m.captured(1), m.captured(2), m.captured(3).trimmed(),
                                                 m.captured(4).trimmed()};
        }
    }
    // No line follows the last trigger to close it, so without this call it would be lost.
    flush();

    // More required parts come first, then fewer wildcards, then longer text. "ciao tarbik" (2
    // parts) precedes "ciao *" (1 part, 1 wildcard), which precedes "*" (0 parts). Full ties keep
    // script order.
    for (auto& list : s.topics) {
        std::stable_sort(list.begin(), list.end(), [](const RiveTrigger& a, const RiveTrigger& b) {
            if (a.specificity != b.specificity) return a.specificity > b.specificity;
            if (a.wildcards != b.wildcards) return a.wildcards < b.wildcards;
            return a.raw.size() > b.raw.size();
        });
    }
    return s;
}

// Expects the line with its "!" and splits at the first space and the first "=". "! sub cmq =
// comunque" stores the pair cmq and comunque. Other keywords and incomplete lines are ignored
// without a message.
void RiveScript::parseDirective(const QString& line) {
    const QString body = line.mid(1).trimmed();
    const qsizetype space = body.indexOf(u' ');
    if (space < 0) return;
    const QString keyword = body.left(space);
    const QString value = body.mid(space + 1).trimmed();
    const qsizetype eq = value.indexOf(u'=');
    if (keyword == u"sub") {
        if (eq < 0) return;
        const QString key = value.left(eq).trimmed().toLower();
        if (key.isEmpty()) return;
        subs.append({key, value.mid(eq + 1).trimmed().toLower()});
    } else if (keyword == u"array") {
        if (eq < 0) return;
        const QString name = value.left(eq).trimmed();
        if (name.isEmpty()) return;
        static const QRegularExpression sep(QStringLiteral("[ \\t|]"));
        QStringList items;
        // Items are cut at spaces, tabs and "|", so each one is a single word.
        for (const QString& item : value.mid(eq + 1).split(sep)) {
            const QString t = item.trimmed().toLower();
            if (!t.isEmpty()) items << t;
        }
        // A later array of the same name replaces the earlier one completely.
        arrays[name] = items;
    }
}

QString RiveScript::normalize(const QString& message) const {
    QString spaced;
    spaced.reserve(message.size());
    // Works on whole code points, so letters stored as surrogate pairs are classified correctly.
    // "Dov'è?" becomes "dov è".
    for (const char32_t cp : message.toLower().toUcs4()) {
        if (isWordChar(cp)) spaced += QString::fromUcs4(&cp, 1);
        else spaced += u' ';
    }
    QStringList words = spaced.split(u' ', Qt::SkipEmptyParts);
    for (QString& w : words) {
        for (const auto& [key, value] : subs) {
            if (key == w) {
                w = value;
                // One substitution per word: the new value is not looked up again, so pairs that
                // point at each other cannot loop.
                break;
            }
        }
    }
    return words.join(u' ');
}

QString RiveScript::compileTrigger(const QString& raw) const {
    // The empty result here is the same as for an empty trigger text.
    if (nestedTooDeep(raw)) return {};
    return compileSequence(tokenize(raw), arrays);
}

const QList<RiveTrigger>& RiveScript::triggers(const QString& topic) const {
    // An unknown topic gives this shared empty list, with no fallback to the default topic. The
    // reference returned for a known topic points into `topics` and lasts only while that map is
    // unchanged.
    static const QList<RiveTrigger> none;
    const auto it = topics.constFind(topic);
    return it == topics.constEnd() ? none : *it;
}

int RiveScript::triggerCount() const {
    int n = 0;
    for (const auto& list : topics) n += int(list.size());
    return n;
}

std::optional<QString> RiveScript::concatRiveFiles(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.exists() || !info.isDir()) return std::nullopt;
    QStringList names;
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (f.suffix().toLower() == u"rive") names << f.fileName();
    }
    std::sort(names.begin(), names.end(), naturalLess);
    QStringList texts;
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString text = decoder(file.readAll());
        // The error state is known only after the decoding above. A file with invalid UTF-8 is
        // left out whole, and the others are still used.
        if (decoder.hasError()) continue;
        texts << text;
    }
    if (texts.isEmpty()) return std::nullopt;
    // The line breaks keep the last line of one file from running into the first of the next. The
    // compiler sees one text, so a topic left open at the end of a file continues in the following
    // one.
    return texts.join(QStringLiteral("\n\n"));
}
