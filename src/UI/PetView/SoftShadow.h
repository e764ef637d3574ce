#pragma once

#include <QColor>
#include <QImage>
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

// Draws the blurred silhouette of `image` (its alpha) as the image would lie drawn into `rect`: the
// glow of a picture. `key` must name the image and the rectangle's size uniquely.
void drawImageGlow(QPainter& p, const QString& key, const QImage& image, const QRectF& rect, double blur,
                   const QColor& color);

// How far past its shape a blur of `blur` points may colour pixels: the margin its cached image
// keeps around the shape.
double reach(double blur);

// Blurs an image's alpha in place with three box passes of the given radius in pixels (close to a
// Gaussian); the colour channels follow the alpha.
void blurAlpha(QImage& image, int radius);

// How many shadows are cached (bounded; emptied when full).
int cacheSize();

}  // namespace SoftShadow
