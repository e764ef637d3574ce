/*
 * Paints two timed scenes, a phoenix rebirth and a sage's meditation, plus the halo a pet can wear
 * afterwards. Nothing is kept between frames: drawPhoenix and drawSage derive each picture from
 * the pet's stateTimer and its list of sparks, so the same inputs give the same frame. drawPhoenix
 * first turns the time into a position, a scale and three strengths, then paints its layers back
 * to front; drawSage works from two ramps. Y grows upward, and a pet on the ceiling gets its
 * offsets negated. drawSage and drawSageHalo share one ring routine.
 */
#include "UI/Bodies/Ascensions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainter>
#include <QPainterPath>

#include "Core/Pet/Pet.h"
#include "UI/PetView/SoftShadow.h"

namespace {

constexpr double kAscensionPi = std::numbers::pi;

// The finite test is needed because std::clamp hands a NaN straight through. An infinite value
// becomes 0 as well, not 1.
double unitClamp(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }
QColor colourOf(double r, double g, double b, double a) {
    return QColor::fromRgbF(unitClamp(r), unitClamp(g), unitClamp(b), unitClamp(a));
}

QPainterPath circlePath(double cx, double cy, double rho) {
    QPainterPath c;
    c.addEllipse(QPointF(cx, cy), rho, rho);
    return c;
}

// The painter's own pen is left as it was. Qt draws a pen of width 0 as a one-pixel line, so a
// width that shrinks with a fade has to be cut off by the caller before it reaches 0.
void strokeWith(QPainter& p, const QPainterPath& path, const QColor& c, double width, Qt::PenCapStyle cap = Qt::FlatCap) {
    QPen pen(c, width);
    pen.setCapStyle(cap);
    p.strokePath(path, pen);
}

// A glow under a shape: its blurred silhouette. Blur radii are rounded so the shadow cache stays small.
void glowUnder(QPainter& p, const QString& key, const QPainterPath& shape, double blur, const QColor& colour) {
    const double b = std::round(std::max(blur, 0.0));
    // After rounding, a blur under 0.5 counts as none: a halo at strength 0.05 asks for 0.4 and
    // gets its strokes without a glow.
    if (b < 1 || colour.alpha() == 0) return;
    SoftShadow::draw(p, key, shape, 0, 0, b, colour);
}

void drawSparks(QPainter& p, const Pet& pet) {
    for (const PhoenixSpark& s : pet.phoenixSparks) {
        const double alpha = unitClamp(s.life);
        QColor c;
        switch (s.colorBucket) {
        case 0: c = colourOf(1, 0.55, 0.1, 1); break;
        case 1: c = colourOf(1, 0.85, 0.25, 1); break;
        case 2: c = colourOf(0.95, 0.25, 0.1, 1); break;
        default: c = colourOf(1, 0.95, 0.7, 1); break;
        }
        // A spark shrinks to half its size as its life runs from 1 to 0: size 4 at life 0.5 gives
        // a radius of 3. The lower bound matters once life falls below -1.
        const double rho = std::max(0.0, s.size * (0.5 + 0.5 * s.life));
        if (rho <= 0) continue;
        QPainterPath dot = circlePath(0, 0, rho);
        p.save();
        // The dot is built around the origin and moved by the painter, so its path depends on the
        // radius alone, which is what the key below names, to one decimal.
        p.translate(s.x, s.y);
        QColor glow = c;
        glow.setAlphaF(unitClamp(0.8 * alpha));
        glowUnder(p, QStringLiteral("spark%1").arg(rho, 0, 'f', 1), dot, 4, glow);
        c.setAlphaF(alpha);
        p.fillPath(dot, c);
        p.restore();
    }
}

// Wings and tail grow with spread, while body, head and beak depend on R alone and merely fade
// with a. With R 20 the wing reach S is 40 at spread 1 and 20 at spread 0.5.
void drawPhoenixShape(QPainter& p, double R, double spread, double a, double time) {
    const double S = 2 * R * spread, Hh = 1.5 * R * spread, L = 2.5 * R * spread;
    if (spread > 0.2) {
        for (int j = 0; j < 3; ++j) {
            const double yj = 0.5 * R * (j - 1);
            QPainterPath feather(QPointF(-0.3 * R, yj));
            // The tip sways by 4 units, and adding j to the phase keeps the three feathers from
            // moving in step.
            feather.quadTo(QPointF(-0.6 * R - 0.5 * L, yj + 0.4 * R), QPointF(-0.3 * R - L, yj + 4 * std::sin(6 * time + j)));
            feather.quadTo(QPointF(-0.6 * R - 0.5 * L, yj - 0.6 * R), QPointF(-0.3 * R, yj - 0.4 * R));
            feather.closeSubpath();
            p.fillPath(feather, colourOf(1, 0.7 - 0.075 * j, 0.1, 0.8 * a * (1 - 0.25 * j)));
        }
    }
    for (const double side : {-1.0, 1.0}) {
        QPainterPath wing(QPointF(0, 0));
        wing.cubicTo(QPointF(side * 0.4 * S, Hh), QPointF(side * 0.9 * S, 1.1 * Hh), QPointF(side * S, 0.7 * Hh));
        wing.cubicTo(QPointF(side * 1.15 * S, 0.3 * Hh), QPointF(side * 1.05 * S, 0), QPointF(side * 0.95 * S, -0.2 * Hh));
        wing.cubicTo(QPointF(side * 0.6 * S, -0.4 * Hh), QPointF(side * 0.2 * S, -0.1 * Hh), QPointF(0, 0));
        wing.closeSubpath();
        p.save();
        p.setClipPath(wing, Qt::IntersectClip);
        // The rectangle must cover the whole wing, as the clip cuts it to shape. The farthest
        // control point lies at 1.15 S, or 2.3 R at spread 1, inside the 3 R reached here; a
        // spread above about 1.3 could leave the tip unpainted.
        p.fillRect(QRectF(-3 * R, -3 * R, 6 * R, 6 * R), colourOf(1, 0.55, 0.1, a));
        QPainterPath highlight;
        // A QRectF starts at its left edge, so the left wing's highlight begins at -0.6 S to end
        // at the body, where the right one begins.
        highlight.addEllipse(QRectF(side < 0 ? -0.6 * S : 0, 0.2 * Hh - 0.3 * S, 0.6 * S, 0.3 * S));
        p.fillPath(highlight, colourOf(1, 0.9, 0.3, 0.7 * a));
        p.restore();
        // Stroked after the restore, because the wing's clip would cut off the outer half of the
        // line.
        strokeWith(p, wing, colourOf(0.75, 0.3, 0.05, 0.9 * a), 1.5);
        for (const auto& [fx, fy] : {std::pair{0.5375, 0.625}, std::pair{0.675, 0.45}, std::pair{0.8125, 0.275}}) {
            QPainterPath line(QPointF(0, 0));
            line.lineTo(side * fx * S, fy * Hh);
            strokeWith(p, line, colourOf(0.85, 0.4, 0.1, 0.7 * a), 1);
        }
    }
    QPainterPath body;
    body.addEllipse(QRectF(-0.7 * R, -0.6 * R, 1.4 * R, 1.2 * R));
    p.fillPath(body, colourOf(1, 0.7, 0.2, a));
    strokeWith(p, body, colourOf(0.75, 0.3, 0.05, a), 1.5);
    QPainterPath head;
    head.addEllipse(QRectF(-0.3 * R, 0.45 * R, 0.6 * R, 0.5 * R));
    p.fillPath(head, colourOf(1, 0.8, 0.3, a));
    strokeWith(p, head, colourOf(0.75, 0.3, 0.05, a), 1.5);
    QPainterPath beak(QPointF(0, 0.95 * R));
    beak.lineTo(-0.15 * R, 0.75 * R);
    beak.lineTo(0.15 * R, 0.75 * R);
    beak.closeSubpath();
    p.fillPath(beak, colourOf(0.95, 0.85, 0.3, a));
    QPainterPath eye;
    // Eye and pupil have fixed sizes but offsets that scale with R. At R 20 the eye spans 1 to 5
    // and the pupil 2 to 4, which centres it.
    eye.addEllipse(QRectF(0.05 * R, 0.65 * R, 4, 4));
    p.fillPath(eye, colourOf(1, 1, 1, a));
    QPainterPath pupil;
    pupil.addEllipse(QRectF(0.1 * R, 0.7 * R, 2, 2));
    p.fillPath(pupil, colourOf(0, 0, 0, a));
    if (spread > 0.5) {
        QPainterPath crest;
        for (int i = -1; i <= 1; ++i) {
            crest.moveTo(0.15 * R * i, 0.95 * R);
            crest.lineTo(0.25 * R * i, 1.4 * R + 2 * std::sin(5 * time + i));
        }
        strokeWith(p, crest, colourOf(1, 0.55, 0.1, a), 2);
    }
}

// x is the ring's centre, hy the low-y edge of its box and hw half its width. The inner ellipse is
// concentric: 0.07 + 0.22 + 0.07 makes up the outer height of 0.36 hw. e sets both opacity and
// line width.
void drawHaloRing(QPainter& p, double x, double hy, double hw, double e, double blur) {
    QPainterPath outer;
    outer.addEllipse(QRectF(x - hw, hy, 2 * hw, 0.36 * hw));
    QPainterPath inner;
    inner.addEllipse(QRectF(x - 0.85 * hw, hy + 0.07 * hw, 1.7 * hw, 0.22 * hw));
    p.save();
    // The glow follows the ring's stroke, not its inside.
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(3 * e, 0.5));
    // Moved to the origin so that the glow's shape does not change as the halo bobs or the pet
    // walks.
    const QPainterPath ring = stroker.createStroke(outer).translated(-x, -hy);
    p.translate(x, hy);
    glowUnder(p, QStringLiteral("halo%1").arg(hw, 0, 'f', 1), ring, blur, colourOf(1, 0.85, 0.3, e));
    p.translate(-x, -hy);
    strokeWith(p, outer, colourOf(1, 0.9, 0.4, e), 3 * e);
    strokeWith(p, inner, colourOf(1, 0.95, 0.55, 0.7 * e), 1.2 * e);
    p.restore();
}

}  // namespace

namespace Ascensions {

void drawPhoenix(QPainter& p, const Pet& pet, double R, double M, double midY, double W, double H) {
    const double t = std::max(pet.stateTimer, 0.0), D = std::max(pet.stateDuration, 0.1);
    const double Ax = pet.phoenixAnchorX, Ay = pet.phoenixAnchorY;
    // The centre sits one radius from the anchor, on the side facing into the screen.
    const double s = pet.orientation == Orientation::ceiling ? -R : R;
    double cx, cy, k, e, w, g;
    // k is the scale, e the ember or reborn body, w the bird and g the glow. Their values meet
    // where phases join, for instance k 1.6 at 1 s, 2.4 at 2.5 s and 1 at 4.5 s, so changing one
    // end means changing its neighbour, or the figure jumps.
    if (t < 1) {
        cx = Ax, cy = Ay + s, k = 1 + 0.6 * t, e = 1 - 0.3 * t, w = 0, g = t;
    } else if (t < 2.5) {
        const double q = (t - 1) / 1.5;
        cx = Ax, cy = Ay + s - 30 * q, k = 1.6 + 0.8 * q, e = std::max(0.7 - q, 0.0), w = q, g = 1;
    } else if (t < 4) {
        const double u = (t - 2.5) / 1.5;
        // A straight run from the anchor to M plus one full sine swing, which is zero at the
        // start, middle and end. With W 1000 the bird is 300 to the right of the straight line at
        // u 0.25 and 300 to the left at 0.75.
        cx = Ax + u * (M - Ax) + 0.3 * W * std::sin(2 * kAscensionPi * u);
        // The bird flies where it is seen: its arc of 0.55 H bends toward the screen's middle, up
        // from a pet on the bottom floor and down from one hanging from the top.
        const double into = Ay + s <= midY ? 1.0 : -1.0;
        cy = Ay + s + into * 0.55 * H * std::sin(kAscensionPi * u);
        k = 2.4, e = 0, w = 1, g = 1;
    } else if (t < 4.5) {
        const double v = 2 * (t - 4);
        cx = M, cy = Ay + s, k = 2.4 - 1.4 * v, e = 0, w = 1 - 0.5 * v, g = 1 - 0.3 * v;
    } else {
        // Past the state's end (or with a duration shorter than the earlier phases) the rebirth stays
        // finished rather than growing without bound.
        const double q = std::clamp((t - 4.5) / std::max(D - 4.5, 0.01), 0.0, 1.0);
        // With D 6.5 and t 5.5, q is 0.5: scale 0.75, reborn body 0.45, bird gone, glow 0.2.
        cx = M, cy = Ay + s, k = 1 - 0.5 * q, e = 0.9 * q, w = std::max(0.5 - q, 0.0), g = std::max(0.7 - q, 0.0);
    }

    // Sparks carry their own positions, so they are drawn before the move and scale below, and end
    // up behind the bird.
    drawSparks(p, pet);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(cx, cy);
    p.scale(k, k);
    if (g > 0.05) {
        const QPainterPath disc = circlePath(0, 0, 22);
        glowUnder(p, QStringLiteral("phoenixglow"), disc, 30 * g, colourOf(1, 0.55, 0.1, 0.9 * g));
        p.fillPath(disc, colourOf(1, 0.75, 0.2, 0.45 * g));
    }
    if (e > 0.02) {
        const QPainterPath ember = circlePath(0, 0, R);
        p.fillPath(ember, colourOf(1, 0.55 - 0.2 * g, 0.2 - 0.15 * g, e));
        strokeWith(p, ember, colourOf(1, 0.95, 0.4, (0.5 + 0.5 * std::sin(8 * t)) * e), 2.5);
    }
    // One value serves as spread and opacity, so the bird unfolds as it fades in.
    if (w > 0.02) drawPhoenixShape(p, R, w, w, t);
    // The time test is needed because e is also high in the opening phases, where it stands for
    // the ember.
    if (t >= 4.5 && e > 0.05) {
        const QPainterPath reborn = circlePath(0, 0, R);
        p.fillPath(reborn, colourOf(0.97, 0.66, 0.3, e));
        strokeWith(p, reborn, colourOf(0.4, 0.2, 0.1, e), 1.5);
        QPainterPath eyes(QPointF(-0.4 * R, 0.2 * R));
        eyes.lineTo(-0.2 * R, 0.2 * R);
        eyes.moveTo(0.2 * R, 0.2 * R);
        eyes.lineTo(0.4 * R, 0.2 * R);
        strokeWith(p, eyes, colourOf(0, 0, 0, e), 1.2);
    }
    p.restore();
}

void drawSage(QPainter& p, const Pet& pet, double R) {
    const double t = std::max(pet.stateTimer, 0.0), x = pet.x, y = pet.y;
    const double sg = pet.orientation == Orientation::ceiling ? -1 : 1;
    // The body changes over the first second; the halo fades in between 2 and 2.5 s.
    const double a = std::min(t, 1.0), e = std::clamp(2 * (t - 2), 0.0, 1.0);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    {
        const QPainterPath aura = circlePath(0, 0, 70);
        p.save();
        p.translate(x, y + 0.5 * sg * R);
        glowUnder(p, QStringLiteral("sageaura"), aura, 40 * a, colourOf(1, 0.85, 0.4, 0.8 * a));
        p.fillPath(aura, colourOf(1, 0.93, 0.65, 0.2 * a));
        p.restore();
    }
    if (t >= 0.5) {
        for (int k = 0; k < 4; ++k) {
            // Four rings run a quarter cycle apart, each growing from radius 18 to 128. At 0.5 s
            // they start at 18, 45.5, 73 and 100.5. Opacity reaches 0 at the end of a cycle, which
            // hides the jump back to 18.
            const double v = 0.45 * (t - 0.5) + 0.25 * k, pk = v - std::floor(v), rho = 18 + 110 * pk;
            QPainterPath ring;
            ring.addEllipse(QRectF(x - rho, y + 0.2 * sg * R - 0.2 * rho, 2 * rho, 0.4 * rho));
            strokeWith(p, ring, colourOf(1, 0.85, 0.3, 0.75 * (1 - pk)), 2.5 - 1.5 * pk);
        }
    }
    for (const PhoenixSpark& s : pet.phoenixSparks) {
        const double rho = std::max(0.0, s.size * (0.5 + 0.5 * s.life));
        if (rho <= 0) continue;
        const QColor c = colourOf(1, 0.85 + 0.1 * s.life, 0.3 + 0.4 * s.life, unitClamp(s.life));
        QColor glow = c;
        glow.setAlphaF(0.7);
        const QPainterPath dot = circlePath(0, 0, rho);
        p.save();
        p.translate(s.x, s.y);
        glowUnder(p, QStringLiteral("mote%1").arg(rho, 0, 'f', 1), dot, 4, glow);
        p.fillPath(dot, c);
        p.restore();
    }
    p.save();
    // The centre sinks by the same 0.3 that the next line takes off the height, so the body stays
    // on its surface. With R 20 the centre goes from 20 to 14 units away while the half-height
    // also becomes 14.
    p.translate(x, y + (1 - 0.3 * a) * sg * R);
    p.scale(1 + 0.2 * a, 1 - 0.3 * a);
    const QPainterPath body = circlePath(0, 0, R);
    p.fillPath(body, colourOf(0.97 + 0.03 * a, 0.66 + 0.24 * a, 0.3 + 0.2 * a, 1));
    strokeWith(p, body, colourOf(0.55, 0.35, 0.05, 1), 1.5);
    QPainterPath eyes(QPointF(-0.4 * R, 0.2 * sg * R));
    eyes.lineTo(-0.15 * R, 0.2 * sg * R);
    eyes.moveTo(0.15 * R, 0.2 * sg * R);
    eyes.lineTo(0.4 * R, 0.2 * sg * R);
    strokeWith(p, eyes, Qt::black, 1.2, Qt::RoundCap);
    QPainterPath smile(QPointF(-0.22 * R, -0.15 * sg * R));
    smile.quadTo(QPointF(0, -0.32 * sg * R), QPointF(0.22 * R, -0.15 * sg * R));
    strokeWith(p, smile, Qt::black, 1.4, Qt::RoundCap);
    if (a > 0.5) {
        const QColor dotColour = colourOf(1, 0.85, 0.2, 2 * (a - 0.5));
        QPainterPath dot;
        dot.addEllipse(QRectF(-2, 0.55 * sg * R, 4, 4));
        glowUnder(p, QStringLiteral("sagedot"), dot, 3, dotColour);
        p.fillPath(dot, dotColour);
    }
    p.restore();
    // Drawn after the restore so the body's squash does not distort the ring.
    if (e > 0.02) drawHaloRing(p, x, y + 2.4 * sg * R + 1.8 * std::sin(1.8 * t), 0.85 * R, e, 8 * e);
    p.restore();
}

// Whether the pet has earned a halo is not checked here; that is up to the caller.
void drawSageHalo(QPainter& p, const Pet& pet, double R, double now) {
    using K = PetState::Kind;
    switch (pet.state.kind()) {
    case K::carried:
    case K::thinking:
    case K::collapsed:
    case K::swinging:
    case K::hiding:
    case K::phoenixAscension:
    // drawSage paints its own halo as it fades in, and a second ring would cover that.
    case K::sageAscension: return;
    default: break;
    }
    const double sg = pet.orientation == Orientation::ceiling ? -1 : 1;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Height, width and bob match drawSage, and 7.6 is its 8 e at 0.95. Change both together, or
    // the halo shifts when the scene ends.
    drawHaloRing(p, pet.x, pet.y + 2.4 * sg * R + 1.8 * std::sin(1.8 * now), 0.85 * R, 0.95, 7.6);
    p.restore();
}

}  // namespace Ascensions
