// Realm 5: a weathered stone block with glowing amber cracks, and its antique props.

#include <cmath>
#include <numbers>

#include "Core/Pet/Pet.h"
#include "UI/Regni/TarbikPro/RealmBodies.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

using namespace RealmPaint;

namespace {

constexpr double kAncientPi = std::numbers::pi;

QColor ancientStone() { return rgba(0.48, 0.45, 0.4, 1); }
QColor ancientOutline() { return rgba(0.25, 0.22, 0.18, 1); }
QColor ancientCrack(double g) { return rgba(1, 0.78 * g, 0.25 * g, 1); }
QColor ancientGold() { return rgba(1, 0.78, 0.2, 1); }
QColor ancientDarkGold() { return rgba(0.75, 0.55, 0.1, 1); }

// The halo set around a rectangle: square halos.
void ancientHaloRect(QPainter& p, const QRectF& r, double G, const QColor& c, const QColor& fill) {
    for (const auto& [s, alpha] : {std::pair{1.4, 0.07}, std::pair{0.9, 0.16}, std::pair{0.45, 0.32}})
        fillRect(p, r.adjusted(-G * s, -G * s, G * s, G * s), scaledAlpha(c, alpha));
    fillRect(p, r, fill);
}

QPainterPath ancientPolyline(std::initializer_list<QPointF> points) {
    QPainterPath path(*points.begin());
    for (auto it = points.begin() + 1; it != points.end(); ++it) path.lineTo(*it);
    return path;
}

QPainterPath ancientRoundedRect(const QRectF& r, double corner) {
    QPainterPath path;
    path.addRoundedRect(r, corner, corner);
    return path;
}

void ancientStoneBody(QPainter& p, double x, double cy, double r, double t) {
    p.save();
    p.translate(x, cy);
    const QPainterPath slab = ancientRoundedRect(QRectF(-0.9 * r, -r, 1.8 * r, 2 * r), 0.3 * r);
    fillPath(p, slab, ancientStone());
    QPainterPath strata;
    for (const double h : {-0.55 * r, 0.0, 0.55 * r}) {
        strata.moveTo(-0.85 * r, h);
        strata.lineTo(0.85 * r, h);
    }
    strokePath(p, strata, rgba(0.3, 0.28, 0.24, 0.6), 1);
    const QColor moss = rgba(0.3, 0.5, 0.2, 0.55);
    fillEllipse(p, QRectF(-0.8 * r, 0.35 * r, 0.55 * r, 0.32 * r), moss);
    fillEllipse(p, QRectF(0.25 * r, -0.85 * r, 0.45 * r, 0.25 * r), moss);
    fillEllipse(p, QRectF(-0.15 * r, 0.7 * r, 0.3 * r, 0.18 * r), moss);
    const QColor crack = ancientCrack(0.7 + 0.3 * std::abs(std::sin(1.4 * t)));
    glowStroke(p, ancientPolyline({{-0.9 * r, -0.1 * r}, {-0.4 * r, 0.15 * r}, {0.1 * r, -0.05 * r}, {0.5 * r, 0.25 * r}, {0.9 * r, 0.1 * r}}),
               2, 6, crack, crack);
    glowStroke(p, ancientPolyline({{-0.3 * r, 0.6 * r}, {-0.1 * r, 0.2 * r}, {0.05 * r, -0.3 * r}, {-0.05 * r, -0.85 * r}}), 1.4, 6,
               crack, crack);
    strokePath(p, slab, ancientOutline(), 2.5);
    p.restore();
}

void ancientColumnWeights(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, x = f.x, u = f.flip;
    const double L = (1 + std::sin(f.phi)) / 2, hy = cy + u * (0.85 * r + 0.7 * r * L);
    const QColor arm = rgba(0.4, 0.37, 0.32, 1);
    strokeLine(p, {x - 0.4 * r, cy + 0.2 * r * u}, {x - r, hy}, arm, 3.5, Qt::RoundCap);
    strokeLine(p, {x + 0.4 * r, cy + 0.2 * r * u}, {x + r, hy}, arm, 3.5, Qt::RoundCap);
    for (const double bx : {x - r, x + r}) {
        const QColor lime = rgba(0.92, 0.9, 0.85, 1);
        const QRectF shaft(bx - 0.275 * r, hy - 0.7 * r, 0.55 * r, 1.4 * r);
        fillRect(p, shaft, lime);
        fillRect(p, QRectF(bx - 0.385 * r, hy + 0.55 * r, 0.77 * r, 0.15 * r), lime);
        fillRect(p, QRectF(bx - 0.385 * r, hy - 0.7 * r, 0.77 * r, 0.15 * r), lime);
        QPainterPath flutes;
        for (const double fx : {bx - 0.165 * r, bx, bx + 0.165 * r}) {
            flutes.moveTo(fx, hy - 0.55 * r);
            flutes.lineTo(fx, hy + 0.55 * r);
        }
        strokePath(p, flutes, rgba(0.65, 0.62, 0.55, 0.7), 0.8);
        QPainterPath outline;
        outline.addRect(shaft);
        strokePath(p, outline, rgba(0.5, 0.47, 0.4, 1), 1.2);
    }
}

void ancientChaliceShape(QPainter& p, double hx, double hy, double tilt, double t, double r, double a) {
    p.translate(hx, hy);
    rotateRad(p, tilt);
    const double g = 0.7 + 0.3 * std::abs(std::sin(2.2 * t));
    const QColor L = rgba(1, 0.85 * g, 0.3 * g, 0.9);
    const QRectF bowl(-0.35 * r, -0.05 * r, 0.7 * r, 0.45 * r);
    haloEllipse(p, bowl, 5 * g, L, ancientGold());
    const double A = 0.025 * r + 0.04 * r * a;
    QPainterPath wine(QPointF(-0.28 * r, 0.05 * r));
    for (int k = 0; k <= 14; ++k) {
        const double s = k / 14.0;
        wine.lineTo(-0.28 * r + 0.56 * r * s, 0.2 * r + A * std::sin(5 * t + 4.5 * s) - 0.0525 * tilt * r * (2 * s - 1));
    }
    wine.lineTo(0.28 * r, 0.05 * r);
    wine.closeSubpath();
    fillPath(p, wine, rgba(0.55, 0.1, 0.15, 0.88));
    strokeLine(p, {-0.18 * r, 0.2 * r + A * std::sin(5 * t + 1.35)}, {0.05 * r, 0.2 * r + A * std::sin(5 * t + 2.7)},
               rgba(0.85, 0.25, 0.3, 0.55), 1, Qt::RoundCap);
    for (int i = 0; i < 4; ++i) {
        const double v = std::fmod(1.4 * t + 0.6 * i, 1.4) / 1.4, d = r * (0.025 + 0.02 * v);
        fillEllipse(p, dotRect(-0.18 * r + 0.12 * r * i + 1.5 * std::sin(2 * t + i), 0.06 * r + (0.14 * r - 1) * v, d, d),
                    rgba(1, 0.85, 0.4, 0.75 * (1 - 2 * std::abs(v - 0.5))));
    }
    fillRect(p, QRectF(-0.06 * r, -0.4 * r, 0.12 * r, 0.4 * r), ancientGold());
    haloEllipse(p, QRectF(-0.12 * r, -0.25 * r, 0.24 * r, 0.1 * r), 4 * g, L, ancientDarkGold());
    fillEllipse(p, QRectF(-0.3 * r, -0.55 * r, 0.6 * r, 0.2 * r), ancientGold());
    for (int i = 0; i < 3; ++i)
        haloEllipse(p, dotRect(-0.2 * r + 0.2 * r * i, 0.05 * r + 1.4, 2.8, 2.8), 3 * g, L, ancientDarkGold());
    strokeEllipse(p, bowl, ancientDarkGold(), 1.2);
}

void ancientChalice(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, x = f.x, face = f.face, u = f.flip, t = f.t;
    const double hx = x + 0.85 * r * face, hy = cy - 0.1 * r * u;
    const double pc = std::fmod(t, 2.0) / 2;
    const double a = pc < 0.7 ? 0.25 * pc / 0.7 : pc < 0.85 ? 0.25 + 0.75 * (pc - 0.7) / 0.15 : 1 - (pc - 0.85) / 0.15;
    const double tilt = -face * (0.3 + 0.35 * a);
    p.save();
    ancientChaliceShape(p, hx, hy, tilt, t, r, a);
    p.restore();
    if (a > 0.4) {
        const double v = (a - 0.4) / 0.6;
        const double lx = -0.32 * r * face, ly = 0.2 * r;
        const QPointF rim(hx + lx * std::cos(tilt) - ly * std::sin(tilt), hy + lx * std::sin(tilt) + ly * std::cos(tilt));
        const QPointF mouth(x + 0.2 * r * face, cy - 0.2 * r * u);
        const QPointF d = (1 - v) * rim + v * mouth - QPointF(0, 0.1 * r * std::sin(kAncientPi * v));
        fillEllipse(p, QRectF(d.x() - 0.035 * r, d.y() - 0.05 * r, 0.07 * r, 0.1 * r), rgba(0.65, 0.12, 0.18, 0.95 * std::sin(kAncientPi * v)));
    }
    const QColor glint = rgba(1, 0.85, 0.35, 0.4 + 0.3 * std::abs(std::sin(2.5 * t)));
    fillEllipse(p, dotRect(hx - 2, hy + 0.55 * r * u, 2.4, 2.4), glint);
    fillEllipse(p, dotRect(hx + 2, hy + (0.55 * r + 3) * u, 2.4, 2.4), glint);
}

void ancientClimbingStones(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, x = f.x, u = f.flip, face = f.face;
    const double sv = std::sin(3.5 * f.t), q1 = (1 - sv) / 2, q2 = (1 + sv) / 2;
    const struct {
        QPointF from, to;
        double q;
    } chains[2] = {
        {{x - 0.55 * r, cy + 0.1 * r * u}, {x + face * r * (1 + 0.18 * q1), cy + 0.3 * r * u - 0.2 * r - 0.5 * r * u * sv}, q1},
        {{x + 0.55 * r, cy + 0.1 * r * u}, {x + face * r * (1 + 0.18 * q2), cy + 0.3 * r * u + 0.2 * r + 0.5 * r * u * sv}, q2},
    };
    for (const auto& chain : chains) {
        for (const double s : {0.0, 0.5, 1.0}) {
            const QPointF c = chain.from + s * (chain.to - chain.from);
            const QRectF stone = dotRect(c.x(), c.y(), 0.22 * r, 0.22 * r);
            fillRect(p, stone, rgba(0.45, 0.42, 0.36, 1));
            QPainterPath outline;
            outline.addRect(stone);
            strokePath(p, outline, ancientOutline(), 1.2);
        }
        strokeLine(p, {chain.to.x() - 0.066 * r, chain.to.y()}, {chain.to.x() + 0.066 * r, chain.to.y()},
                   rgba(1, 0.78, 0.25, 0.55 + 0.45 * chain.q), 1);
    }
}

void ancientStoneRollers(QPainter& p, const Frame& f) {
    const double r = f.r, x = f.x, y = f.y, s = f.face, phi = f.phi;
    const struct {
        double P, O, B, W, H, V, alpha;
    } stones[2] = {{7 * r, 0, 3.0, 0.32, 1.5, 12, 0.88}, {8.5 * r, 4 * r, 3.6, 0.26, 1.15, 10, 0.65}};
    for (const auto& st : stones) {
        const double X = x + s * (st.B * r - std::fmod(st.V * phi + st.O, st.P));
        if (X < x - 4.5 * r || X > x + 4.5 * r) continue;
        const double w = st.W * r, h = st.H * r, al = st.alpha;
        for (int k = 1; k <= 3; ++k)
            fillRect(p, QRectF(X + s * k * 0.18 * r, y, w, h), rgba(0.82, 0.8, 0.74, 0.18 * al * (1 - 0.25 * k)));
        fillRect(p, QRectF(X, y, w, h), rgba(0.82, 0.8, 0.74, al));
        QPainterPath top(QPointF(X, y + h));
        top.lineTo(X + w, y + 0.78 * h);
        top.lineTo(X + w, y + h);
        top.closeSubpath();
        fillPath(p, top, rgba(0.6, 0.57, 0.5, al));
        QPainterPath grooves;
        for (const double gx : {X + 0.25 * w, X + 0.5 * w, X + 0.75 * w}) {
            grooves.moveTo(gx, y);
            grooves.lineTo(gx, y + 0.78 * h);
        }
        strokePath(p, grooves, rgba(0.5, 0.47, 0.4, 0.6 * al), 0.7);
    }
    const double d = std::fmod(0.35 * r * phi, 0.55 * r);
    const QColor road[4] = {rgba(0.55, 0.52, 0.46, 1), rgba(0.48, 0.45, 0.4, 1), rgba(0.6, 0.57, 0.5, 1), rgba(0.52, 0.49, 0.43, 1)};
    for (int k = -4; k <= 4; ++k) {
        const double bx = x + 0.55 * r * k - s * d - 0.275 * r + 1;
        const QRectF brick(bx, y - 0.285 * r, 0.55 * r - 2, 0.3 * r);
        fillRect(p, brick, road[(k + 4) % 4]);
        QPainterPath outline;
        outline.addRect(brick);
        strokePath(p, outline, rgba(0.22, 0.2, 0.16, 0.85), 1.2);
        strokeLine(p, {bx + 2, y + 0.015 * r - 1}, {bx + 0.55 * r - 4, y + 0.015 * r - 1}, rgba(0.78, 0.75, 0.68, 0.55), 0.8);
    }
    for (int k = -2; k <= 2; ++k) {
        const double c = x + 0.55 * r * k - s * d, n = 1 - std::abs(c - x) / (1.5 * r);
        const double I = n >= 0 ? std::abs(std::sin(2 * phi)) * n : 0;
        if (I <= 0.05) continue;
        QPainterPath glyph;
        glyph.addEllipse(QPointF(c, y - 0.135 * r), 0.14 * r, 0.14 * r);
        glyph.moveTo(c - 0.084 * r, y - 0.135 * r);
        glyph.lineTo(c + 0.084 * r, y - 0.135 * r);
        glyph.moveTo(c, y - 0.219 * r);
        glyph.lineTo(c, y - 0.051 * r);
        const QColor rune = rgba(1, 0.78, 0.22, 0.85 * I);
        glowStroke(p, glyph, 1.6, 8 * I + 12, rune, rune);
    }
    for (int k = 0; k < 5; ++k) {
        const double v = std::fmod(1.3 * phi + 0.9 * k, 2.0) / 2, z = r * (0.1 + 0.18 * v);
        const double cx = x - s * (0.6 * r + 1.8 * r * v) + 2.5 * std::sin(phi + k), cyy = y + 0.5 * r * v + 0.8 * k;
        fillEllipse(p, QRectF(cx - z / 2, cyy - z / 2, z, 0.7 * z), rgba(0.78, 0.72, 0.58, 0.55 * (1 - v)));
    }
    const double widths[3] = {1.4, 1.1, 0.8};
    for (int k = 0; k < 3; ++k) {
        const double v = std::fmod(2 * phi + 0.7 * k, 1.5) / 1.5, x0 = x - s * (0.7 * r + 0.8 * r * v), ly = y + 0.15 * r + 0.18 * r * k;
        strokeLine(p, {x0, ly}, {x0 - 0.4 * r * s, ly}, rgba(0.88, 0.82, 0.65, 0.45), widths[k], Qt::RoundCap);
    }
}

void ancientFloatingRunes(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, x = f.x, y = f.y, phi = f.phi, rf = r * f.flip;
    const double pillars[4] = {x - 1.3 * r, x - 1.8 * r, x + 1.3 * r, x + 1.8 * r};
    for (int i = 0; i < 4; ++i) {
        const double px = pillars[i], b = 0.55 + 0.45 * std::abs(std::sin(1.2 * phi + 0.7 * i));
        QPainterPath beam(QPointF(px - 0.06 * r, y));
        beam.lineTo(px + 0.06 * r, y);
        beam.lineTo(px + 0.025 * r, cy + 2.2 * rf);
        beam.lineTo(px - 0.025 * r, cy + 2.2 * rf);
        beam.closeSubpath();
        const QColor c = rgba(1, 0.8, 0.3, 0.32 * b);
        strokePath(p, beam, scaledAlpha(c, 0.12), 32, Qt::RoundCap);
        strokePath(p, beam, scaledAlpha(c, 0.26), 16, Qt::RoundCap);
        fillPath(p, beam, c);
        strokeLine(p, {px, y}, {px, cy + 2.2 * rf}, rgba(1, 0.92, 0.55, 0.55 * b), 1.2);
    }
    QPainterPath ring;
    ring.addEllipse(QPointF(x, cy), 1.55 * r, 1.55 * r);
    glowStroke(p, ring, 1, 10, rgba(1, 0.75, 0.2, 0.6), rgba(1, 0.78, 0.25, 0.35 * (0.7 + 0.3 * std::abs(std::sin(0.9 * phi)))));
    for (int k = 0; k < 8; ++k) {
        const double a = 0.5 * phi + k * kAncientPi / 4, g = 0.6 + 0.4 * std::abs(std::sin(1.4 * phi + 0.8 * k));
        const QColor c = rgba(1, 0.78 * g, 0.22 * g, 0.9);
        const QPointF at(x + 1.55 * r * std::cos(a), cy + 1.55 * r * std::sin(a));
        haloEllipse(p, dotRect(at.x(), at.y(), 0.16 * r, 0.16 * r), 5, c, QColor(0, 0, 0, 0));
        p.save();
        p.translate(at);
        rotateRad(p, a + kAncientPi / 2);
        switch (k % 4) {
        case 0: fillRect(p, QRectF(-0.07 * r, -0.07 * r, 0.14 * r, 0.14 * r), c); break;
        case 1: fillPath(p, ancientPolyline({{0, 0.098 * r}, {-0.084 * r, -0.07 * r}, {0.084 * r, -0.07 * r}}), c); break;
        case 2: fillPath(p, ancientPolyline({{0, 0.098 * r}, {0.077 * r, 0}, {0, -0.098 * r}, {-0.077 * r, 0}}), c); break;
        default: fillEllipse(p, dotRect(0, 0, 0.154 * r, 0.154 * r), c); break;
        }
        p.restore();
    }
    const double g2 = 0.7 + 0.3 * std::abs(std::sin(1.1 * phi));
    const QColor glyphColour = rgba(1, 0.82 * g2, 0.28 * g2, 0.95);
    p.save();
    p.translate(x, cy + 2.05 * rf);
    const double w = 0.55 * r, h = 0.275 * r;
    QPainterPath eye(QPointF(-0.55 * w, 0));
    eye.cubicTo(QPointF(-0.3 * w, 0.7 * h), QPointF(0.3 * w, 0.7 * h), QPointF(0.55 * w, 0));
    eye.moveTo(-0.55 * w, 0);
    eye.cubicTo(QPointF(-0.3 * w, -0.35 * h), QPointF(0.3 * w, -0.35 * h), QPointF(0.55 * w, 0));
    eye.moveTo(0.55 * w, 0);
    eye.lineTo(0.85 * w, -0.15 * h);
    eye.moveTo(0, -0.05 * h);
    eye.cubicTo(QPointF(-0.05 * w, -0.3 * h), QPointF(-0.15 * w, -0.55 * h), QPointF(-0.15 * w, -0.7 * h));
    glowStroke(p, eye, 1.8, 14, glyphColour, glyphColour);
    haloEllipse(p, dotRect(0, 0, 0.2 * w, 0.2 * w), 7, glyphColour, glyphColour);
    p.restore();
    for (int k = 0; k < 10; ++k) {
        const double v = std::fmod(0.35 * phi + 0.37 * k, 3.0) / 3, th = 0.15 * phi + 0.629 * k;
        const double rho = r * (0.8 + 0.5 * std::sin(1.7 * k)), z = r * (0.05 + 0.04 * v);
        const QColor c = rgba(1, 0.86, 0.4, 0.85 * std::sin(kAncientPi * v));
        haloEllipse(p, dotRect(x + rho * std::cos(th) + 6 * std::sin(0.7 * phi + k), cy + 0.4 * rho * std::sin(th) + 0.9 * rf * v, z, z), 3,
                    c, c);
    }
}

void ancientRelaxing(QPainter& p, const Frame& f) {
    const double r = f.r, x = f.x, y = f.y, t = f.t;
    for (const QRectF& pebble : {QRectF(x - 1.775 * r, y, 0.35 * r, 0.21 * r), QRectF(x - 0.84 * r, y - 1, 0.28 * r, 0.168 * r),
                                 QRectF(x + 1.24 * r, y, 0.32 * r, 0.192 * r)}) {
        fillEllipse(p, pebble, rgba(0.55, 0.52, 0.46, 1));
        strokeEllipse(p, pebble, rgba(0.3, 0.27, 0.22, 1), 1.2);
    }
    fillRect(p, QRectF(x - 2 * r, y, 0.35 * r, 1.3 * r), rgba(0.88, 0.86, 0.8, 1));
    fillPath(p, ancientPolyline({{x - 2 * r, y + 1.3 * r}, {x - 1.65 * r, y + 1.105 * r}, {x - 1.65 * r, y + 1.3 * r}}), rgba(0.65, 0.62, 0.55, 1));
    QPainterPath flutes;
    for (const double fx : {x - 2 * r + 0.0875 * r, x - 2 * r + 0.175 * r, x - 2 * r + 0.2625 * r}) {
        flutes.moveTo(fx, y);
        flutes.lineTo(fx, y + 1.105 * r);
    }
    strokePath(p, flutes, rgba(0.55, 0.52, 0.45, 0.7), 0.8);
    const QPainterPath slab = ancientRoundedRect(QRectF(x - 1.1 * r, y + 3, 2.2 * r, 0.75 * r), 0.25 * r);
    fillPath(p, slab, ancientStone());
    const QColor crack = ancientCrack(0.7 + 0.3 * std::abs(std::sin(1.3 * t)));
    glowStroke(p,
               ancientPolyline({{x - 0.88 * r, y + 3 + 0.375 * r}, {x - 0.33 * r, y + 3 + 0.525 * r}, {x + 0.22 * r, y + 3 + 0.3 * r},
                                {x + 0.77 * r, y + 3 + 0.4875 * r}}),
               1.8, 6, crack, crack);
    strokePath(p, slab, ancientOutline(), 2);
    const QColor closed = rgba(0.85, 0.65, 0.2, 0.85);
    strokeLine(p, {x - 0.4 * r, y + 0.5625 * r}, {x - 0.22 * r, y + 0.5625 * r}, closed, 2);
    strokeLine(p, {x + 0.22 * r, y + 0.5625 * r}, {x + 0.4 * r, y + 0.5625 * r}, closed, 2);
    for (int k = 0; k < 3; ++k) {
        const double v = std::fmod(0.4 * t + 1.1 * k, 3.0) / 3;
        const QPointF at(x + 0.5 * r * (k - 1) + 4 * std::sin(t + k), y + 1.15 * r + 1.6 * r * v);
        const QColor c = rgba(1, 0.72, 0.2, 0.9 * (1 - v));
        p.save();
        haloEllipse(p, dotRect(at.x(), at.y(), 0.16 * r, 0.16 * r), 4, c, QColor(0, 0, 0, 0));
        p.translate(at);
        rotateRad(p, 0.5 * t + k);
        fillRect(p, QRectF(-0.07 * r, -0.07 * r, 0.14 * r, 0.14 * r), c);
        const QColor ink = rgba(0.3, 0.15, 0.05, 0.9 * (1 - v));
        strokeLine(p, {-0.049 * r, 0}, {0.049 * r, 0}, ink, 0.8);
        strokeLine(p, {0, -0.049 * r}, {0, 0.049 * r}, ink, 0.8);
        p.restore();
    }
}

}  // namespace

namespace RealmBodies {

void drawAncient(QPainter& p, const Pet& pet, double radius) {
    using K = PetState::Kind;
    drawRealmBody(p, pet, radius, ancientRelaxing, [&](const Frame& f) {
        const auto kind = pet.state.kind();
        auto pose = poseFor(pet, f, {.stretch = 1.15, .sit = 0.8, .sleep = 0.85, .collapsed = 0.65, .yoga = {1, 0.03},
                                     .exercise = {1, 0.04}, .running = {1, 0.05, 2}});
        if (kind == K::drinking) pose.k = 1 + 0.025 * std::sin(3 * f.t);
        const double r = f.r, x = f.x, u = f.flip, t = f.t, cy = f.centerY(pose.k);

        if (kind == K::exercise) ancientColumnWeights(p, f, cy);
        else if (kind == K::running) ancientStoneRollers(p, f);
        else if (kind == K::yoga) ancientFloatingRunes(p, f, cy);

        ancientStoneBody(p, x, cy, r, t);

        const double ey = cy + 0.15 * r * u;
        if (pose.closed) {
            for (const double ex : {x - 0.35 * r, x + 0.35 * r})
                strokeLine(p, {ex - 0.11 * r, ey}, {ex + 0.11 * r, ey}, rgba(0.7, 0.5, 0.15, 0.7), 2);
        } else {
            const QColor E = rgba(1, 0.65, 0.15, 0.6 + 0.4 * std::abs(std::sin(1.6 * t)));
            for (const double ex : {x - 0.35 * r, x + 0.35 * r}) ancientHaloRect(p, QRectF(ex - 0.1 * r, ey - 0.1 * r, 0.2 * r, 0.2 * r), 4, E, E);
            const QColor ink = rgba(0.4, 0.2, 0.05, 0.8);
            for (const double ex : {x - 0.35 * r, x + 0.35 * r}) {
                strokeLine(p, {ex - 0.06 * r, ey}, {ex + 0.06 * r, ey}, ink, 1);
                strokeLine(p, {ex, ey - 0.06 * r}, {ex, ey + 0.06 * r}, ink, 1);
            }
        }
        if (kind == K::exercise) {
            const double my = cy - 0.2 * r * u;
            QPainterPath mouth(QPointF(x - 0.2 * r, my));
            mouth.quadTo(QPointF(x, my - 0.12 * r * u * 0.5), QPointF(x + 0.2 * r, my));
            strokePath(p, mouth, rgba(0.2, 0.18, 0.14, 1), 1.8);
        }
        if (kind == K::drinking) ancientChalice(p, f, cy);
        else if (kind == K::climb) ancientClimbingStones(p, f, cy);
    });
}

}  // namespace RealmBodies
