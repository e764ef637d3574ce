// Realm 3: a faceted ice-blue gem on diamond feet, and its crystal props.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "Core/Pet/Pet.h"
#include "UI/Regni/TarbikPro/RealmBodies.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

using namespace RealmPaint;

namespace {

constexpr double kCrystalPi = std::numbers::pi;

double crystalFract(double v) {
    return std::fmod(v, 1.0);
}

QPainterPath diamond(double px, double py, double a, double b) {
    QPainterPath d(QPointF(px, py + b));
    d.lineTo(px + a, py);
    d.lineTo(px, py - b);
    d.lineTo(px - a, py);
    d.closeSubpath();
    return d;
}

QPainterPath triangle(QPointF a, QPointF b, QPointF c) {
    QPainterPath t(a);
    t.lineTo(b);
    t.lineTo(c);
    t.closeSubpath();
    return t;
}

QColor crystalOutline() {
    return rgba(0.35, 0.6, 0.85, 1);
}
QColor crystalInk() {
    return rgba(0.15, 0.35, 0.6, 1);
}

void crystalHalo(QPainter& p, const QRectF& r, double G, const QColor& c) {
    for (const auto& [s, alpha] : {std::pair{1.4, 0.07}, std::pair{0.9, 0.16}, std::pair{0.45, 0.32}})
        fillEllipse(p, r.adjusted(-G * s, -G * s, G * s, G * s), scaledAlpha(c, alpha));
}

void crystalFeet(QPainter& p, const Pet& pet, const Frame& f) {
    const double r = f.r;
    double liftL, liftR, shiftL = 0, shiftR = 0;
    if (pet.state.is(PetState::Kind::walk)) {
        const double sw = std::sin(f.walkPhase), cw = std::cos(f.walkPhase);
        liftL = 0.18 * r * std::max(sw, 0.0);
        liftR = 0.18 * r * std::max(-sw, 0.0);
        shiftL = 0.1 * r * cw;
        shiftR = -0.1 * r * cw;
    } else if (pet.state.is(PetState::Kind::exercise)) {
        liftL = liftR = 0.04 * r * std::abs(std::sin(f.phi));
    } else {
        liftL = liftR = 0.02 * r * std::abs(std::sin(1.2 * f.t));
    }
    for (const auto& [side, lift, shift] :
         {std::tuple{-1.0, liftL, shiftL}, std::tuple{1.0, liftR, shiftR}}) {
        const double cx = f.x + side * 0.4 * r + shift, cy = f.y + f.flip * (0.14 * r + lift);
        const double a = 0.175 * r, b = 0.14 * r * f.flip;
        const QPainterPath foot = diamond(cx, cy, a, b);
        fillPath(p, foot, rgba(0.75, 0.92, 1, 0.95));
        fillPath(p, triangle({cx, cy + b}, {cx - a, cy}, {cx, cy}), rgba(1, 1, 1, 0.55));
        strokePath(p, foot, crystalOutline(), 1.4);
    }
}

void crystalRunningAura(QPainter& p, const Frame& f) {
    const double r = f.r, x = f.x, y = f.y, rf = r * f.flip, c = y + rf, t = f.t, phi = f.phi;
    strokeLine(p, {x, y + 3.6 * rf}, {x, c + 1.05 * rf}, rgba(0.75, 0.92, 1, 0.85), 1.8, Qt::RoundCap);
    for (int k = 0; k < 5; ++k)
        fillPath(p, diamond(x, c + 1.1 * rf + 0.3 * r * f.flip * k, 2.5, 3),
                 hsba(crystalFract(0.4 * t + 0.15 * k), 0.4, 1, 0.85));
    fillEllipse(p, QRectF(x - 4, y + 3.6 * rf - 4, 8, 8), rgba(1, 1, 1, 0.9));
    for (int j = 0; j < 4; ++j) {
        p.save();
        p.translate(x, c);
        rotateRad(p, 2.5 * phi - 0.18 * j);
        strokePath(p, diamond(0, 0, r, r), hsba(crystalFract(0.5 * t + 0.15 * j), 0.55, 1, 0.35 - 0.08 * j),
                   2);
        p.restore();
    }
    p.save();
    p.translate(x, c);
    rotateRad(p, 2.5 * phi);
    for (int k = 0; k < 8; ++k) {
        const double a = k * kCrystalPi / 4;
        strokeLine(p, {1.15 * r * std::cos(a), 1.15 * r * std::sin(a)},
                   {1.55 * r * std::cos(a), 1.55 * r * std::sin(a)},
                   hsba(crystalFract(0.6 * t + 0.12 * k), 0.6, 1, 0.75), 1.6);
    }
    p.restore();
    for (int m = 0; m < 6; ++m) {
        const double a = 2.5 * phi + m * kCrystalPi / 3;
        fillPath(p, diamond(x + 1.35 * r * std::cos(a), c + 1.35 * r * std::sin(a), 2.8, 3.5),
                 hsba(crystalFract(0.35 * t + 0.16 * m), 0.5, 1, 0.9));
    }
}

void crystalGeodes(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, x = f.x, u = f.flip, t = f.t;
    const double L = (1 + std::sin(f.phi)) / 2;
    for (int i = 0; i < 5; ++i) {
        const double q = crystalFract(1.4 * t + 0.37 * i);
        fillPath(p, diamond(x + 0.6 * r * std::sin(0.5 * t + 1.9 * i), cy + r * u * (0.5 - 1.3 * q), 2, 3),
                 hsba(crystalFract(0.3 * t + 0.2 * i), 0.35, 1, 0.85 * (1 - q)));
    }
    const double hy = cy + r * u * (0.5 + 0.85 * L);
    for (const double s : {-1.0, 1.0})
        strokeLine(p, {x + s * 0.42 * r, cy + 0.1 * r * u}, {x + s * 1.05 * r, hy}, rgba(0.7, 0.88, 1, 0.95),
                   3.2, Qt::RoundCap);
    static const double rainbow[7] = {0, 0.08, 0.16, 0.33, 0.55, 0.7, 0.83};
    for (const double s : {-1.0, 1.0}) {
        const double gx = x + s * 1.05 * r, gc = hy + 0.56 * r * u, b = 0.7 * r * u;
        const QPainterPath geode = diamond(gx, gc, 0.35 * r, b);
        fillPath(p, geode, rgba(0.78, 0.92, 1, 0.85));
        fillPath(p, triangle({gx, gc + b}, {gx - 0.35 * r, gc}, {gx, gc - b}), rgba(1, 1, 1, 0.45));
        strokeLine(p, {gx, gc + b}, {gx, gc - b}, rgba(1, 1, 1, 0.7), 1.2);
        strokePath(p, geode, crystalOutline(), 2);
        if (L > 0.4) {
            const double a = std::min((L - 0.4) / 0.4, 1.0) * 0.85;
            for (int k = 0; k < 7; ++k) {
                const double rho = 0.98 * r + 2.2 * k;
                QPainterPath arc;
                for (int j = 0; j <= 18; ++j) {
                    const double th = kCrystalPi * (1 - j / 18.0);
                    const QPointF pt(gx + rho * std::cos(th),
                                     gc + 0.91 * r * u + (u > 0 ? 1 : -1) * 0.55 * rho * std::sin(th));
                    if (j == 0)
                        arc.moveTo(pt);
                    else
                        arc.lineTo(pt);
                }
                strokePath(p, arc, hsba(rainbow[k], 0.85, 1, a), 2);
            }
        }
        const double o = s < 0 ? 0 : 0.25;
        for (int k = 0; k < 3; ++k) {
            const double q = crystalFract(1.1 * t + 0.45 * k + o);
            fillPath(
                p, diamond(gx + 0.28 * r * std::sin(2.1 * k), gc - 0.63 * r * u - 0.9 * q * r * u, 2.5, 3.5),
                hsba(crystalFract(0.4 * t + 0.3 * k), 0.5, 1, 0.95 * (1 - q)));
        }
    }
}

void crystalYogaShards(QPainter& p, const Frame& f, double cy) {
    const QColor colors[4] = {rgba(0, 1, 1, 0.85), rgba(0.7, 0.85, 1, 0.85), rgba(0.85, 0.75, 1, 0.85),
                              rgba(1, 1, 1, 0.9)};
    for (int i = 0; i < 4; ++i) {
        const double a = 0.5 * f.phi + i * kCrystalPi / 2;
        p.save();
        p.translate(f.x + 1.55 * f.r * std::cos(a), cy + 0.55 * 1.55 * f.r * std::sin(a));
        rotateRad(p, a);
        const QPainterPath shard = diamond(0, 0, 0.12 * f.r, 0.22 * f.r);
        fillPath(p, shard, colors[i]);
        strokePath(p, shard, rgba(1, 1, 1, 0.7), 1);
        p.restore();
    }
}

void crystalGoblet(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, u = f.flip, t = f.t, face = f.face;
    const double gx = f.x + 0.95 * r * face, gy = cy - 0.05 * r * u;
    p.save();
    p.translate(gx, gy);
    rotateRad(p, face * 0.18 * std::sin(1.3 * t));
    strokeLine(p, {0, -0.35 * r * u}, {0, 0.05 * r * u}, rgba(0.85, 0.7, 0.25, 1), 2.5);
    fillEllipse(p, QRectF(-0.22 * r, -0.4 * r * u, 0.44 * r, 0.1 * r), rgba(0.85, 0.7, 0.25, 1));
    QPainterPath cup(QPointF(-0.3 * r, 0.35 * r * u));
    cup.lineTo(0.3 * r, 0.35 * r * u);
    cup.lineTo(0.18 * r, 0.05 * r * u);
    cup.lineTo(-0.18 * r, 0.05 * r * u);
    cup.closeSubpath();
    fillPath(p, cup, rgba(0.85, 0.72, 0.3, 1));
    strokePath(p, cup, rgba(0.55, 0.4, 0.1, 1), 1.5);
    p.save();
    p.setClipPath(cup, Qt::IntersectClip);
    const double ly = 0.25 * r * u;
    fillRect(
        p,
        QRectF(QPointF(-0.32 * r, std::min(0.05 * r * u, ly)), QPointF(0.32 * r, std::max(0.05 * r * u, ly))),
        rgba(0.4, 0.75, 1, 0.85));
    QPainterPath surface, liquid(QPointF(-0.32 * r, 0.05 * r * u));
    for (int k = 0; k < 15; ++k) {
        const double sk = k / 14.0;
        const QPointF pt(-0.32 * r + 0.64 * r * sk,
                         ly + 0.04 * r * u * std::sin(4 * t + 3 * kCrystalPi * sk) +
                             0.025 * r * u * std::sin(2.3 * t + 1.5 * kCrystalPi * sk));
        liquid.lineTo(pt);
        if (k == 0)
            surface.moveTo(pt);
        else
            surface.lineTo(pt);
    }
    liquid.lineTo(0.32 * r, 0.05 * r * u);
    liquid.closeSubpath();
    fillPath(p, liquid, rgba(0.45, 0.8, 1, 0.95));
    strokePath(p, surface, rgba(1, 1, 1, 0.6), 1);
    for (int i = 0; i < 4; ++i) {
        const double q = crystalFract(0.9 * t + 0.27 * i);
        const double bx = 0.18 * r * std::sin(1.7 * i) + 0.02 * r * std::sin(3 * t + i),
                     by = 0.05 * r * u + 0.2 * r * u * q;
        const double d = i % 2 == 0 ? 2 : 3.2, b = 0.85 * (1 - 0.5 * q);
        fillEllipse(p, dotRect(bx, by, d, d), rgba(1, 1, 1, b));
        fillEllipse(p, QRectF(bx - 0.25 * d, by + d / 6, d / 2.5, d / 2.5),
                    rgba(1, 1, 1, std::min(b + 0.15, 1.0)));
    }
    p.restore();
    const QColor jewels[3] = {NS::systemRed(), NS::systemGreen(), NS::systemPurple()};
    for (int i = 0; i < 3; ++i) {
        const double sv = std::sin(2.2 * t + 1.3 * i), aj = 0.7 + 0.3 * std::abs(sv);
        const double jx = -0.18 * r + 0.18 * r * i, jy = 0.18 * r * u - 0.05 * r;
        const QRectF jewel(jx - 0.05 * r, jy, 0.1 * r, 0.1 * r);
        crystalHalo(p, jewel, 2 + 6 * std::abs(sv), jewels[i]);
        fillEllipse(p, jewel, NS::withAlpha(jewels[i], aj));
        fillEllipse(p, QRectF(jx - 0.015 * r, 0.18 * r * u + 0.005 * r, 0.03 * r, 0.03 * r),
                    rgba(1, 1, 1, aj));
    }
    p.restore();
    for (int k = 0; k < 3; ++k) {
        const double pp = crystalFract(1.6 * t + 0.4 * k);
        const QPointF from(gx, gy + 0.35 * r * u), to(f.x + 0.15 * r * face, gy);
        const QPointF at = from + (to - from) * pp;
        fillPath(p, diamond(at.x(), at.y(), 1.8, 2.5),
                 hsba(crystalFract(0.4 * t + 0.25 * k), 0.4, 1, 0.95 * (1 - 0.5 * pp)));
    }
}

void crystalChains(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, u = f.flip, t = f.t, fr = r * f.face;
    const double x0 = f.x + 0.25 * fr, x1 = f.x + 1.15 * fr;
    const QColor beads[3] = {rgba(1, 1, 1, 0.92), rgba(0.78, 0.92, 1, 0.92), rgba(1, 0.85, 0.95, 0.92)};
    for (int i = 0; i < 3; ++i) {
        const double yA = cy + r * u * (0.55 - 0.55 * i), yB = cy + r * u * (0.4 - 0.4 * i);
        const double o = i == 1 ? kCrystalPi : 0, sv = std::sin(3 * t + o), kx = 1 + 0.22 * sv;
        const QPointF P0(x0, yA);
        const QPointF E(x0 + 0.9 * fr * kx, yA + (yB - yA) * kx + 0.22 * r * u * sv);
        const QPointF C((x0 + x1) / 2 + fr * (0.12 + 0.1 * sv), (yA + yB) / 2 + 0.57 * r * u * sv);
        QPointF prev = P0, last;
        for (int j = 1; j <= 6; ++j) {
            const double tau = j / 6.0, m = 1 - tau;
            const QPointF B = m * m * P0 + 2 * m * tau * C + tau * tau * E;
            const QPointF d = 2 * m * (C - P0) + 2 * tau * (E - C);
            const double len = std::max(std::hypot(d.x(), d.y()), 0.0001);
            const double wob = 0.05 * r * std::sin(3 * t + o + 2.2 * kCrystalPi * tau);
            const QPointF bead = B + QPointF(-d.y(), d.x()) / len * wob;
            strokeLine(p, prev, bead, rgba(0.8, 0.93, 1, 0.55), 1);
            p.save();
            p.translate(bead);
            rotateRad(p, std::atan2(d.y(), d.x()) + 0.35 * std::sin(2.6 * t + 0.7 * j + o));
            const double z = j == 6 ? 1.6 : 1, bl = 0.144 * r * z, bh = 0.08 * r * z;
            if (j == 6) crystalHalo(p, dotRect(0, 0, bl, bl), 6, rgba(0.7, 0.95, 1, 0.85));
            const QPainterPath gem = diamond(0, 0, bl / 2, bh / 2);
            fillPath(p, gem, beads[(i + j) % 3]);
            fillPath(p, triangle({bl / 2, 0}, {0, bh / 2}, {-bl / 2, 0}), rgba(1, 1, 1, 0.55));
            strokePath(p, gem, rgba(0.4, 0.62, 0.85, 0.95), 1.4);
            p.restore();
            prev = last = bead;
        }
        const double b = 0.4 + 0.6 * std::abs(std::sin(4 * t + o));
        fillEllipse(p, dotRect(last.x(), last.y(), 2 * (2 * b + 3.5), 2 * (2 * b + 3.5)),
                    hsba(crystalFract(0.5 * t + 0.33 * i), 0.45, 1, b));
        fillEllipse(p, dotRect(last.x(), last.y(), 3, 3), rgba(1, 1, 1, 0.95));
        for (int n = 0; n < 4; ++n) {
            const double a = 0.8 * t + n * kCrystalPi / 2;
            strokeLine(p, last + QPointF(2 * std::cos(a), 2 * std::sin(a)),
                       last + QPointF((3 * b + 4) * std::cos(a), (3 * b + 4) * std::sin(a)),
                       rgba(1, 1, 1, 0.7 * b), 0.8);
        }
    }
}

void crystalRelaxing(QPainter& p, const Frame& f) {
    const double r = f.r, x = f.x, y = f.y, t = f.t;
    for (int i = 0; i < 10; ++i) {
        const double xi = x - 1.6 * r + 0.36 * r * i, hi = 4 + 2 * std::sin(1.3 * i);
        fillPath(p, triangle({xi, y - 2 + hi + 3}, {xi + 2.5, y - 2}, {xi - 2.5, y - 2}),
                 hsba(crystalFract(0.15 * t + 0.1 * i), 0.35,
                      0.7 + 0.3 * std::abs(std::sin(1.2 * t + 0.5 * i)), 0.85));
    }
    const double g = 0.9 + 0.1 * std::sin(1.5 * t);
    const QPainterPath gem = diamond(x, y + 2 + 0.35 * r, 1.1 * r, 0.35 * r);
    fillPath(p, gem, rgba(0.75 * g, 0.92 * g, g, 0.95));
    strokeLine(p, {x - 1.1 * r, y + 0.35 * r + 2}, {x + 1.1 * r, y + 0.35 * r + 2}, rgba(1, 1, 1, 0.6), 1.2);
    strokePath(p, gem, crystalOutline(), 2);
    strokeLine(p, {x - 0.4 * r, y + 0.455 * r}, {x - 0.2 * r, y + 0.455 * r}, crystalInk(), 2);
    strokeLine(p, {x + 0.2 * r, y + 0.455 * r}, {x + 0.4 * r, y + 0.455 * r}, crystalInk(), 2);
    fillEllipse(p, QRectF(x - 1.21 * r, y + 0.7 * r + 4, 2.42 * r, 0.35 * r),
                hsba(crystalFract(0.2 * t), 0.5, 1, 0.25));
    const double v = std::fmod(0.5 * t, 3.0) / 3;
    for (int k = 0; k < 3; ++k)
        fillPath(p, diamond(x + 0.3 * r * (k - 1) + 3 * std::sin(t + k), y + r + 0.55 * r * k + r * v, 3, 4),
                 hsba(crystalFract(0.3 * t + 0.33 * k), 0.4, 1, 0.85 - 0.5 * v));
}

}  // namespace

namespace RealmBodies {

void drawCrystal(QPainter& p, const Pet& pet, double radius) {
    using K = PetState::Kind;
    drawRealmBody(p, pet, radius, crystalRelaxing, [&](const Frame& f) {
        const auto kind = pet.state.kind();
        const bool idle = pet.state.isIdle();
        const double pl = std::max(std::sin(f.phi), 0.0);
        [[maybe_unused]] auto [k, closed, ordinary] = poseFor(pet, f,
                                                              {.stretch = 1.18,
                                                               .sit = 0.75,
                                                               .sleep = 0.92,
                                                               .collapsed = 0.65,
                                                               .yoga = {1, 0.03},
                                                               .running = {1, 0.05, 2}});
        double m = 0, sx = 1, sy = 1;
        bool feet = idle || kind == K::walk;
        if (kind == K::exercise) {
            k = (1 + 0.04 * std::sin(f.phi)) * (1 - 0.1 * pl);
            m = 0.5;
            sx = 1 + 0.08 * pl;
            sy = 1 - 0.1 * pl;
            feet = true;
        }
        const double r = f.r, x = f.x, u = f.flip, t = f.t, cy = f.centerY(k);

        if (kind == K::running)
            crystalRunningAura(p, f);
        else if (kind == K::exercise)
            crystalGeodes(p, f, cy);
        else if (kind == K::yoga)
            crystalYogaShards(p, f, cy);
        if (feet) crystalFeet(p, pet, f);

        p.save();
        p.translate(x, cy);
        if (kind == K::running) rotateRad(p, 2 * f.phi);
        p.scale(sx, sy);
        const double g = 0.85 + 0.15 * std::abs(std::sin(1.5 * t));
        fillPath(p, diamond(0, 0, r, r), rgba(0.75 * g, 0.92 * g, g, 0.95));
        fillPath(p, triangle({0, r}, {-r, 0}, {0, 0}), rgba(1, 1, 1, 0.55));
        fillPath(p, triangle({0, -r}, {r, 0}, {0, 0}), rgba(0.4, 0.65, 0.85, 0.45));
        strokeLine(p, {-r, 0}, {r, 0}, rgba(1, 1, 1, 0.6), 1.2);
        strokeLine(p, {0, -r}, {0, r}, rgba(1, 1, 1, 0.6), 1.2);
        fillEllipse(p, QRectF(-0.35 * r, 0.1 * r, 0.35 * r, 0.35 * r),
                    hsba(crystalFract(0.4 * t), 0.55, 1, 0.35 * std::abs(std::sin(1.2 * t))));
        fillEllipse(p, QRectF(-0.28 * r, 0.32 * r, 0.13 * r, 0.13 * r), rgba(1, 1, 1, 0.9));
        p.restore();

        if (kind != K::running) {
            const double e = 0.28 * r * sx, ey = cy + 0.05 * r * u * sy;
            for (const double s : {-1.0, 1.0}) {
                const double ex = x + s * e;
                if (closed)
                    strokeLine(p, {ex - 0.08 * r, ey}, {ex + 0.08 * r, ey}, NS::black(), 2);
                else
                    fillEllipse(p, QRectF(ex - 0.08 * r, ey - 0.08 * r, 0.16 * r, 0.16 * r), NS::black());
            }
            if (m != 0) {
                const double my = cy - 0.15 * r * u;
                QPainterPath smile(QPointF(x - 0.2 * r, my));
                smile.quadTo(QPointF(x, my - 0.12 * r * u * m), QPointF(x + 0.2 * r, my));
                strokePath(p, smile, crystalInk(), 1.8);
            }
            if (kind == K::drinking)
                crystalGoblet(p, f, cy);
            else if (kind == K::climb)
                crystalChains(p, f, cy);
        }
    });
}

}  // namespace RealmBodies
