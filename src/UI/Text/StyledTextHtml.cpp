#include "UI/Text/StyledTextHtml.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace StyledTextHtml {

namespace {

QColor roleColor(StyledRun::Color role, const QColor& caller) {
    QColor c = caller;
    switch (role) {
    case StyledRun::Color::caller: return caller;
    case StyledRun::Color::tertiaryLabel: c.setAlphaF(0.26); return c;
    case StyledRun::Color::secondaryLabel: c.setAlphaF(0.55); return c;
    case StyledRun::Color::link: return QApplication::palette().color(QPalette::Link);
    }
    return caller;
}

QTextBlockFormat blockFormat(const ParagraphStyle& p) {
    QTextBlockFormat b;
    b.setTopMargin(p.spacingBefore);
    b.setBottomMargin(p.spacingAfter);
    b.setLineHeight(p.lineSpacing * 100, QTextBlockFormat::ProportionalHeight);
    if (p.headIndent > 0) {
        b.setLeftMargin(p.headIndent);
        b.setTextIndent(p.firstLineIndent - p.headIndent);
        b.setTabPositions({QTextOption::Tab(p.headIndent, QTextOption::LeftTab)});
    }
    return b;
}

}  // namespace

void fill(QTextDocument& doc, const StyledText& text, const QColor& callerColor) {
    doc.clear();
    QTextCursor cursor(&doc);
    std::optional<ParagraphStyle> current;
    for (const auto& run : text.runs) {
        if (!run.paragraph) {
            // A separator between paragraphs.
            cursor.insertBlock();
            current.reset();
            continue;
        }
        if (current != run.paragraph) {
            cursor.setBlockFormat(blockFormat(*run.paragraph));
            current = run.paragraph;
        }
        QTextCharFormat f;
        if (run.hasFont) {
            QFont font = run.family == StyledRun::Family::monospaced
                             ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                             : QApplication::font();
            font.setPointSizeF(std::max(run.size, 1.0));
            font.setBold(run.bold);
            font.setItalic(run.italic);
            f.setFont(font);
            f.setForeground(roleColor(run.color, callerColor));
            if (!run.link.isEmpty()) {
                f.setAnchor(true);
                f.setAnchorHref(run.link);
                f.setFontUnderline(run.underline);
            }
        }
        cursor.insertText(run.text, f);
    }
}

QString toHtml(const StyledText& text, const QColor& callerColor) {
    QTextDocument doc;
    fill(doc, text, callerColor);
    return doc.toHtml();
}

}  // namespace StyledTextHtml
