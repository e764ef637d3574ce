#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>

class Pet;
class QColor;
class QPainter;

// The accessories a pet can wear (wings, halo, aura, face ornament, tail, hat), each drawn in the
// style of a realm (0 to 11, the newer realms 12 to 16 borrowing one of those; others draw nothing) as a pure function of the pet's position,
// orientation and state timer. Every entry saves the painter before it draws and restores it after.
namespace Gadgets {

// The values every accessory works from: the contact point, the body radius, the ceiling sign and
// the seconds in the current state.
struct Frame {
    double x = 0, y = 0, r = 20, m = 1, t = 0;
};
Frame frameFor(const Pet& pet, double radius);

// Whether `id` is one of the six accessories.
bool isKnown(const QString& id);
// The realm form (0 to 11) an accessory takes in realm `style` (0 to 16); -1 for no form.
int formFor(int style);
// Draws the accessory `id` in realm `style`; an unknown id or style draws nothing.
void drawAdaptive(QPainter& p, const QString& id, const Pet& pet, double radius, int style);
// Everything worn but the wings, in the order it was put on (the wings go behind the body).
void drawWornInFront(QPainter& p, const QStringList& worn, const Pet& pet, double radius, int style);
// The wings, once, when they are worn.
void drawWornBehind(QPainter& p, const QStringList& worn, const Pet& pet, double radius, int style);

void drawWings(QPainter& p, const Frame& f, int style);
void drawHalo(QPainter& p, const Frame& f, int style);
void drawAura(QPainter& p, const Frame& f, int style);
void drawFaceExtra(QPainter& p, const Frame& f, int style);
void drawTail(QPainter& p, const Frame& f, int style);
void drawHat(QPainter& p, const Frame& f, int style);

// Shared painting shorthands of the accessories.
// A rectangle given by an origin and a possibly negative size, normalised.
QRectF box(double x, double y, double w, double h);
// A circle of radius rho centred on (cx, cy).
QRectF disc(double cx, double cy, double rho);
// A soft glow of `blur` points in `color` behind `path`, standing in for a drawing shadow; cheap
// enough for shapes that change every frame.
void glowBehind(QPainter& p, const QPainterPath& path, const QColor& color, double blur);
// A closed star of `points` tips alternating outer and inner radius, the first tip at angle `start`,
// turning counter-clockwise.
QPainterPath starPath(double cx, double cy, int points, double outer, double inner, double start);
// A text glyph (bold system font) centred on (cx, cy), at `alpha` opacity.
void glyph(QPainter& p, const QString& text, double size, const QColor& color, double cx, double cy,
           double alpha = 1);
// The hash h(n) = fract(sin(12.9898 n + 78.233) · 43758.5453) in [0, 1).
double hash(double n);

}  // namespace Gadgets
