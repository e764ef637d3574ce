#pragma once

#include <QColor>
#include <QPainterPath>
#include <QString>

class QPainter;

// Blurred shadows and glows, which QPainter cannot draw: the shape is drawn once into a small
// offscreen image, blurred, and cached under a key, so a frame only blits it. The painter draws in
// world coordinates (y up); the shadow's offset is in the same units.
namespace SoftShadow {

// Draws the blurred silhouette of `path` (in the painter's current coordinates), offset by (dx, dy),
// blur radius `blur` points, in `color`. `key` must name the path's shape and size uniquely.
void draw(QPainter& p, const QString& key, const QPainterPath& path, double dx, double dy, double blur,
          const QColor& color);

// Blurs an image's alpha in place with three box passes of the given radius in pixels (close to a
// Gaussian); the colour channels follow the alpha.
void blurAlpha(QImage& image, int radius);

// How many shadows are cached (bounded; emptied when full).
int cacheSize();

}  // namespace SoftShadow
