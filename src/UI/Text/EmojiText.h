#pragma once

#include <QString>

class QFont;
class QPainter;
class QRectF;

// Colour emoji beside the desktop's own text font. Qt 6.4 draws a character with the first font of
// the family list that has it: the colour emoji font goes right after the sans-serif (never before:
// it carries digits and a space of its own), so an emoji missing from the text font is drawn in
// colour rather than from a monochrome symbol font. Two kinds of sequence the family list cannot
// place: a keycap (a digit, "#" or "*" with the enclosing keycap) is one picture only when the
// colour font shapes the whole of it, and a symbol the text font also has ("☁️", "☀️") is drawn
// plain unless the colour font is asked first. Texts that hold them draw through the helpers below.
namespace EmojiText {

// "Noto Color Emoji" when it is installed, else empty.
QString colourFamily();
// Adds the colour emoji font after the application font's own family. Once, after the
// application object exists.
void installFallback();
// Whether the text holds a keycap or a symbol asked for in emoji style.
bool hasEmojiSequence(const QString& text);
// The text as rich text for a label: escaped, each such sequence in the colour emoji font.
QString html(const QString& text);
// One line of text in `rect` with the painter's font and pen, those sequences in colour; `flags`
// takes the horizontal and vertical alignment.
void drawLine(QPainter& painter, const QRectF& rect, int flags, const QString& text);
// The width drawLine() gives the text in `font`.
double lineWidth(const QFont& font, const QString& text);

}  // namespace EmojiText
