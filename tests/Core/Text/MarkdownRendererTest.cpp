#include <gtest/gtest.h>

#include <QRegularExpression>

#include "Core/Text/MarkdownRenderer.h"

namespace {

// A compact picture of the styled runs: text plus markers for the style, e.g. "[b]x" for bold.
QString describe(const StyledText& t) {
    QString s;
    for (const auto& r : t.runs) {
        QString tags;
        if (r.hasFont) {
            if (r.bold) tags += "b";
            if (r.italic) tags += "i";
            if (r.family == StyledRun::Family::monospaced) tags += "m";
            if (!r.link.isEmpty()) tags += "l";
        }
        s += tags.isEmpty() ? r.text : "[" + tags + "]" + r.text;
        s += "|";
    }
    return s;
}

const StyledRun& firstWithText(const StyledText& t, const QString& text) {
    for (const auto& r : t.runs)
        if (r.text == text) return r;
    static StyledRun none;
    ADD_FAILURE() << "no run " << text.toStdString();
    return none;
}

}  // namespace

TEST(MarkdownRenderer, InlineRules) {
    struct Case { const char* md; const char* runs; };
    const Case cases[] = {
        {"**bold", "**bold|"},
        {"***x***", "[b]*x|*|"},
        {"**a *b* c**", "[b]a *b* c|"},
        {"snake_case_name", "snake_case_name|"},
        {"a _word_ b", "a |[i]word| b|"},
        {"`code` and __strong__", "[m]code| and |[b]strong|"},
        {"see [site](https://example.org/x)", "see |[l]site|"},
        {"[bad](not a url)", "bad|"},
        {"[js](javascript:alert(1))", "js|)|"},
        {"[file](file:///etc/passwd)", "file|"},
        {"[mail](mailto:a@b.it)", "[l]mail|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(MarkdownRenderer::attributed(QString::fromUtf8(c.md), 14)), QString::fromUtf8(c.runs))
            << c.md;
}

TEST(MarkdownRenderer, BlockRules) {
    struct Case { const char* md; const char* text; };
    const Case cases[] = {
        {"", ""},
        {"\n  \n\n", ""},
        {"uno\ndue", "uno\ndue"},
        {"  - sub item", "•\tsub item"},
        {"- - -", "•\t- -"},
        {"---", "──────────"},
        {"***", "──────────"},
        {"___", "──────────"},
        {"--", "--"},
        {"####### x", "####### x"},
        {"#tag", "#tag"},
        {"## Titolo ##", "Titolo ##"},
        {"- ", "-"},
        {"1.", "1."},
        {">> nested", "> nested"},
        {"3) x", "3) x"},
        {"12. x", "12.\tx"},
        {"a\n```swift\nlet x = 1\n  y\n```\nb", "a\nlet x = 1\n  y\nb"},
        {"a\n```\nnever closed\n- not a list", "a\nnever closed\n- not a list"},
        {"a\n```", "a\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkdownRenderer::attributed(QString::fromUtf8(c.md), 14).string(), QString::fromUtf8(c.text))
            << c.md;
}

TEST(MarkdownRenderer, ParagraphStylesAndSizes) {
    const auto t = MarkdownRenderer::attributed("\n\n# Titolo `x`\ntesto\n> citato\n- voce\n12. passo", 14);
    const auto& title = firstWithText(t, "Titolo ");
    EXPECT_DOUBLE_EQ(title.size, 20);
    EXPECT_TRUE(title.bold);
    ASSERT_TRUE(title.paragraph);
    EXPECT_DOUBLE_EQ(title.paragraph->spacingBefore, 0);  // first block, blank lines before it
    const auto& code = firstWithText(t, "x");
    EXPECT_EQ(code.family, StyledRun::Family::monospaced);
    EXPECT_DOUBLE_EQ(code.size, 19);
    EXPECT_FALSE(code.bold);

    const auto& para = firstWithText(t, "testo");
    EXPECT_DOUBLE_EQ(para.paragraph->spacingBefore, 6);
    EXPECT_DOUBLE_EQ(para.paragraph->lineSpacing, 1.5);
    const auto& quote = firstWithText(t, "citato");
    EXPECT_TRUE(quote.italic);
    EXPECT_EQ(quote.color, StyledRun::Color::secondaryLabel);
    EXPECT_DOUBLE_EQ(quote.paragraph->headIndent, 14);
    EXPECT_DOUBLE_EQ(firstWithText(t, "voce").paragraph->tabStop, 16);
    EXPECT_DOUBLE_EQ(firstWithText(t, "passo").paragraph->headIndent, 20);
    // Separating line feeds carry nothing.
    for (const auto& r : t.runs)
        if (r.text == "\n") EXPECT_FALSE(r.paragraph.has_value());
}

TEST(MarkdownRenderer, ListLabels) {
    struct Case { const char* md; const char* runs; };
    const Case cases[] = {
        {"- Nome: Mario", "[b]•\t|[b]Nome:| |Mario|"},
        {"- Nome: **Mario**", "•\t|Nome: |[b]Mario|"},
        {"- alle 10:30 in punto", "•\t|alle 10:30 in punto|"},
    };
    for (const auto& c : cases) {
        QString d = describe(MarkdownRenderer::attributed(QString::fromUtf8(c.md), 14));
        d.replace("[b]•", "•");  // the bullet itself is regular
        QString want = QString::fromUtf8(c.runs);
        want.replace("[b]•", "•");
        EXPECT_EQ(d, want) << c.md;
    }
    const QString label61 = "- " + QString(61, 'a') + ": x";
    const auto t = MarkdownRenderer::attributed(label61, 14);
    EXPECT_EQ(t.runs.size(), 2u);  // bullet + one plain run
}

TEST(MarkdownRenderer, Plain) {
    struct Case { const char* md; const char* plain; };
    const Case cases[] = {
        {"", ""},
        {"```swift\nlet x = 1\n```", "let x = 1"},
        {"**a**", "a"},
        {"[a](b)", "a"},
        {"- x", "• x"},
        {"* x", "• x"},
        {"a\n\n\n\nb", "a\n\nb"},
        {"## Titolo\n> quote\n1. uno\n_em_", "Titolo\n> quote\n1. uno\n_em_"},
        {"  `code`  ", "code"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkdownRenderer::plain(QString::fromUtf8(c.md)), QString::fromUtf8(c.plain)) << c.md;
}

namespace {

// The inline spans as the single pattern the renderer was first written with finds them, pictured
// like describe(): the reference that the one-pass scanner must agree with on every input.
QString referenceInline(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral(R"(\*\*(.+?)\*\*|__(.+?)__|`(.+?)`|\*(.+?)\*|(?<!\w)_(.+?)_(?!\w)|\[(.+?)\]\((.+?)\))"),
        QRegularExpression::UseUnicodePropertiesOption);
    QString out;
    qsizetype cursor = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (m.capturedStart() > cursor) out += text.mid(cursor, m.capturedStart() - cursor) + "|";
        if (m.capturedStart(1) >= 0 || m.capturedStart(2) >= 0) out += "[b]" + m.captured(m.capturedStart(1) >= 0 ? 1 : 2);
        else if (m.capturedStart(3) >= 0) out += "[m]" + m.captured(3);
        else if (m.capturedStart(4) >= 0 || m.capturedStart(5) >= 0) out += "[i]" + m.captured(m.capturedStart(4) >= 0 ? 4 : 5);
        else out += (MarkdownRenderer::isOpenableLink(m.captured(7)) ? "[l]" : "") + m.captured(6);
        out += "|";
        cursor = m.capturedEnd();
    }
    if (cursor < text.size()) out += text.mid(cursor) + "|";
    return out;
}

// plain() as first written, with its patterns.
QString referencePlain(const QString& markdown) {
    constexpr auto u = QRegularExpression::UseUnicodePropertiesOption;
    const QRegularExpression fence(QStringLiteral("```[a-zA-Z0-9]*"));
    const QRegularExpression link(QStringLiteral(R"(\[([^\]]+)\]\([^)]+\))"));
    const QRegularExpression heading(QStringLiteral(R"(^#{1,6}\s+)"), QRegularExpression::MultilineOption | u);
    const QRegularExpression strong(QStringLiteral(R"(\*\*([^*]+)\*\*)"));
    const QRegularExpression strongU(QStringLiteral(R"(__([^_]+)__)"));
    const QRegularExpression em(QStringLiteral(R"(\*([^*]+)\*)"));
    const QRegularExpression bullet(QStringLiteral(R"(^\s*[-*+]\s+)"), QRegularExpression::MultilineOption | u);
    const QRegularExpression blankRuns(QStringLiteral("\n{3,}"));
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

}  // namespace

// Random text over the characters that matter renders exactly as the patterns rendered it.
TEST(MarkdownRenderer, OnePassScannersAgreeWithThePatterns) {
    const QString alphabet = QStringLiteral("*_`[]() a\n\u00e8-+:/");
    quint32 seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int n = 0; n < 5000; ++n) {
        QString text;
        const int length = int(next() % 16);
        for (int i = 0; i < length; ++i) text += alphabet[int(next() % quint32(alphabet.size()))];
        EXPECT_EQ(MarkdownRenderer::plain(text), referencePlain(text)) << text.toStdString();
        // One paragraph line: "x " keeps the line from reading as a heading, item or rule.
        QString line = "x " + text;
        line.replace('\n', ' ');
        while (line.endsWith(' ')) line.chop(1);
        EXPECT_EQ(describe(MarkdownRenderer::attributed(line, 14)), referenceInline(line)) << line.toStdString();
    }
    // Links that open, and a word character outside the basic plane before an underscore.
    for (const QString& line : {QStringLiteral("x [a](https://e.it) _b_ [c](https://e.it/)x)"),
                                QStringLiteral("x \U0001D400_a_ \u00e8_b_ _c_\U0001D400 _d_ ")}) {
        QString trimmed = line;
        while (trimmed.endsWith(' ')) trimmed.chop(1);
        EXPECT_EQ(describe(MarkdownRenderer::attributed(trimmed, 14)), referenceInline(trimmed)) << trimmed.toStdString();
    }
}

// Inputs that made the patterns backtrack for seconds (" _a" 50,000 times took 12 s) render in
// one pass.
TEST(MarkdownRenderer, LongUnclosedMarkersRender) {
    for (const QString& unit : {QStringLiteral(" _a"), QStringLiteral("*a"), QStringLiteral("[a"), QStringLiteral("`a"),
                                QStringLiteral("[a]("), QStringLiteral("\n ")}) {
        const QString text = unit.repeated(50000);
        const StyledText t = MarkdownRenderer::attributed(text, 14);
        qsizetype chars = 0;
        for (const auto& r : t.runs) chars += r.text.size();
        EXPECT_EQ(chars > 0, !unit.trimmed().isEmpty()) << unit.toStdString();
        EXPECT_FALSE(MarkdownRenderer::plain(text + "- x").isEmpty());
    }
}
