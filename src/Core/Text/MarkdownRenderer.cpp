#include "Core/Text/MarkdownRenderer.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

constexpr auto kUnicode = QRegularExpression::UseUnicodePropertiesOption;

const QRegularExpression& inlineRE() {
    static const QRegularExpression re(
        QStringLiteral(R"(\*\*(.+?)\*\*|__(.+?)__|`(.+?)`|\*(.+?)\*|(?<!\w)_(.+?)_(?!\w)|\[(.+?)\]\((.+?)\))"),
        kUnicode);
    return re;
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
    const auto& re = inlineRE();
    if (!re.isValid()) {
        if (!text.isEmpty()) out.runs.push_back(run(text, size, bold, italic, color));
        return out;
    }
    qsizetype cursor = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.capturedStart() > cursor)
            out.runs.push_back(run(text.mid(cursor, m.capturedStart() - cursor), size, bold, italic, color));
        if (m.capturedStart(1) >= 0 || m.capturedStart(2) >= 0) {
            const QString t = m.capturedStart(1) >= 0 ? m.captured(1) : m.captured(2);
            out.runs.push_back(run(t, size, true, italic, color));
        } else if (m.capturedStart(3) >= 0) {
            out.runs.push_back(run(m.captured(3), std::max(size - 1, 1.0), false, false, color,
                                   StyledRun::Family::monospaced));
        } else if (m.capturedStart(4) >= 0 || m.capturedStart(5) >= 0) {
            const QString t = m.capturedStart(4) >= 0 ? m.captured(4) : m.captured(5);
            out.runs.push_back(run(t, size, bold, true, color));
        } else {
            StyledRun r = run(m.captured(6), size, bold, italic, color);
            const QString target = m.captured(7);
            if (MarkdownRenderer::isOpenableLink(target)) {
                r.link = QUrl(target).toString();
                r.underline = true;
                r.color = StyledRun::Color::link;
            }
            out.runs.push_back(std::move(r));
        }
        cursor = m.capturedEnd();
    }
    if (cursor < text.size()) out.runs.push_back(run(text.mid(cursor), size, bold, italic, color));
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
    static const QRegularExpression link(QStringLiteral(R"(\[([^\]]+)\]\([^)]+\))"));
    static const QRegularExpression heading(QStringLiteral(R"(^#{1,6}\s+)"),
                                            QRegularExpression::MultilineOption | kUnicode);
    static const QRegularExpression strong(QStringLiteral(R"(\*\*([^*]+)\*\*)"));
    static const QRegularExpression strongU(QStringLiteral(R"(__([^_]+)__)"));
    static const QRegularExpression em(QStringLiteral(R"(\*([^*]+)\*)"));
    static const QRegularExpression bullet(QStringLiteral(R"(^\s*[-*+]\s+)"),
                                           QRegularExpression::MultilineOption | kUnicode);
    static const QRegularExpression blankRuns(QStringLiteral("\n{3,}"));

    QString s = markdown;
    s.replace(fence, QString());
    s.remove(QLatin1Char('`'));
    s.replace(link, QStringLiteral("\\1"));
    s.replace(heading, QString());
    s.replace(strong, QStringLiteral("\\1"));
    s.replace(strongU, QStringLiteral("\\1"));
    s.replace(em, QStringLiteral("\\1"));
    s.replace(bullet, QStringLiteral("• "));
    s.replace(blankRuns, QStringLiteral("\n\n"));
    return s.trimmed();
}

}  // namespace MarkdownRenderer
