#pragma once

#include <optional>
#include <vector>

#include <QString>

// Styled text as plain data: what the Markdown renderer produces and a window turns into its own text
// objects. Kept free of QtGui so the headless core can build and test it.
struct ParagraphStyle {
    double spacingBefore = 0;
    double spacingAfter = 0;
    double lineSpacing = 1.5;
    // 0 means no indent and no tab stop.
    double headIndent = 0;
    double firstLineIndent = 0;
    // One left-aligned tab stop here (also the default tab interval); 0 means none.
    double tabStop = 0;

    bool operator==(const ParagraphStyle&) const = default;
};

struct StyledRun {
    enum class Family { system, monospaced };
    enum class Color { caller, tertiaryLabel, secondaryLabel, link };

    QString text;
    // False for runs without font and colour: the plain space after a list label, and the line feeds
    // between paragraphs (which carry no paragraph style either).
    bool hasFont = true;
    Family family = Family::system;
    double size = 0;
    bool bold = false;
    bool italic = false;
    Color color = Color::caller;
    std::optional<ParagraphStyle> paragraph;
    QString link;  // empty: no link
    bool underline = false;
};

struct StyledText {
    std::vector<StyledRun> runs;

    QString string() const {
        QString s;
        for (const auto& r : runs) s += r.text;
        return s;
    }
    bool isEmpty() const { return runs.empty(); }
};
