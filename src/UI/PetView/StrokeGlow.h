#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>

class QPainter;

// The glow under a stroke: a blurred copy of the stroke (round caps and joins) in the glow's colour,
// `width` and `blur` in points, drawn under the stroke itself. QPainter has no shadow blur, so:
namespace StrokeGlow {

// A straight line's glow depends only on its length, not on where it lies or which way it points:
// it is blurred once per length (in steps of a few points, stretched to fit) and only blitted,
// however the line swings.
void segment(QPainter& p, QPointF a, QPointF b, double width, double blur, const QColor& color);

// Any path, also one that bends differently every frame: it is stroked small into an image laid
// along the line from its first point to its last, blurred there and scaled up, which costs less
// than the stroke itself. Nothing is kept between calls.
void path(QPainter& p, const QPainterPath& path, double width, double blur, const QColor& color);

}  // namespace StrokeGlow
