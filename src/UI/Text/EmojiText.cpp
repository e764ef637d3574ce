#include "UI/Text/EmojiText.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextLayout>

namespace {

constexpr char16_t kKeycap = 0x20E3;
constexpr char16_t kEmojiStyle = 0xFE0F;

bool isKeycapBase(QChar c) { return (c >= u'0' && c <= u'9') || c == u'#' || c == u'*'; }

// One piece of a line: plain text, or an emoji sequence the colour font must shape alone. A keycap
// is written as base and enclosing mark only: Qt 6.4 breaks the run at the emoji-style selector
// between them, and the colour font then draws a bare digit beside an empty key. A symbol asked for
// in emoji style ("☁️", "☀️") keeps its selector: the text font has a plain glyph of its own that
// would otherwise win.
struct Piece {
    QString text;
    bool emoji = false;
};

QList<Piece> pieces(const QString& text) {
    QList<Piece> out;
    QString plain;
    const auto flush = [&] {
        if (!plain.isEmpty()) out.append({plain, false});
        plain.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isKeycapBase(c)) {
            qsizetype mark = -1;
            if (i + 1 < text.size() && text.at(i + 1) == QChar(kKeycap)) mark = i + 1;
            else if (i + 2 < text.size() && text.at(i + 1) == QChar(kEmojiStyle) && text.at(i + 2) == QChar(kKeycap))
                mark = i + 2;
            if (mark >= 0) {
                flush();
                out.append({QString(c) + QChar(kKeycap), true});
                i = mark;
                continue;
            }
        }
        const qsizetype width = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        if (!isKeycapBase(c) && i + width < text.size() && text.at(i + width) == QChar(kEmojiStyle)) {
            flush();
            out.append({text.mid(i, width) + QChar(kEmojiStyle), true});
            i += width;
            continue;
        }
        plain += text.mid(i, width);
        i += width - 1;
    }
    flush();
    return out;
}

// The line with its emoji sequences set in the colour font, laid out once.
struct LaidOut {
    QTextLayout layout;
    double width = 0;
};

void layOut(LaidOut& out, const QFont& font, const QString& text) {
    QString joined;
    QList<QTextLayout::FormatRange> formats;
    const QString family = EmojiText::colourFamily();
    for (const Piece& p : pieces(text)) {
        if (p.emoji && !family.isEmpty()) {
            QTextCharFormat f;
            QFont keycapFont = font;
            keycapFont.setFamilies({family});
            f.setFont(keycapFont, QTextCharFormat::FontPropertiesAll);
            formats.append({int(joined.size()), int(p.text.size()), f});
        }
        joined += p.text;
    }
    out.layout.setText(joined);
    out.layout.setFont(font);
    out.layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    out.layout.setTextOption(option);
    out.layout.beginLayout();
    QTextLine line = out.layout.createLine();
    if (line.isValid()) line.setLineWidth(1e6);
    out.layout.endLayout();
    out.width = line.isValid() ? line.naturalTextWidth() : 0;
}

}  // namespace

namespace EmojiText {

QString colourFamily() {
    static const QString family = [] {
        const QString noto = QStringLiteral("Noto Color Emoji");
        return QFontDatabase::families().contains(noto) ? noto : QString();
    }();
    return family;
}

void installFallback() {
    const QString emoji = colourFamily();
    if (emoji.isEmpty()) return;
    QFont font = QGuiApplication::font();
    // The family the desktop's font name resolves to ("Sans Serif" is no family of its own): listed
    // first, it keeps every text's metrics as they were.
    const QString primary = QFontInfo(font).family();
    if (primary.isEmpty() || primary == emoji) return;
    font.setFamilies({primary, emoji});
    QGuiApplication::setFont(font);
}

bool hasEmojiSequence(const QString& text) {
    for (const Piece& p : pieces(text))
        if (p.emoji) return true;
    return false;
}

QString html(const QString& text) {
    const QString family = colourFamily();
    QString out;
    for (const Piece& p : pieces(text)) {
        if (p.emoji && !family.isEmpty())
            out += QStringLiteral("<span style=\"font-family:'%1'\">%2</span>").arg(family, p.text.toHtmlEscaped());
        else
            out += p.text.toHtmlEscaped();
    }
    return out;
}

void drawLine(QPainter& painter, const QRectF& rect, int flags, const QString& text) {
    LaidOut l;
    layOut(l, painter.font(), text);
    if (l.layout.lineCount() == 0) return;
    const QTextLine line = l.layout.lineAt(0);
    double x = rect.left();
    if (flags & Qt::AlignRight) x = rect.right() - l.width;
    else if (flags & Qt::AlignHCenter) x = rect.center().x() - l.width / 2;
    double y = rect.top();
    if (flags & Qt::AlignBottom) y = rect.bottom() - line.height();
    else if (flags & Qt::AlignVCenter) y = rect.center().y() - line.height() / 2;
    l.layout.draw(&painter, QPointF(x, y));
}

double lineWidth(const QFont& font, const QString& text) {
    LaidOut l;
    layOut(l, font, text);
    return l.width;
}

}  // namespace EmojiText
