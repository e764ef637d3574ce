#pragma once

#include <QColor>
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

// Bold system font of `pointSize`, in `color`.
const Glyph& bold(const QString& text, double pointSize, const QColor& color);
// Draws the glyph with its centre at (cx, cy) on a painter in world coordinates (y up).
void drawCentered(QPainter& p, const Glyph& g, double cx, double cy);

}  // namespace GlyphCache
