#include "Core/Text/MarkdownRenderer.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

constexpr auto kUnicode = QRegularExpression::UseUnicodePropertiesOption;

// One inline span found in a line: strong, code, emphasis or link, with the inside's bounds.
struct InlineSpan {
    enum class Kind { strong, code, emphasis, link } kind = Kind::strong;
    qsizetype start = 0, end = 0;          // the whole span, markers included
    qsizetype innerStart = 0, innerEnd = 0;
    qsizetype targetStart = 0, targetEnd = 0;  // links only
};

// Word characters as the pattern engine's Unicode \w sees them: letters, numbers and the underscore.
bool isWordCodePoint(char32_t cp) { return cp == U'_' || QChar::isLetterOrNumber(cp); }

char32_t codePointBefore(const QString& t, qsizetype i) {
    if (i <= 0) return 0;
    const QChar lo = t[i - 1];
    if (lo.isLowSurrogate() && i >= 2 && t[i - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(t[i - 2], lo);
    return lo.unicode();
}

char32_t codePointAt(const QString& t, qsizetype i) {
    if (i >= t.size()) return 0;
    const QChar hi = t[i];
    if (hi.isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(hi, t[i + 1]);
    return hi.unicode();
}

// The spans of a line, left to right, exactly as the patterns "**…**", "__…__", "`…`", "*…*",
// "_…_" (not inside a word) and "[…](…)" with shortest insides would find them, tried in that order
// at each position; but in one pass: each closer is looked up in a table of next positions instead of
// being searched for again from every opener.
std::vector<InlineSpan> inlineSpans(const QString& text) {
    const qsizetype n = text.size();
    std::vector<InlineSpan> spans;
    if (n < 2) return spans;
    constexpr qsizetype none = -1;
    // next…[i]: the first position at or after i where the closer starts, never across a line break.
    std::vector<qsizetype> nextDoubleStar(n + 2, none), nextDoubleUnder(n + 2, none), nextTick(n + 2, none),
        nextStar(n + 2, none), nextClosingUnder(n + 2, none), nextBracketParen(n + 2, none),
        nextParen(n + 2, none);
    for (qsizetype i = n - 1; i >= 0; --i) {
        const QChar c = text[i];
        if (c == u'\n') continue;  // every table stays "none" here and before it, up to the break
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        nextDoubleStar[i] = (c == u'*' && next == u'*') ? i : nextDoubleStar[i + 1];
        nextDoubleUnder[i] = (c == u'_' && next == u'_') ? i : nextDoubleUnder[i + 1];
        nextTick[i] = c == u'`' ? i : nextTick[i + 1];
        nextStar[i] = c == u'*' ? i : nextStar[i + 1];
        nextClosingUnder[i] = (c == u'_' && !isWordCodePoint(codePointAt(text, i + 1))) ? i : nextClosingUnder[i + 1];
        nextBracketParen[i] = (c == u']' && next == u'(') ? i : nextBracketParen[i + 1];
        nextParen[i] = c == u')' ? i : nextParen[i + 1];
    }
    auto at = [&](const std::vector<qsizetype>& table, qsizetype i) { return i < n ? table[i] : none; };

    qsizetype p = 0;
    while (p < n) {
        const QChar c = text[p];
        const QChar next = p + 1 < n ? text[p + 1] : QChar();
        InlineSpan s;
        bool found = false;
        if (c == u'*' && next == u'*') {
            if (const qsizetype k = at(nextDoubleStar, p + 3); k != none) {
                s = {InlineSpan::Kind::strong, p, k + 2, p + 2, k, 0, 0};
                found = true;
            }
        }
        if (!found && c == u'_' && next == u'_') {
            if (const qsizetype k = at(nextDoubleUnder, p + 3); k != none) {
                s = {InlineSpan::Kind::strong, p, k + 2, p + 2, k, 0, 0};
                found = true;
            }
        }
        if (!found && c == u'`') {
            if (const qsizetype k = at(nextTick, p + 2); k != none) {
                s = {InlineSpan::Kind::code, p, k + 1, p + 1, k, 0, 0};
                found = true;
            }
        }
        if (!found && c == u'*') {
            if (const qsizetype k = at(nextStar, p + 2); k != none) {
                s = {InlineSpan::Kind::emphasis, p, k + 1, p + 1, k, 0, 0};
                found = true;
            }
        }
        if (!found && c == u'_' && !isWordCodePoint(codePointBefore(text, p))) {
            if (const qsizetype k = at(nextClosingUnder, p + 2); k != none) {
                s = {InlineSpan::Kind::emphasis, p, k + 1, p + 1, k, 0, 0};
                found = true;
            }
        }
        if (!found && c == u'[') {
            // The shortest label whose "](" is followed by a shortest non-empty target and ")": a
            // later "](" could only see fewer ")" after it, so the first one decides.
            if (const qsizetype j = at(nextBracketParen, p + 2); j != none) {
                if (const qsizetype m = at(nextParen, j + 3); m != none) {
                    s = {InlineSpan::Kind::link, p, m + 1, p + 1, j, j + 2, m};
                    found = true;
                }
            }
        }
        if (found) {
            spans.push_back(s);
            p = s.end;
        } else {
            ++p;
        }
    }
    return spans;
}

ParagraphStyle para(double before, double after, double indent, double firstLine = -1) {
    ParagraphStyle p;
    p.spacingBefore = before;
    p.spacingAfter = after;
    if (indent > 0) {
        p.headIndent = indent;
        p.tabStop = indent;
        p.firstLineIndent = firstLine < 0 ? 0 : firstLine;
    }
    return p;
}

StyledRun run(const QString& text, double size, bool bold, bool italic,
              StyledRun::Color color = StyledRun::Color::caller,
              StyledRun::Family family = StyledRun::Family::system) {
    StyledRun r;
    r.text = text;
    r.size = size;
    r.bold = bold;
    r.italic = italic;
    r.color = color;
    r.family = family;
    return r;
}

void append(StyledText& out, StyledText&& more) {
    for (auto& r : more.runs) out.runs.push_back(std::move(r));
}

StyledText inlinePass(const QString& text, double size, bool bold, bool italic,
                      StyledRun::Color color = StyledRun::Color::caller) {
    StyledText out;
    qsizetype cursor = 0;
    for (const InlineSpan& span : inlineSpans(text)) {
        if (span.start > cursor) out.runs.push_back(run(text.mid(cursor, span.start - cursor), size, bold, italic, color));
        const QString inner = text.mid(span.innerStart, span.innerEnd - span.innerStart);
        switch (span.kind) {
        case InlineSpan::Kind::strong: out.runs.push_back(run(inner, size, true, italic, color)); break;
        case InlineSpan::Kind::code:
            out.runs.push_back(run(inner, std::max(size - 1, 1.0), false, false, color, StyledRun::Family::monospaced));
            break;
        case InlineSpan::Kind::emphasis: out.runs.push_back(run(inner, size, bold, true, color)); break;
        case InlineSpan::Kind::link: {
            StyledRun r = run(inner, size, bold, italic, color);
            const QString target = text.mid(span.targetStart, span.targetEnd - span.targetStart);
            if (MarkdownRenderer::isOpenableLink(target)) {
                r.link = QUrl(target).toString();
                r.underline = true;
                r.color = StyledRun::Color::link;
            }
            out.runs.push_back(std::move(r));
            break;
        }
        }
        cursor = span.end;
    }
    if (cursor < text.size()) out.runs.push_back(run(text.mid(cursor), size, bold, italic, color));
    return out;
}

// "[label](target)" becomes "label", as the pattern \\[([^\\]]+)\\]\\([^)]+\\) replaced by its first
// group would do, in one pass: the label ends at the first "]" and the target at the first ")".
QString linksToLabels(const QString& text) {
    const qsizetype n = text.size();
    std::vector<qsizetype> nextClose(n + 1, -1), nextParen(n + 1, -1);
    for (qsizetype i = n - 1; i >= 0; --i) {
        nextClose[i] = text[i] == u']' ? i : nextClose[i + 1];
        nextParen[i] = text[i] == u')' ? i : nextParen[i + 1];
    }
    QString out;
    out.reserve(n);
    qsizetype p = 0, copied = 0;
    while (p < n) {
        if (text[p] == u'[' && p + 1 < n) {
            const qsizetype j = nextClose[p + 1];
            if (j >= p + 2 && j + 2 < n && text[j + 1] == u'(') {
                const qsizetype m = nextParen[j + 2];
                if (m >= j + 3) {
                    out += QStringView(text).mid(copied, p - copied);
                    out += QStringView(text).mid(p + 1, j - p - 1);
                    p = copied = m + 1;
                    continue;
                }
            }
        }
        ++p;
    }
    out += QStringView(text).mid(copied);
    return out;
}

// Each line that opens with white space (line breaks included), "-", "*" or "+" and more white
// space has that opening replaced by "• ", as the multi-line pattern ^\\s*[-*+]\\s+ would; in one
// pass: a line start inside a run of white space that already failed cannot match either.
QString bulletsToDots(const QString& text) {
    const qsizetype n = text.size();
    QString out;
    out.reserve(n);
    qsizetype p = 0, copied = 0;
    while (p < n) {
        if (p != 0 && text[p - 1] != u'\n') {
            ++p;
            continue;
        }
        qsizetype e = p;
        while (e < n && text[e].isSpace()) ++e;
        if (e < n && (text[e] == u'-' || text[e] == u'*' || text[e] == u'+') && e + 1 < n && text[e + 1].isSpace()) {
            qsizetype end = e + 1;
            while (end < n && text[end].isSpace()) ++end;
            out += QStringView(text).mid(copied, p - copied);
            out += QStringLiteral("• ");
            p = copied = end;
            continue;
        }
        p = std::max(e, p + 1);
    }
    out += QStringView(text).mid(copied);
    return out;
}

StyledText listItemContent(const QString& text, double size) {
    if (text.contains(QLatin1String("**")) || text.contains(QLatin1String("__")))
        return inlinePass(text, size, false, false);
    static const QRegularExpression label(QStringLiteral(R"(^[^:\n]{1,60}:\s)"), kUnicode);
    const auto m = label.match(text);
    if (m.hasMatch()) {
        // The label keeps its colon; the whitespace after it becomes one plain space.
        StyledText out = inlinePass(text.left(m.capturedLength() - 1), size, true, false);
        StyledRun space;
        space.text = QStringLiteral(" ");
        space.hasFont = false;
        out.runs.push_back(space);
        append(out, inlinePass(text.mid(m.capturedEnd()), size, false, false));
        return out;
    }
    return inlinePass(text, size, false, false);
}

QString trimSpacesTabs(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && (s[b] == QLatin1Char(' ') || s[b] == QLatin1Char('\t'))) ++b;
    while (e > b && (s[e - 1] == QLatin1Char(' ') || s[e - 1] == QLatin1Char('\t'))) --e;
    return s.mid(b, e - b);
}

}  // namespace

namespace MarkdownRenderer {

bool isOpenableLink(const QString& target) {
    const QUrl url(target, QUrl::StrictMode);
    if (!url.isValid() || target.contains(QLatin1Char(' '))) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

StyledText attributed(const QString& markdown, double baseSize) {
    static const QRegularExpression ruleRE(QStringLiteral(R"(^([-*_])\1{2,}$)"));
    static const QRegularExpression headingRE(QStringLiteral(R"(^#{1,6}\s+)"), kUnicode);
    static const QRegularExpression quoteRE(QStringLiteral(R"(^>\s?)"), kUnicode);
    static const QRegularExpression bulletRE(QStringLiteral(R"(^[-*+]\s+)"), kUnicode);
    static const QRegularExpression numberRE(QStringLiteral(R"(^(\d+)\.\s+)"));

    StyledText result;
    bool first = true;
    QString text = markdown;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));

    auto addBlock = [&](StyledText&& block, const ParagraphStyle& style) {
        if (!result.runs.empty()) {
            StyledRun nl;
            nl.text = QStringLiteral("\n");
            nl.hasFont = false;
            result.runs.push_back(nl);
        }
        for (auto& r : block.runs) {
            r.paragraph = style;
            result.runs.push_back(std::move(r));
        }
        first = false;
    };

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = trimSpacesTabs(lines[i]);
        if (line.startsWith(QLatin1String("```"))) {
            QStringList code;
            ++i;
            while (i < lines.size() && !trimSpacesTabs(lines[i]).startsWith(QLatin1String("```"))) {
                code << lines[i];
                ++i;
            }
            StyledText block;
            StyledRun r = run(code.join(QLatin1Char('\n')), baseSize - 1, false, false,
                              StyledRun::Color::caller, StyledRun::Family::monospaced);
            block.runs.push_back(std::move(r));
            addBlock(std::move(block), para(first ? 0 : 6, 6, 10, 10));
            continue;
        }
        if (line.isEmpty()) continue;
        if (ruleRE.match(line).hasMatch()) {
            StyledText block;
            block.runs.push_back(run(QStringLiteral("──────────"), baseSize, false, false,
                                     StyledRun::Color::tertiaryLabel));
            addBlock(std::move(block), para(first ? 0 : 8, 8, 0));
            continue;
        }
        if (const auto m = headingRE.match(line); m.hasMatch()) {
            const int level = int(m.captured(0).count(QLatin1Char('#')));
            static const double extra[] = {6, 4, 2, 1, 0, 0};
            addBlock(inlinePass(line.mid(m.capturedEnd()), baseSize + extra[level - 1], true, false),
                 para(first ? 0 : 11, 3, 0));
            continue;
        }
        if (const auto m = quoteRE.match(line); m.hasMatch()) {
            addBlock(inlinePass(line.mid(m.capturedEnd()), baseSize, false, true, StyledRun::Color::secondaryLabel),
                 para(first ? 0 : 5, 5, 14, 14));
            continue;
        }
        if (const auto m = bulletRE.match(line); m.hasMatch()) {
            StyledText block;
            block.runs.push_back(run(QStringLiteral("•\t"), baseSize, false, false));
            append(block, listItemContent(line.mid(m.capturedEnd()), baseSize));
            addBlock(std::move(block), para(first ? 0 : 3, 3, 16, 0));
            continue;
        }
        if (const auto m = numberRE.match(line); m.hasMatch()) {
            StyledText block;
            block.runs.push_back(run(m.captured(0).trimmed() + QLatin1Char('\t'), baseSize, false, false));
            append(block, listItemContent(line.mid(m.capturedEnd()), baseSize));
            addBlock(std::move(block), para(first ? 0 : 3, 3, 20, 0));
            continue;
        }
        addBlock(inlinePass(line, baseSize, false, false), para(first ? 0 : 6, 0, 0));
    }
    return result;
}

QString plain(const QString& markdown) {
    static const QRegularExpression fence(QStringLiteral("```[a-zA-Z0-9]*"));
    static const QRegularExpression heading(QStringLiteral(R"(^#{1,6}\s+)"),
                                            QRegularExpression::MultilineOption | kUnicode);
    static const QRegularExpression strong(QStringLiteral(R"(\*\*([^*]+)\*\*)"));
    static const QRegularExpression strongU(QStringLiteral(R"(__([^_]+)__)"));
    static const QRegularExpression em(QStringLiteral(R"(\*([^*]+)\*)"));
    static const QRegularExpression blankRuns(QStringLiteral("\n{3,}"));

    QString s = markdown;
    s.replace(fence, QString());
    s.remove(QLatin1Char('`'));
    s = linksToLabels(s);
    s.replace(heading, QString());
    s.replace(strong, QStringLiteral("\\1"));
    s.replace(strongU, QStringLiteral("\\1"));
    s.replace(em, QStringLiteral("\\1"));
    s = bulletsToDots(s);
    s.replace(blankRuns, QStringLiteral("\n\n"));
    return s.trimmed();
}

}  // namespace MarkdownRenderer
