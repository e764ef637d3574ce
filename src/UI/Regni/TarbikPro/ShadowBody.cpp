// Realm 8: a translucent ghost with a swaying hem and glowing green eyes, and its eerie props.

#include <cmath>
#include <numbers>

#include <QLinearGradient>

#include "Core/Pet/Pet.h"
#include "UI/PetView/GlyphCache.h"
#include "UI/PetView/StampCache.h"
#include "UI/Regni/TarbikPro/RealmBodies.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

using namespace RealmPaint;

namespace {

constexpr double kShadowPi = std::numbers::pi;

QRectF shadowOval(double cx, double cy, double w, double h) {
    return {cx - w / 2, cy - h / 2, w, h};
}

// The first two strokes of a glow stroke; the crisp stroke follows at each use.
void shadowGlow(QPainter& p, const QPainterPath& path, const QColor& c, double G, double base) {
    strokePath(p, path, scaledAlpha(c, 0.12), base + 2 * G, Qt::RoundCap);
    strokePath(p, path, scaledAlpha(c, 0.26), base + G, Qt::RoundCap);
}

void shadowHalo(QPainter& p, const QRectF& r, double G, const QColor& c) {
    for (const auto& [s, alpha] : {std::pair{1.4, 0.07}, std::pair{0.9, 0.16}, std::pair{0.45, 0.32}})
        fillEllipse(p, r.adjusted(-G * s, -G * s, G * s, G * s), scaledAlpha(c, alpha));
}

void shadowGradientFill(QPainter& p, const QPainterPath& clip, QPointF from, QPointF to,
                        std::initializer_list<std::pair<double, QColor>> stops) {
    QLinearGradient g(from, to);
    for (const auto& [at, c] : stops) g.setColorAt(at, c);
    p.fillPath(clip, QBrush(g));
}

// The ghost's outline around its centre; S and W sway the hem and the crown.
QPainterPath shadowGhost(double r, double u, double S, double W) {
    QPainterPath ghost(QPointF(-0.55 * r, -0.95 * u * r + S));
    ghost.cubicTo(QPointF(-0.85 * r, -0.5 * u * r + W), QPointF(-1.05 * r, -0.1 * u * r),
                  QPointF(-r, 0.15 * u * r));
    ghost.quadTo(QPointF(-1.15 * r, 0.65 * u * r), QPointF(-0.6 * r, 0.95 * u * r));
    ghost.quadTo(QPointF(0, 1.35 * u * r), QPointF(0.6 * r, 0.95 * u * r));
    ghost.quadTo(QPointF(1.15 * r, 0.65 * u * r), QPointF(r, 0.15 * u * r));
    ghost.cubicTo(QPointF(1.05 * r, -0.1 * u * r), QPointF(0.85 * r, -0.5 * u * r + S),
                  QPointF(0.55 * r, -0.95 * u * r + W));
    ghost.quadTo(QPointF(0.35 * r, -1.1 * u * r), QPointF(0.18 * r, -0.75 * u * r + S));
    ghost.quadTo(QPointF(0, -0.55 * u * r), QPointF(-0.18 * r, -0.95 * u * r + W));
    ghost.quadTo(QPointF(-0.35 * r, -1.1 * u * r), QPointF(-0.55 * r, -0.95 * u * r + S));
    ghost.closeSubpath();
    return ghost;
}

void shadowGraveyard(QPainter& p, const Frame& f) {
    const double r = f.r, cx = f.x, footY = f.y, W = 3.6 * r, ph = std::fmod(f.phi, 2 * kShadowPi);
    for (int i = 0; i < 3; ++i) {
        const double d = 0.2 * r * std::sin(ph + 0.7 * i), h = 6 - 1.2 * i;
        for (int j = 0; j < 5; ++j)
            fillEllipse(p, QRectF(cx - 1.8 * r + j * W / 5 + d - 0.425 * r, footY + 2 * i - 1, 0.85 * r, h),
                        rgba(0.35, 0.42, 0.38, 0.22 - 0.05 * i));
    }
    for (const auto& [sx, h] : {std::pair{cx - 1.8 * r, 0.55 * r}, std::pair{cx + 1.6 * r, 0.45 * r}}) {
        fillRect(p, QRectF(sx - 0.18 * r, footY + 2, 0.36 * r, h), gray(0.18, 0.45));
        fillEllipse(p, shadowOval(sx, footY + 2 + h, 0.36 * r, 0.36 * r), gray(0.18, 0.45));
        fillRect(p, QRectF(sx - 0.03 * r, footY + 2 + 0.35 * h, 0.06 * r, 0.35 * h), gray(0.08, 0.6));
        fillRect(p, QRectF(sx - 0.1 * r, footY + 2 + 0.55 * h, 0.2 * r, 0.05 * r), gray(0.08, 0.6));
    }
}

void shadowChains(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, cx = f.x, u = f.flip;
    const double lam = (std::sin(f.phi) + 1) / 2, hy = cy + u * (0.85 * r + 0.75 * r * lam);
    strokeLine(p, {cx - 0.4 * r, cy + 0.15 * r * u}, {cx - r, hy}, gray(0.15, 0.75), 3, Qt::RoundCap);
    strokeLine(p, {cx + 0.4 * r, cy + 0.15 * r * u}, {cx + r, hy}, gray(0.15, 0.75), 3, Qt::RoundCap);
    for (const double hx : {cx - r, cx + r}) {
        for (int i = 0; i < 4; ++i) {
            const QRectF link =
                shadowOval(hx, hy - u * (0.08 * r + 0.12 * r * i), i % 2 == 0 ? 0.2 * r : 0.1 * r, 0.16 * r);
            fillEllipse(p, link, gray(0.3, 1));
            strokeEllipse(p, link, gray(0.12, 1), 1);
        }
        const QRectF block(hx - 0.275 * r, hy + 0.48 * r * u - 0.175 * r, 0.55 * r, 0.35 * r);
        fillRect(p, block, gray(0.3, 1));
        QPainterPath outline;
        outline.addRect(block);
        strokePath(p, outline, gray(0.12, 1), 1.2);
        fillRect(p, QRectF(hx - 0.1925 * r, hy + 0.48 * r * u + 0.035 * r, 0.1375 * r, 0.042 * r),
                 gray(0.55, 0.6));
    }
}

void shadowYogaWisps(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, cx = f.x, fl = f.flip, t = f.t, phi = f.phi;
    const double gy = f.y + 0.08 * r * fl;
    QPainterPath circle;
    circle.addEllipse(shadowOval(cx, gy, 3.3 * r, 0.8 * r));
    shadowGlow(p, circle, rgba(0.55, 1.0, 0.45, 0.7), 16, 1.4);
    strokePath(p, circle, rgba(0.45, 0.95, 0.55, 0.55), 1.4);
    for (int i = 0; i < 6; ++i) {
        const double a = 0.25 * phi + i * kShadowPi / 3;
        const double rx = cx + 1.65 * r * std::cos(a), ry = gy + 0.4 * r * std::sin(a);
        const double P = 0.65 + 0.35 * std::sin(2.2 * t + 0.9 * i);
        const QRectF disc = shadowOval(rx, ry, 0.2 * r, 0.2 * r);
        for (const auto& [s, alpha] : {std::pair{1.4, 0.07}, std::pair{0.9, 0.16}, std::pair{0.45, 0.32}})
            fillEllipse(p, disc.adjusted(-4 * s, -4 * s, 4 * s, 4 * s),
                        scaledAlpha(rgba(0.45, 0.9, 0.4, 0.7 * P), alpha));
        const QColor ink = rgba(0.55, 1.0, 0.5, P);
        p.save();
        p.translate(rx, ry);
        if (i % 3 == 0) {
            strokeLine(p, {-0.12 * r, 0}, {0.12 * r, 0}, ink, 1.2, Qt::RoundCap);
            strokeLine(p, {0, -0.12 * r}, {0, 0.12 * r}, ink, 1.2, Qt::RoundCap);
            fillEllipse(p, shadowOval(0, 0, 0.0432 * r, 0.0432 * r), ink);
        } else if (i % 3 == 1) {
            QPainterPath tri(QPointF(0, 0.12 * r));
            tri.lineTo(-0.108 * r, -0.066 * r);
            tri.lineTo(0.108 * r, -0.066 * r);
            tri.closeSubpath();
            strokePath(p, tri, ink, 1.2, Qt::RoundCap);
        } else {
            strokeEllipse(p, shadowOval(0, 0, 0.168 * r, 0.168 * r), ink, 1.2);
            fillEllipse(p, shadowOval(0, 0, 0.036 * r, 0.036 * r), ink);
        }
        p.restore();
    }
    const double b = 0.85 + 0.15 * std::sin(1.6 * t);
    const QRectF outer = shadowOval(cx, cy, 2.4 * r * b, 3.1 * r * b);
    shadowHalo(p, outer, 16, rgba(0.45, 0.95, 0.4, 0.55));
    fillEllipse(p, outer, rgba(0.5, 0.95, 0.45, 0.1));
    const QRectF inner = shadowOval(cx, cy, 1.872 * r * b, 2.418 * r * b);
    shadowHalo(p, inner, 16, rgba(0.45, 0.95, 0.4, 0.55));
    fillEllipse(p, inner, rgba(0.75, 1.0, 0.45, 0.08));
    for (int i = 0; i < 7; ++i) {
        const double wx = cx + 0.32 * r * (i - 3), by = cy + 0.55 * r * fl;
        const double arg = 1.3 * t + 0.7 * i, s = 0.1 * r * std::sin(1.4 * arg);
        const QPointF tip(wx + s, by + fl * r * (0.85 + 0.25 * std::sin(arg)));
        const double my = (by + tip.y()) / 2;
        QPainterPath flame(QPointF(wx - 0.16 * r, by));
        flame.quadTo(QPointF(wx + s / 2 - 0.064 * r, my), tip);
        flame.quadTo(QPointF(wx + s / 2 + 0.064 * r, my), QPointF(wx + 0.16 * r, by));
        flame.closeSubpath();
        shadowGlow(p, flame, rgba(0.5, 0.95, 0.4, 0.7), 18, 0);
        fillPath(p, flame, i % 2 == 0 ? rgba(0.8, 1.0, 0.45, 0.85) : rgba(0.45, 0.95, 0.5, 0.8));
    }
    for (int k = 0; k < 3; ++k) {
        const double a = 0.4 * phi + k * 2 * kShadowPi / 3;
        p.save();
        p.translate(cx + 1.45 * r * std::cos(a), cy + 0.7975 * r * std::sin(a));
        rotateRad(p, a + 0.3 * std::sin(0.8 * t + k));
        for (const auto& [ly, w] : {std::pair{-0.117, 0.16}, std::pair{0.0, 0.08}, std::pair{0.117, 0.16}}) {
            const QRectF bone = shadowOval(0, ly * r, w * r, 0.13 * r);
            fillEllipse(p, bone, gray(0.35, 0.85));
            strokeEllipse(p, bone, gray(0.12, 1), 0.8);
        }
        p.restore();
    }
    for (int i = 0; i < 6; ++i) {
        const double pp = std::fmod(0.35 * t + 0.17 * i, 1.0), a = 0.55 * (1 - pp);
        const double mx = cx + 0.45 * r * (i - 2.5) + 0.1 * r * std::sin(0.7 * t + i) +
                          0.12 * r * pp * std::sin(1.1 * t + 1.3 * i);
        const double my = cy + 0.3 * r * fl + 1.6 * r * fl * pp, d = 0.2 * r * (1 + pp);
        const QColor c = i % 2 == 0 ? rgba(0.55, 0.85, 0.55, a) : rgba(0.5, 0.5, 0.5, 0.85 * a);
        const QRectF mote = shadowOval(mx, my, d, d);
        shadowHalo(p, mote, 5, NS::withAlpha(c, 0.6 * a));
        fillEllipse(p, mote, c);
    }
}

void shadowVial(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, u = f.flip, t = f.t;
    const double vx = f.x + 0.85 * r * f.face, vy = cy - 0.05 * r * u;
    fillRect(p, QRectF(vx - 0.1575 * r, vy + 0.357 * r * u, 0.315 * r, 0.102 * r), gray(0.15, 1));
    QPainterPath glass;
    glass.addRoundedRect(shadowOval(vx, vy, 0.45 * r, 0.85 * r), 0.1125 * r, 0.1125 * r);
    fillPath(p, glass, rgba(0.85, 0.85, 0.85, 0.2));
    const double bottom = vy - 0.425 * r;
    shadowGradientFill(p, glass, QPointF(vx, bottom), QPointF(vx, bottom + 0.4675 * r + 2 * std::sin(3 * t)),
                       {{0, rgba(0.2, 0.55, 0.25, 0.85)}, {1, rgba(0.45, 0.85, 0.4, 0.95)}});
    strokePath(p, glass, gray(0.1, 1), 1.4);
    QPainterPath cracks(QPointF(vx - 0.09 * r, vy + 0.255 * r));
    cracks.lineTo(vx - 0.0225 * r, vy + 0.085 * r);
    cracks.lineTo(vx - 0.0675 * r, vy - 0.0425 * r);
    cracks.lineTo(vx + 0.0225 * r, vy - 0.2125 * r);
    cracks.moveTo(vx + 0.099 * r, vy + 0.0425 * r);
    cracks.lineTo(vx + 0.045 * r, vy - 0.085 * r);
    cracks.lineTo(vx + 0.1125 * r, vy - 0.2125 * r);
    strokePath(p, cracks, gray(0.05, 0.8), 0.9);
    const double fy = vy + u * (0.4675 * r + 4);
    QPainterPath fumes;
    for (int k = 0; k < 3; ++k) {
        const double x0 = vx + (k - 1) * 0.1125 * r;
        fumes.moveTo(x0, fy);
        fumes.quadTo(QPointF(x0 + 4 * std::sin(3 * t + k), fy + 3 * u),
                     QPointF(x0 + 3 * std::sin(2 * t + k), fy + 6 * u));
        fumes.quadTo(QPointF(x0 + 5 * std::sin(1.5 * t + k), fy + 10 * u),
                     QPointF(x0 + 3 * std::sin(2.5 * t + 1 + k), fy + 14 * u));
    }
    strokePath(p, fumes, rgba(0.5, 0.85, 0.4, 0.7), 1.3);
}

void shadowTendrils(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, u = f.flip, t = f.t, face = f.face, cx = f.x;
    const double c = (std::sin(3 * t) + 1) / 2, y0 = cy + 0.25 * r * u;
    for (int k = 0; k < 2; ++k) {
        const double w = k == 0 ? c : 1 - c;
        const QPointF start(cx + (2 * k - 1) * 0.18 * r, y0);
        const QPointF tip(cx + face * r + 0.08 * r * std::sin(1.5 * t + k),
                          cy + 0.3 * r * u + 1.2 * r * u * w);
        const QPointF c1(cx + 0.55 * r * face + 0.15 * r * std::sin(2 * t + k * kShadowPi),
                         (y0 + tip.y()) / 2 + (w - 0.5) * 0.3 * r * u);
        const QPointF c2(tip.x() - 0.2 * r * face, tip.y() - 0.1 * r * u * w);
        QPainterPath tendril(start);
        tendril.cubicTo(c1, c2, tip);
        shadowGlow(p, tendril, rgba(0.4, 0.8, 0.4, 0.55), 12, w + 2.2);
        strokePath(p, tendril, gray(0.2, 0.85), w + 2.2, Qt::RoundCap);
        const double d = 8 * w + 6;
        const QRectF orb = shadowOval(tip.x(), tip.y(), d, d);
        shadowHalo(p, orb, 3 * w + 4, rgba(0.5, 0.95, 0.4, 0.7));
        fillEllipse(p, orb, rgba(0.55, 1.0, 0.45, 0.85));
        if (w > 0.85) {
            const double rr = 1.8 * (4 * w + 3);
            fillEllipse(p, shadowOval(tip.x(), tip.y(), 2 * rr, 2 * rr),
                        rgba(0.65, 1.0, 0.5, 0.55 * (w - 0.85) / 0.15));
        }
    }
    const QPointF tip(cx + 0.75 * r * face + 0.1 * r * std::cos(1.4 * t),
                      cy + r * u * (0.85 + 0.2 * std::sin(2.5 * t)));
    QPainterPath middle(QPointF(cx, cy + 0.1 * r * u));
    middle.cubicTo(QPointF(cx + 0.4 * r * face + 0.2 * r * std::sin(1.8 * t), cy + 0.65 * r * u),
                   QPointF(tip.x() - 0.1 * r * face, tip.y() - 0.08 * r * u), tip);
    shadowGlow(p, middle, rgba(0.4, 0.8, 0.4, 0.4), 8, 1.4);
    strokePath(p, middle, gray(0.2, 0.55), 1.4, Qt::RoundCap);
}

void shadowRelaxing(QPainter& p, const Frame& f) {
    const double r = f.r, x = f.x, y = f.y, t = f.t;
    for (int i = 0; i < 5; ++i)
        fillEllipse(p,
                    shadowOval(x, y + 0.35 * r + 2 * std::sin(1.2 * t + 0.4 * i), 2.6 * r - 0.15 * r * i,
                               1.05 * r - 0.1 * r * i),
                    gray(0.12, 0.18 + 0.08 * i));
    const double a0 = 0.2 * std::sin(0.6 * t);
    for (int k = 0; k < 4; ++k) {
        const double a = a0 + k * kShadowPi / 2;
        fillEllipse(
            p,
            shadowOval(x + 1.17 * r * std::cos(a), y + 0.35 * r + 0.4725 * r * std::sin(a), 0.7 * r, 0.4 * r),
            gray(0.15, 0.35));
    }
    QPainterPath body;
    body.addEllipse(QRectF(x - 0.95 * r, y + 0.2 * r, 1.9 * r, 0.65 * r));
    shadowGradientFill(p, body, QPointF(x, y + 0.85 * r), QPointF(x, y + 0.2 * r),
                       {{0, gray(0.05, 0.88)}, {1, gray(0.2, 0.25)}});
    const double g = 0.7 + 0.3 * std::sin(2 * t), ey = y + 0.575 * r;
    QPainterPath slits(QPointF(x - 0.45 * r, ey));
    slits.lineTo(x - 0.2 * r, ey);
    slits.moveTo(x + 0.2 * r, ey);
    slits.lineTo(x + 0.45 * r, ey);
    shadowGlow(p, slits, rgba(0.55, 0.9, 0.35, 0.55 * g), 10, 2.2);
    strokePath(p, slits, rgba(0.85, 1.0, 0.55, g), 2.2);
    struct Stack {
        double dx, dy;
        int n;
    };
    for (const Stack& s : {Stack{-0.9 * r, 1.3 * r, 3}, Stack{0, 1.55 * r, 2}, Stack{0.85 * r, 1.2 * r, 4}}) {
        p.save();
        p.translate(x + s.dx, y + s.dy + 3 * std::sin(0.9 * t + 0.01 * s.dx));
        rotateRad(p, 0.25 * std::sin(0.5 * t + 0.05 * s.dx));
        for (int k = 0; k < s.n; ++k) {
            const QRectF item =
                shadowOval(0, 0.126 * r * (k - (s.n - 1) / 2.0), k % 2 == 0 ? 0.18 * r : 0.09 * r, 0.14 * r);
            fillEllipse(p, item, gray(0.3, 0.9));
            strokeEllipse(p, item, gray(0.12, 1), 0.8);
        }
        p.restore();
    }
    if (t > 1) {
        static const char* const letters[3] = {"z", "Z", "z"};
        const double q = std::fmod(t, 2.0) / 2;
        const auto& glyph = GlyphCache::glyph(QString::fromLatin1(letters[int(std::floor(t / 2)) % 3]),
                                              GlyphCache::Face::system, std::floor(14 + 4 * q), rgba(0.6, 0.95, 0.4, 1));
        p.save();
        p.setOpacity(p.opacity() * 0.85 * std::max(1 - q, 0.0));
        GlyphCache::drawCentered(p, glyph, x + 0.4 * r + 9 * q + glyph.size.width() / 2,
                                 y + 1.8 * r + 18 * q + glyph.size.height() / 2);
        p.restore();
    }
}

}  // namespace

namespace RealmBodies {

void drawShadow(QPainter& p, const Pet& pet, double radius) {
    using K = PetState::Kind;
    drawRealmBody(p, pet, radius, shadowRelaxing, [&](const Frame& f) {
        const auto kind = pet.state.kind();
        [[maybe_unused]] const auto [k, closed, ordinary] = poseFor(pet, f,
                                                                    {.stretch = 1.55,
                                                                     .sit = 0.85,
                                                                     .sleep = 0.9,
                                                                     .collapsed = 0.7,
                                                                     .yoga = {1.2, 0.03},
                                                                     .exercise = {1.15, 0.05},
                                                                     .running = {1.1, 0.06, 2},
                                                                     .other = 1.15});
        const double r = f.r, x = f.x, u = f.flip, t = f.t, cy = f.centerY(k);

        if (kind == K::running)
            shadowGraveyard(p, f);
        else if (kind == K::exercise)
            shadowChains(p, f, cy);
        else if (kind == K::yoga)
            shadowYogaWisps(p, f, cy);

        p.save();
        p.translate(x, cy);
        const double S = 0.1 * r * std::sin(1.6 * t), W = 0.07 * r * std::cos(2.1 * t);
        const QPainterPath ghost = shadowGhost(r, u, S, W);
        shadowGradientFill(p, ghost, QPointF(0, u * r), QPointF(0, -u * r),
                           {{0, rgba(0.06, 0.06, 0.06, 0.92)},
                            {0.55, rgba(0.1, 0.1, 0.1, 0.7)},
                            {1, rgba(0.15, 0.15, 0.15, 0.08)}});
        // The hem sways a few points inside a glow twenty points wide: the resting ghost's glow,
        // drawn once, stands for every frame's, where stroking it costs more than the rest of the body.
        StampCache::draw(p, QStringLiteral("ghost-glow|%1|%2").arg(r).arg(u), QPointF(0, 0),
                         QRectF(-1.2 * r - 22, -1.4 * r - 22, 2.4 * r + 44, 2.8 * r + 44), [r, u](QPainter& q) {
            q.setRenderHint(QPainter::Antialiasing);
            shadowGlow(q, shadowGhost(r, u, 0, 0), rgba(0, 0, 0, 0.55), 20, 1.2);
        });
        strokePath(p, ghost, rgba(0.08, 0.08, 0.08, 0.6), 1.2);
        p.restore();

        const double ey = cy + 0.45 * r * u;
        if (closed) {
            QPainterPath slits(QPointF(x - 0.42 * r, ey));
            slits.lineTo(x - 0.22 * r, ey);
            slits.moveTo(x + 0.22 * r, ey);
            slits.lineTo(x + 0.42 * r, ey);
            shadowGlow(p, slits, rgba(0.6, 1.0, 0.4, 0.8), 8, 2);
            strokePath(p, slits, rgba(0.85, 1.0, 0.55, 0.6), 2);
        } else {
            for (const double ex : {x - 0.32 * r, x + 0.32 * r}) {
                const QRectF eye = shadowOval(ex, ey, 0.24 * r, 0.24 * r);
                shadowHalo(p, eye, 8, rgba(0.6, 1.0, 0.4, 0.9));
                fillEllipse(p, eye, rgba(0.85, 1.0, 0.55, 0.85 + 0.15 * std::sin(3 * t)));
            }
            for (const double ex : {x - 0.32 * r, x + 0.32 * r})
                fillEllipse(p, shadowOval(ex, ey, 0.1 * r, 0.1 * r), NS::white());
        }
        if (kind == K::drinking)
            shadowVial(p, f, cy);
        else if (kind == K::climb)
            shadowTendrils(p, f, cy);
    });
}

}  // namespace RealmBodies
