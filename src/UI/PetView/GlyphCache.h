#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSizeF>
#include <QString>

class QPainter;

// Short texts (the sleep Z, dice numerals, the thought number) rendered once into small images and
// reused, so a frame builds no text. Bounded: emptied when full.
namespace GlyphCache {

struct Glyph {
    QImage image;  // at twice the point size
    QSizeF size;   // in points
};

// The faces the glyphs are drawn in.
enum class Face { systemBold, system, timesRoman, timesBold };

// The font of a face at a size. The Times faces take Times, or a face drawn to its measures, where
// one is installed, else the system font of the same weight.
QFont font(Face face, double pointSize);
// `text` in a face of `pointSize`, in `color`.
const Glyph& glyph(const QString& text, Face face, double pointSize, const QColor& color);
// Bold system font of `pointSize`, in `color`.
inline const Glyph& bold(const QString& text, double pointSize, const QColor& color) {
    return glyph(text, Face::systemBold, pointSize, color);
}
// Draws the glyph with its centre at (cx, cy) on a painter in world coordinates (y up).
void drawCentered(QPainter& p, const Glyph& g, double cx, double cy);

}  // namespace GlyphCache
