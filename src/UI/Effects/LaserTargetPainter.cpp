/*
 * Draws small animated targets with a QPainter and can lay them all out on a preview sheet saved
 * as PNG. draw() picks the painting function for a kind; each works from a centre and, apart from
 * one static target, a time t, so the same t gives the same frame and no animation state is kept
 * between calls. The shapes assume a painter whose y axis points up. The preview sets up that axis
 * itself, calls draw() for each kind on a light and a dark half, and hands the bytes to the
 * command-line entry, which writes the file.
 */
#include "UI/Effects/LaserTargetPainter.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSaveFile>

#include "Core/Pursuit/SwordfishAsset.h"

namespace LaserTargetPainter {
namespace {

// Carries the painter and the target's centre, so that shapes can be written as offsets from it.
// The painter is held by reference and must outlive the context.
struct Ctx {
    QPainter& p;
    Point c;
    QPointF at(double dx, double dy) const { return {c.x + dx, c.y + dy}; }
};

QColor rgba(double r, double g, double b, double a) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }
QColor white(double a) { return QColor::fromRgbF(1, 1, 1, float(a)); }

// An additive light of radius R centred at (dx, dy).
void glow(Ctx& x, double R, double r, double g, double b, double a, double dx = 0, double dy = 0) {
    if (R <= 0) return;
    QRadialGradient grad(x.at(dx, dy), R);
    grad.setColorAt(0, rgba(r, g, b, a));
    // Same colour with zero alpha, so the light fades out without changing hue.
    grad.setColorAt(1, rgba(r, g, b, 0));
    x.p.setCompositionMode(QPainter::CompositionMode_Plus);
    x.p.setPen(Qt::NoPen);
    x.p.setBrush(grad);
    x.p.drawEllipse(x.at(dx, dy), R, R);
    // The shapes drawn next rely on normal blending; left in Plus mode, they would add to the glow
    // instead of covering it.
    x.p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void disc(Ctx& x, double radius, const QColor& col, double dx = 0, double dy = 0) {
    x.p.setPen(Qt::NoPen);
    x.p.setBrush(col);
    x.p.drawEllipse(x.at(dx, dy), radius, radius);
}

// Takes full width and height and halves them, because drawEllipse expects radii.
void ellipse(Ctx& x, double w, double h, const QColor& col, double dx = 0, double dy = 0) {
    x.p.setPen(Qt::NoPen);
    x.p.setBrush(col);
    x.p.drawEllipse(x.at(dx, dy), w / 2, h / 2);
}

void fillPath(Ctx& x, const QPainterPath& path, const QColor& col) {
    x.p.setPen(Qt::NoPen);
    x.p.setBrush(col);
    x.p.drawPath(path);
}

void strokePath(Ctx& x, const QPainterPath& path, double width, const QColor& col, Qt::PenCapStyle cap = Qt::FlatCap) {
    QPen pen(col, width);
    pen.setCapStyle(cap);
    x.p.setPen(pen);
    // Drops the brush of the previous shape, which would otherwise fill the path as well as
    // outline it.
    x.p.setBrush(Qt::NoBrush);
    x.p.drawPath(path);
}

// The first point opens the path, the others add edges, and the path is closed back to the start,
// so callers don't repeat the first point.
QPainterPath polygon(Ctx& x, std::initializer_list<std::pair<double, double>> pts) {
    QPainterPath path;
    bool first = true;
    for (const auto& [dx, dy] : pts) {
        if (first) path.moveTo(x.at(dx, dy));
        else path.lineTo(x.at(dx, dy));
        first = false;
    }
    path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    return path;
}

// A filled rectangle in a frame moved to (dx, dy) and turned by `angle` radians.
void turnedRect(Ctx& x, double dx, double dy, double angle, const QRectF& r, const QColor& col) {
    // Save and restore keep the moved and turned frame from reaching later shapes.
    x.p.save();
    x.p.translate(x.at(dx, dy));
    // Callers work in radians, while QPainter::rotate takes degrees.
    x.p.rotate(angle * 180 / std::numbers::pi);
    x.p.setPen(Qt::NoPen);
    x.p.setBrush(col);
    x.p.drawRect(r);
    x.p.restore();
}

void classic(Ctx& x, double t) {
    // The radius swings between 4.7 and 5.3, and both glows and both discs are multiples of it, so
    // the whole target pulses together.
    const double r = 5 * (1 + 0.06 * std::sin(15 * t));
    glow(x, 3.4 * r, 1, 0.16, 0.18, 0.34);
    glow(x, 1.9 * r, 1, 0.24, 0.24, 0.55);
    disc(x, r, rgba(0.94, 0.1, 0.14, 0.95));
    disc(x, 0.42 * r, rgba(1, 0.8, 0.8, 0.9));
}

// Ten corners 36 degrees apart alternate between radius s and 0.42 s, giving five tips. The first,
// at -90 degrees, lies at (cx, cy - s), so with y up the star stands on a tip.
void star5(Ctx& x, double cx, double cy, double s, const QColor& col) {
    QPainterPath path;
    for (int k = 0; k < 10; ++k) {
        const double rad = k % 2 == 0 ? s : 0.42 * s;
        const double a = (-90 + 36.0 * k) * std::numbers::pi / 180;
        const QPointF pt = x.at(cx + rad * std::cos(a), cy + rad * std::sin(a));
        if (k == 0) path.moveTo(pt);
        else path.lineTo(pt);
    }
    path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    fillPath(x, path, col);
}

void dragonBall(Ctx& x, double t) {
    // Breathes between 7.76 and 8.24; the stars and the highlight are placed in multiples of r and
    // so keep their places on the ball.
    const double r = 8 * (1 + 0.03 * std::sin(6 * t));
    glow(x, 2.6 * r, 1, 0.55, 0.05, 0.28);
    disc(x, r, rgba(0.98, 0.55, 0.08, 1));
    QPainterPath ring;
    ring.addEllipse(x.at(0, 0), r, r);
    strokePath(x, ring, 0.8, rgba(0.75, 0.38, 0.02, 0.6));
    const double s = 0.22 * r;
    const QColor red = rgba(0.85, 0.08, 0.05, 0.95);
    star5(x, 0, 0.4 * r, s, red);
    star5(x, 0.4 * r, -0.1 * r, s, red);
    star5(x, -0.05 * r, -0.48 * r, s, red);
    star5(x, -0.42 * r, -0.05 * r, s, red);
    disc(x, s, rgba(1, 0.94, 0.8, 0.6), -0.4 * r, 0.42 * r);
}

void energyOrb(Ctx& x, double t) {
    const double r = 7 * (1 + 0.1 * std::sin(9 * t));
    glow(x, 3.6 * r, 1, 0.5, 0.05, 0.32);
    glow(x, 2 * r, 1, 0.62, 0.1, 0.5);
    disc(x, r, rgba(1, 0.58, 0.08, 0.92));
    disc(x, 0.4 * r, rgba(1, 0.92, 0.7, 0.95));
}

void fly(Ctx& x, double t) {
    // Runs from 0 to 1 and drives both the width of the wings, 3.5 to 5.5, and their opacity, 0.35
    // to 0.6.
    const double f = 0.5 + 0.5 * std::sin(50 * t);
    const double j = std::sin(40 * t);
    glow(x, 12, 0.9, 0.9, 0.85, 0.42);
    const double w = 3.5 + 2 * f;
    const QColor wing = QColor::fromRgbF(0.85f, 0.85f, 0.85f, float(0.35 + 0.25 * f));
    // The centre shifts by half the width, so the inner edge stays 1 unit from the middle while
    // the wing beats outward. The body is drawn afterwards and covers the roots.
    ellipse(x, w, 5, wing, -1 - w / 2, 2.5);
    ellipse(x, w, 5, wing, 1 + w / 2, 2.5);
    disc(x, 3.6, rgba(0.2, 0.17, 0.16, 0.95), 0.3 * j, 0);
}

void spark(Ctx& x, double t) {
    const double r = 8 * (0.85 + 0.15 * std::sin(30 * t));
    glow(x, 3.4 * r, 1, 0.9, 0.15, 0.38);
    glow(x, 1.7 * r, 1, 0.97, 0.5, 0.62);
    const double s = 0.95 * r;
    // The last three corners are the first three with both signs reversed, so the bolt is
    // symmetric about the centre.
    const QPainterPath bolt = polygon(x, {{0.15 * s, s}, {-0.55 * s, 0.05 * s}, {-0.05 * s, 0.05 * s},
                                          {-0.15 * s, -s}, {0.55 * s, -0.05 * s}, {0.05 * s, -0.05 * s}});
    fillPath(x, bolt, rgba(1, 0.8, 0.05, 1));
    strokePath(x, bolt, 0.8, rgba(0.7, 0.42, 0, 0.55));
    disc(x, 0.25 * r, rgba(1, 1, 0.9, 0.95));
}

void droneLed(Ctx& x, double t) {
    const double r = 4.5 * (1 + 0.05 * std::sin(4 * t));
    glow(x, 3 * r, 0.35, 0.75, 1, 0.3);
    QPainterPath ring;
    ring.addEllipse(x.at(0, 0), 1.8 * r, 1.8 * r);
    strokePath(x, ring, 1.2, rgba(0.55, 0.6, 0.65, 0.8));
    disc(x, r, rgba(0.4, 0.85, 1, 0.95));
    disc(x, 0.4 * r, white(0.9));
}

void firefly(Ctx& x, double t) {
    // From 0 to 1, shared by size and light: at the peak R is 5.5 and the outer glow's alpha 0.4,
    // at the low point 4 and 0.18.
    const double p = 0.5 + 0.5 * std::sin(2.4 * t);
    const double R = 4 + 1.5 * p;
    glow(x, 4 * R, 0.75, 0.95, 0.35, 0.18 + 0.22 * p);
    glow(x, 1.8 * R, 0.85, 1, 0.5, 0.4 + 0.3 * p);
    disc(x, 0.55 * R, rgba(0.55, 0.82, 0.22, 0.95));
}

void ladybug(Ctx& x, double t) {
    glow(x, 15.6, 0.23, 0.65, 0.49, 0.28);
    // The body, line, head and spots all add this bob of up to 0.3, so they move as one piece over
    // a glow that stays still.
    const double by = 0.3 * std::sin(8 * t);
    disc(x, 6, rgba(0.85, 0.12, 0.1, 1), 0, by);
    QPainterPath line;
    line.moveTo(x.at(0, 6 + by));
    line.lineTo(x.at(0, -1.8 + by));
    strokePath(x, line, 0.9, rgba(0.08, 0.08, 0.08, 0.85));
    disc(x, 2.52, rgba(0.08, 0.08, 0.08, 0.95), 0, -4.5 + by);
    for (auto [sx, sy] : {std::pair{2.52, 1.5}, {-2.52, 1.5}, {2.4, -1.2}, {-2.4, -1.2}})
        disc(x, 0.96, rgba(0.05, 0.05, 0.05, 0.9), sx, sy + by);
}

void glitchPixel(Ctx& x, double t) {
    // Time is cut into six steps per unit of t, so the squares jump instead of sliding. At t =
    // 0.35, n is 2 and both offsets come out as 74 % 5 - 2 = 2 and 34 % 5 - 2 = 2. For t from zero
    // up they stay within -2 to 2.
    const long long n = static_cast<long long>(std::floor(6 * t));
    const double jx = double((37 * n) % 5) - 2, jy = double((17 * n) % 5) - 2;
    glow(x, 19.6, 0.06, 0.66, 0.84, 0.32);
    auto square = [&](double cx, double cy, const QColor& col) {
        x.p.setPen(Qt::NoPen);
        x.p.setBrush(col);
        x.p.drawRect(QRectF(x.at(cx - 3.5, cy - 3.5), QSizeF(7, 7)));
    };
    square(jx - 2, jy, rgba(1, 0.1, 0.7, 0.45));
    square(jx + 2, -jy, rgba(0.1, 0.9, 1, 0.45));
    // Drawn last and without jitter, so the two coloured squares show only as fringes around it.
    square(0, 0, rgba(0.06, 0.66, 0.84, 0.98));
}

void waterDrop(Ctx& x, double t) {
    // Moves just the tip, between about 10.7 and 11.4 above the centre; the round part keeps its
    // radius of 6.5.
    const double k = 6.5 * (1.7 + 0.05 * std::sin(5 * t));
    glow(x, 18.2, 0.31, 0.76, 0.91, 0.3);
    QPainterPath drop;
    drop.moveTo(x.at(0, k));
    drop.quadTo(x.at(6.175, 5.525), x.at(6.5, 0));
    // The lower half circle from angle 0 clockwise through (0, −6.5) to 180° (y up).
    for (int i = 1; i <= 24; ++i) {
        // Steps of 7.5 degrees; the 24th ends at (-6.5, 0), where the closing curve back to the
        // tip starts.
        const double a = -std::numbers::pi * i / 24;
        drop.lineTo(x.at(6.5 * std::cos(a), 6.5 * std::sin(a)));
    }
    drop.quadTo(x.at(-6.175, 5.525), x.at(0, k));
    fillPath(x, drop, rgba(0.31, 0.76, 0.91, 0.92));
    disc(x, 1.43, white(0.75), -2.275, 0.65);
}

void gem(Ctx& x, double t) {
    const double s = 0.5 + 0.5 * std::sin(3 * t);
    glow(x, 21, 0.65, 0.43, 0.84, 0.22 + 0.15 * s);
    const std::pair<double, double> corners[] = {{0, 7}, {5.6, 2.1}, {3.85, -7}, {-3.85, -7}, {-5.6, 2.1}};
    fillPath(x, polygon(x, {corners[0], corners[1], corners[2], corners[3], corners[4]}), rgba(0.65, 0.43, 0.84, 0.9));
    QPainterPath facets;
    for (const auto& [cx, cy] : corners) {
        // Returning to the centre before each line makes the facets separate spokes rather than
        // one zigzag.
        facets.moveTo(x.at(0, 0));
        facets.lineTo(x.at(cx, cy));
    }
    strokePath(x, facets, 0.6, white(0.35));
    disc(x, 1.26, white(0.6 + 0.3 * s), -1.4, 2.1);
}

void tinyStar(Ctx& x, double t) {
    // Ranges from 0.2 to 1, so the glow dims to a fifth of its peak while R only falls from 9 to
    // 7.56.
    const double p = 0.6 + 0.4 * std::sin(7 * t);
    const double R = 9 * (0.8 + 0.2 * p);
    glow(x, 3.4 * R, 0.72, 0.46, 0.88, 0.3 * p);
    QPainterPath s;
    // Eight curves run clockwise from the top tip, going from a tip at distance R to a waist at
    // 0.18 R on both axes and out again.
    s.moveTo(x.at(0, R));
    s.quadTo(x.at(0.05 * R, 0.4 * R), x.at(0.18 * R, 0.18 * R));
    s.quadTo(x.at(0.4 * R, 0.05 * R), x.at(R, 0));
    s.quadTo(x.at(0.4 * R, -0.05 * R), x.at(0.18 * R, -0.18 * R));
    s.quadTo(x.at(0.05 * R, -0.4 * R), x.at(0, -R));
    s.quadTo(x.at(-0.05 * R, -0.4 * R), x.at(-0.18 * R, -0.18 * R));
    s.quadTo(x.at(-0.4 * R, -0.05 * R), x.at(-R, 0));
    s.quadTo(x.at(-0.4 * R, 0.05 * R), x.at(-0.18 * R, 0.18 * R));
    s.quadTo(x.at(-0.05 * R, 0.4 * R), x.at(0, R));
    fillPath(x, s, rgba(0.56, 0.32, 0.86, 0.95));
    disc(x, 0.22 * R, white(0.9));
}

void scarab(Ctx& x, double t) {
    glow(x, 16.9, 0.76, 0.63, 0.38, 0.3);
    // A sideways sway of up to 0.4, added to every part but the glow, so legs, body and head stay
    // joined.
    const double sx = 0.4 * std::sin(4 * t);
    QPainterPath legs;
    for (double y : {-3.575, 0.0, 3.575}) {
        legs.moveTo(x.at(sx - 3.9, y));
        legs.lineTo(x.at(sx - 8.45, y - 1.5));
        legs.moveTo(x.at(sx + 3.9, y));
        legs.lineTo(x.at(sx + 8.45, y - 1.5));
    }
    strokePath(x, legs, 0.8, rgba(0.25, 0.18, 0.06, 0.8));
    ellipse(x, 13, 9.75, rgba(0.78, 0.63, 0.24, 1), sx, 0);
    disc(x, 2.6, rgba(0.2, 0.14, 0.05, 1), sx + 5.525, 0);
    QPainterPath split;
    split.moveTo(x.at(sx - 4.55, 0));
    split.lineTo(x.at(sx + 3.25, 0));
    strokePath(x, split, 0.6, rgba(0.35, 0.24, 0.05, 0.6));
    disc(x, 1.3, white(0.4), sx - 1.95, 1.95);
}

void confetti(Ctx& x, double t) {
    const double w = 0.3 * std::sin(6 * t);
    // The two pieces turn in opposite directions, the second 1.3 times as fast, and also sway
    // against each other.
    const double a = 2.4 * t;
    glow(x, 16.9, 0.91, 0.37, 0.61, 0.26);
    turnedRect(x, 4 * w, 0, a, QRectF(-3.25, -2.1667, 6.5, 4.29), rgba(0.91, 0.37, 0.61, 0.95));
    turnedRect(x, -3 * w, 5.85, -1.3 * a, QRectF(-2.1667, -1.625, 4.29, 3.25), rgba(0.95, 0.78, 0.25, 0.8));
}

void gear(Ctx& x, double t) {
    const double a = 1.2 * t;
    glow(x, 16.9, 0.72, 0.45, 0.2, 0.28);
    const QColor copper = rgba(0.72, 0.45, 0.2, 1);
    for (int k = 0; k < 8; ++k) {
        const double th = a + k * std::numbers::pi / 4;
        // Each tooth is turned by its own position angle, so its 2.2 side points outward and it
        // spans radii 5.725 to 7.925. The disc of radius 6.5 drawn afterwards hides the inner
        // ends.
        turnedRect(x, 6.825 * std::cos(th), 6.825 * std::sin(th), th, QRectF(-1.1, -1.6, 2.2, 3.2), copper);
    }
    disc(x, 6.5, copper);
    disc(x, 2.08, rgba(0.25, 0.15, 0.05, 0.9));
    disc(x, 1.3, white(0.45), -1.95, 1.95);
}

void willOWisp(Ctx& x, double t) {
    const double p = 0.5 + 0.5 * std::sin(5.5 * t);
    // The two axes swing at different rates, so the light wanders instead of circling. Every layer
    // gets the same offset.
    const double dx = 1.5 * std::sin(1.7 * t), dy = 1.5 * std::cos(1.3 * t);
    const double R = 4.5 + 1.5 * p;
    glow(x, 4.2 * R, 0.35, 0.6, 0.55, 0.22 + 0.2 * p, dx, dy);
    glow(x, 1.8 * R, 0.55, 0.85, 0.75, 0.5, dx, dy);
    disc(x, 0.42 * R, rgba(0.2, 0.62, 0.52, 0.95), dx, dy);
    disc(x, 0.18 * R, rgba(0.75, 1, 0.9, 0.95), dx, dy);
}

void questionMark(Ctx& x, double t) {
    const double R = 7 * (0.85 + 0.15 * std::sin(4 * t));
    glow(x, 3 * R, 0.56, 0.44, 0.84, 0.3);
    const QColor col = rgba(0.7, 0.6, 0.95, 0.95);
    QPainterPath q;
    q.moveTo(x.at(-0.35 * R, 0.55 * R));
    // The hook ends at 0.05 R and the stem at -0.25 R, which leaves a gap above the separate dot
    // at -0.65 R.
    q.cubicTo(x.at(-0.35 * R, 0.95 * R), x.at(0.55 * R, 0.75 * R), x.at(0, 0.05 * R));
    q.lineTo(x.at(0, -0.25 * R));
    strokePath(x, q, 2, col, Qt::RoundCap);
    disc(x, 0.12 * R, col, 0, -0.65 * R);
}

void ember(Ctx& x, double t) {
    const double R = 5.5 * (0.85 + 0.15 * std::sin(12 * t));
    // Both glows, the flame and its core share this drift. The flame's tip lies 1.6 R above that
    // moving centre and its base R below.
    const double dx = 1.2 * std::sin(6 * t), dy = 1.5 * std::sin(3 * t);
    glow(x, 3.6 * R, 1, 0.45, 0.13, 0.36, dx, dy);
    glow(x, 1.7 * R, 1, 0.7, 0.3, 0.6, dx, dy);
    QPainterPath f;
    f.moveTo(x.at(dx, dy + 1.6 * R));
    f.quadTo(x.at(dx + 0.9 * R, dy + 0.6 * R), x.at(dx + 0.75 * R, dy - 0.5 * R));
    f.quadTo(x.at(dx + 0.3 * R, dy - 0.9 * R), x.at(dx, dy - R));
    f.quadTo(x.at(dx - 0.3 * R, dy - 0.9 * R), x.at(dx - 0.75 * R, dy - 0.5 * R));
    f.quadTo(x.at(dx - 0.9 * R, dy + 0.6 * R), x.at(dx, dy + 1.6 * R));
    fillPath(x, f, rgba(1, 0.45, 0.1, 0.95));
    disc(x, 0.35 * R, rgba(1, 0.9, 0.5, 0.9), dx, dy - 0.1 * R);
}

// The one target without a time argument: it does not move.
void button(Ctx& x) {
    glow(x, 16.9, 0.85, 0.55, 0.8, 0.26);
    disc(x, 6.5, rgba(0.85, 0.55, 0.8, 0.95));
    QPainterPath rim;
    rim.addEllipse(x.at(0, 0), 6.5, 6.5);
    strokePath(x, rim, 0.8, rgba(0.55, 0.3, 0.5, 0.6));
    for (double sx : {-2.08, 2.08})
        for (double sy : {-2.08, 2.08}) disc(x, 0.975, rgba(0.35, 0.2, 0.3, 0.9), sx, sy);
}

void dragonPearl(Ctx& x, double t) {
    const double r = 7.5 * (1 + 0.04 * std::sin(5 * t));
    glow(x, 2.8 * r, 0.18, 0.62, 0.45, 0.3);
    disc(x, r, rgba(0.16, 0.62, 0.45, 1));
    disc(x, 0.28 * r, white(0.65), -0.35 * r, 0.4 * r);
}

void emberCoal(Ctx& x, double t) {
    // Between 0.04 and 0.2, used in the glow's alpha and in the green of the cracks, so the cracks
    // turn from red towards orange as the light grows.
    const double g = 0.2 * (0.6 + 0.4 * std::sin(3.5 * t));
    glow(x, 20.8, 0.9, 0.32, 0.18, 0.22 + g);
    disc(x, 6.5, rgba(0.34, 0.22, 0.17, 0.95));
    QPainterPath cracks;
    cracks.moveTo(x.at(-3.9, 2.6));
    cracks.lineTo(x.at(-0.65, -0.65));
    cracks.lineTo(x.at(3.25, 1.3));
    cracks.moveTo(x.at(-1.3, -3.9));
    cracks.lineTo(x.at(1.95, -0.65));
    strokePath(x, cracks, 1.1, rgba(0.95, 0.4 + g, 0.1, 0.9));
}

void cometa(Ctx& x, double t) {
    const double R = 4.5 * (0.85 + 0.15 * std::sin(6 * t));
    glow(x, 3.4 * R, 0.32, 0.38, 0.82, 0.3);
    // Three tail lights shrink and fade with distance: the first has radius 1.3 R and alpha 0.32,
    // the third 0.7 R and about 0.11 at (-12.6, -9). The tail points down and left whatever the
    // facing.
    for (int i = 1; i <= 3; ++i) glow(x, R * (1.6 - 0.3 * i), 0.5, 0.55, 0.9, 0.32 / i, -4.2 * i, -3.0 * i);
    disc(x, 0.75 * R, rgba(0.3, 0.36, 0.85, 0.95));
    disc(x, 0.3 * R, white(0.95));
}

void spore(Ctx& x, double t) {
    const double p = 0.5 + 0.5 * std::sin(2 * t);
    const double R = 4.5 + p;
    glow(x, 3.6 * R, 0.82, 0.3, 0.32, 0.18 + 0.18 * p);
    disc(x, 0.55 * R, rgba(0.95, 0.55, 0.6, 0.9));
    for (int k = 0; k < 3; ++k) {
        // The three satellites sit 120 degrees apart on a circle of radius 9 and turn together.
        const double th = 1.4 * t + k * 2 * std::numbers::pi / 3;
        const double sx = 9 * std::cos(th), sy = 9 * std::sin(th);
        glow(x, 3.5, 0.9, 0.4, 0.45, 0.4, sx, sy);
        disc(x, 1.1, rgba(0.95, 0.6, 0.62, 0.85), sx, sy);
    }
}

void bebop(QPainter& p, Point c, double t, bool facingRight) {
    const QImage& image = swordfishImage();
    // Without a picture the vector version stands in. It gets the plain centre because it adds the
    // same bob itself.
    if (image.isNull()) {
        if (facingRight) {
            drawBebopVectorRightFacing(p, c, t);
        } else {
            p.save();
            // Mirrors about the vertical line through c.x: a point 15 to the right of the centre
            // ends up 15 to the left.
            p.translate(c.x, c.y);
            p.scale(-1, 1);
            p.translate(-c.x, -c.y);
            drawBebopVectorRightFacing(p, c, t);
            p.restore();
        }
        return;
    }
    const double y = c.y + 0.6 * std::sin(2.2 * t);
    Ctx x{p, Point(c.x, y)};
    glow(x, 26, 0.8, 0.85, 0.9, 0.3);
    if (image.width() < 1 || image.height() < 1) return;
    // The width is fixed at 48 and the height follows the picture's proportions: 96 by 64 pixels
    // become 48 by 32.
    const double h = 48.0 / image.width() * image.height();
    p.save();
    p.translate(c.x, y);
    if (!facingRight) p.scale(-1, 1);
    // Without smoothing the scaled picture keeps hard pixel edges. The restore below brings the
    // former hint back.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The painter is y-up: flip the picture back so it is not drawn upside down.
    p.scale(1, -1);
    p.drawImage(QRectF(-24, -h / 2, 48, h), image);
    p.restore();
}

}  // namespace

// Draws with the nose towards positive x, bobbing by up to 0.6. It changes pen and brush without
// saving them, so callers who need theirs must wrap the call, as draw() does.
void drawBebopVectorRightFacing(QPainter& p, Point center, double t) {
    Ctx x{p, Point(center.x, center.y + 0.6 * std::sin(2.2 * t))};
    glow(x, 24, 0.8, 0.85, 0.9, 0.3);
    const QColor hull = rgba(0.4, 0.47, 0.4, 1);
    ellipse(x, 30, 8, hull);
    QPainterPath nose;
    nose.addRoundedRect(QRectF(x.at(9, -3), QSizeF(8, 6)), 2, 2);
    fillPath(x, nose, hull);
    ellipse(x, 8, 4, rgba(0.3, 0.36, 0.29, 1), -6, -5);
    ellipse(x, 8, 4, rgba(0.3, 0.36, 0.29, 1), 6, -5);
    ellipse(x, 6, 4, rgba(0.55, 0.68, 0.75, 0.75), 1, 4);
    // The three lights come after the hull because they add to what is beneath; the two small
    // discs then give solid cores to the red and green ones.
    glow(x, 4, 1, 0.25, 0.15, 0.75, 15.5, 0);
    glow(x, 4, 0.25, 1, 0.35, 0.75, -9, -6);
    glow(x, 6, 0.65, 0.8, 1, 0.7, -15, 0);
    disc(x, 1.3, rgba(1, 0.2, 0.15, 1), 15.5, 0);
    disc(x, 1.1, rgba(0.25, 1, 0.35, 1), -9, -6);
}

const QImage& swordfishImage() {
    // The search runs once, on the first call, and the first path that loads wins. A null result
    // is kept too, so a picture that appears later is not picked up while the program runs.
    static const QImage image = [] {
        for (const QString& path : SwordfishAsset::searchPaths()) {
            QImage img(path);
            if (!img.isNull()) return img;
        }
        return QImage();
    }();
    return image;
}

// The save and restore pair contains whatever pens, brushes and hints the painting functions leave
// behind. The painter must already have y pointing up. facingRight matters to the bebop kind
// alone.
void draw(QPainter& p, LaserTargetKind kind, Point center, double t, bool facingRight) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    Ctx x{p, center};
    using K = LaserTargetKind;
    switch (kind) {
    case K::classic: classic(x, t); break;
    case K::dragonBall: dragonBall(x, t); break;
    case K::energyOrb: energyOrb(x, t); break;
    case K::bebop: bebop(p, center, t, facingRight); break;
    case K::fly: fly(x, t); break;
    case K::spark: spark(x, t); break;
    case K::droneLed: droneLed(x, t); break;
    case K::firefly: firefly(x, t); break;
    case K::ladybug: ladybug(x, t); break;
    case K::glitchPixel: glitchPixel(x, t); break;
    case K::waterDrop: waterDrop(x, t); break;
    case K::gem: gem(x, t); break;
    case K::tinyStar: tinyStar(x, t); break;
    case K::scarab: scarab(x, t); break;
    case K::confetti: confetti(x, t); break;
    case K::gear: gear(x, t); break;
    case K::willOWisp: willOWisp(x, t); break;
    case K::questionMark: questionMark(x, t); break;
    case K::ember: ember(x, t); break;
    case K::button: button(x); break;
    case K::dragonPearl: dragonPearl(x, t); break;
    case K::emberCoal: emberCoal(x, t); break;
    case K::cometa: cometa(x, t); break;
    case K::spore: spore(x, t); break;
    }
    p.restore();
}

QString usageLine(LaserTargetKind kind) {
    const QString s = LaserTargetRegistry::skins(kind).join(QStringLiteral(", "));
    const QString k = LaserRegnoTargetRegistry::regnoKeys(kind).join(QStringLiteral(", "));
    // Skins come first, then keys, with the dot just between two non-empty lists: skins "a, b" and
    // key "c" give "a, b · c", and key "c" alone gives "c".
    QString line = s;
    if (!k.isEmpty()) line += (s.isEmpty() ? QString() : QStringLiteral(" · ")) + k;
    return line.isEmpty() ? QStringLiteral("(fallback)") : line;
}

// Returns the PNG bytes, or nothing if the image, the painter, the buffer or the encoding fails.
// The time is fixed, so the sheet shows one set moment of each animation.
std::optional<QByteArray> renderPreviewPNG() {
    constexpr double sheetW = 1120, sheetH = 952, half = 476, previewTime = 0.35;
    QImage image(int(sheetW * 2), int(sheetH * 2), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return std::nullopt;
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is encoded.
        QPainter p(&image);
        if (!p.isActive()) return std::nullopt;
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        // These three calls make sheet units of 2 pixels with the origin at the bottom left: y =
        // 952 lands on pixel row 0, y = 0 on the lower edge at 1904.
        p.scale(2, 2);
        p.translate(0, sheetH);
        p.scale(1, -1);  // y up, as the targets are drawn on the desktop

        auto text = [&](const QString& s, double x, double y, const QFont& font, const QColor& col, bool centred) {
            p.save();
            p.setFont(font);
            p.setPen(col);
            const double w = centred ? QFontMetricsF(font).horizontalAdvance(s) : 0;
            p.translate(x - w / 2, y);
            // Undoes the sheet's flip around the text's own baseline, or the letters would be
            // upside down.
            p.scale(1, -1);
            p.drawText(QPointF(0, 0), s);
            p.restore();
        };
        QFont titleFont;
        titleFont.setPointSizeF(13);
        titleFont.setBold(true);
        QFont nameFont;
        nameFont.setPointSizeF(10);
        QFont usageFont;
        usageFont.setPointSizeF(8);

        struct Half {
            double minY;
            QColor fill, ink;
            const char* title;
            double titleY, firstRowTop;
        };
        // The light half covers y from 476 to 952 and the dark one 0 to 476. Title and first row
        // sit 476 lower in the second entry, so both halves share one layout.
        const Half halves[] = {{half, Qt::white, Qt::black, "sfondo chiaro", 934, 926},
                               {0, QColor::fromRgbF(0.08f, 0.08f, 0.08f, 1), Qt::white, "sfondo scuro", 458, 450}};
        for (const Half& h : halves) {
            p.fillRect(QRectF(0, h.minY, sheetW, half), h.fill);
            text(QString::fromUtf8(h.title), 10, h.titleY, titleFont, h.ink, false);
            QColor faded = h.ink;
            faded.setAlphaF(0.65f);
            const auto& kinds = LaserTargetKinds::allCases();
            for (int i = 0; i < int(kinds.size()); ++i) {
                // Eight columns of 140 fill the width of 1120. Target 9 falls in column 1, row 1:
                // cx is 210 and, in the light half, top is 926 - 150 = 776, so it is drawn at y
                // 693 with its name at 652 and usage at 638. Three rows of 150 fit in a half,
                // which makes room for 24 kinds.
                const double cx = 70 + 140 * (i % 8);
                const double top = h.firstRowTop - 150 * (i / 8);
                draw(p, kinds[size_t(i)], Point(cx, top - 83), previewTime, true);
                text(LaserTargetKinds::displayName(kinds[size_t(i)]), cx, top - 150 + 26, nameFont, h.ink, true);
                text(usageLine(kinds[size_t(i)]), cx, top - 150 + 12, usageFont, faded, true);
            }
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return std::nullopt;
    return png;
}

// Returns a process-style status: 0 once the file is written, 1 after a message on stderr.
int runPreviewSwitch(const QString& path) {
    const auto png = renderPreviewPNG();
    if (!png) {
        std::fputs("--laser-preview: rendering fallito (rep/context nil)\n", stderr);
        return 1;
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target at commit(), so a failed or
    // short write leaves an existing file as it was. The checks run in order, and commit() is
    // reached only after a full write.
    if (!file.open(QIODevice::WriteOnly) || file.write(*png) != png->size() || !file.commit()) {
        const QByteArray err = ("--laser-preview: scrittura fallita: " + file.errorString() + "\n").toLocal8Bit();
        std::fputs(err.constData(), stderr);
        return 1;
    }
    const QByteArray ok = (QStringLiteral("🔴🎨 anteprima bersagli laser scritta in ") + path + QStringLiteral(" (") +
                           QString::number(png->size()) + QStringLiteral(" byte)\n"))
                              .toUtf8();
    std::fputs(ok.constData(), stdout);
    return 0;
}

}  // namespace LaserTargetPainter
