#include <gtest/gtest.h>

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
