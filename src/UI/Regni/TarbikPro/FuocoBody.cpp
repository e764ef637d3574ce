// Realm 10: a living flame with glowing eyes and sparks; an ember on a log while it sleeps.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Core/Pet/Pet.h"
#include "UI/PetView/GlyphCache.h"
#include "UI/Regni/TarbikPro/RealmBodies.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

using namespace RealmPaint;

namespace {

constexpr double kFuocoPi = std::numbers::pi;

double fuocoFrac(double v) { return v - std::trunc(v); }

// The one flame every fire body is made of: base (Fx, Fy), size R, scale k, clock tau, vertical sign u.
void fuocoFlame(QPainter& p, double Fx, double Fy, double R, double k, double tau, double u) {
    const double b = 1 + 0.04 * std::sin(3.5 * tau), W = 1.2 * R * k, H = 2 * R * k * b, sway = 0.06 * R * k * std::sin(5 * tau);
    const double tx = Fx + sway;
    fillEllipse(p, QRectF(Fx - 0.95 * W, Fy + 0.55 * u * H - 0.65 * H, 1.9 * W, 1.3 * H), rgba(1, 0.5, 0.1, 0.18));
    fillEllipse(p, QRectF(Fx - 0.7 * W, Fy + 0.5 * u * H - 0.55 * H, 1.4 * W, 1.1 * H), rgba(1, 0.7, 0.15, 0.2));
    QPainterPath outer(QPointF(Fx - 0.5 * W, Fy));
    outer.cubicTo(QPointF(Fx - 0.55 * W, Fy + 0.55 * u * H), QPointF(tx - 0.1 * W, Fy + 0.9 * u * H), QPointF(tx, Fy + u * H));
    outer.cubicTo(QPointF(tx + 0.1 * W, Fy + 0.9 * u * H), QPointF(Fx + 0.55 * W, Fy + 0.55 * u * H), QPointF(Fx + 0.5 * W, Fy));
    outer.quadTo(QPointF(Fx, Fy - 0.04 * u * H), QPointF(Fx - 0.5 * W, Fy));
    fillPath(p, outer, rgba(1, 0.48, 0.1, 0.95));
    const double W2 = 0.85 * W, H2 = 0.74 * H, tx2 = Fx + 0.7 * sway, b2 = Fy + 0.04 * u * H;
    QPainterPath middle(QPointF(Fx - 0.5 * W2, b2));
    middle.cubicTo(QPointF(Fx - 0.55 * W2, Fy + 0.55 * u * H2), QPointF(tx2 - 0.1 * W2, Fy + 0.92 * u * H2), QPointF(tx2, Fy + u * H2));
    middle.cubicTo(QPointF(tx2 + 0.1 * W2, Fy + 0.92 * u * H2), QPointF(Fx + 0.55 * W2, Fy + 0.55 * u * H2), QPointF(Fx + 0.5 * W2, b2));
    middle.quadTo(QPointF(Fx, Fy), QPointF(Fx - 0.5 * W2, b2));
    fillPath(p, middle, rgba(1, 0.85, 0.2, 0.92));
    const double W3 = 0.45 * W, H3 = 0.42 * H, tx3 = Fx + 0.4 * sway, b3 = Fy + 0.08 * u * H;
    QPainterPath core(QPointF(Fx - 0.5 * W3, b3));
    core.cubicTo(QPointF(Fx - 0.5 * W3, Fy + 0.55 * u * H3), QPointF(tx3 - 0.08 * W3, Fy + 0.92 * u * H3), QPointF(tx3, Fy + u * H3));
    core.cubicTo(QPointF(tx3 + 0.08 * W3, Fy + 0.92 * u * H3), QPointF(Fx + 0.5 * W3, Fy + 0.55 * u * H3), QPointF(Fx + 0.5 * W3, b3));
    core.quadTo(QPointF(Fx, Fy + 0.05 * u * H), QPointF(Fx - 0.5 * W3, b3));
    fillPath(p, core, rgba(1, 0.97, 0.7, 0.95));
    fillEllipse(p, QRectF(Fx - 0.4 * W, Fy - 2, 0.8 * W, 4), rgba(0.55, 0.12, 0.05, 0.85 * k));
    fillEllipse(p, QRectF(Fx - 0.3 * W, Fy + 0.4 * u - 0.9, 0.6 * W, 1.8), rgba(1, 0.55, 0.15, 0.9 * k));
}

void fuocoEyes(QPainter& p, double x, double ey, double R, double t) {
    for (const double cx : {x - 0.3 * R, x + 0.3 * R}) {
        fillEllipse(p, QRectF(cx - 0.12 * R, ey - 0.14 * R, 0.24 * R, 0.28 * R), rgba(0.2, 0.06, 0.04, 1));
        fillEllipse(p, QRectF(cx - 0.07 * R, ey - 0.09 * R, 0.14 * R, 0.18 * R), rgba(1, 0.55, 0.1, 0.7 + 0.3 * std::abs(std::sin(4 * t))));
        fillEllipse(p, QRectF(cx - 0.03 * R, ey - 0.04 * R, 0.05 * R, 0.07 * R), rgba(1, 0.98, 0.85, 0.95));
    }
}

void fuocoClosedEyes(QPainter& p, double x, double ey, double half, double spread) {
    for (const double cx : {x - spread, x + spread}) strokeLine(p, {cx - half, ey}, {cx + half, ey}, rgba(0.18, 0.08, 0.05, 1), 2);
}

void fuocoSpark(QPainter& p, double cx, double cy, double rho, double fade) {
    fillEllipse(p, dotRect(cx, cy, 2.8 * rho, 2.8 * rho), rgba(1, 0.55, 0.1, 0.4 * fade));
    fillEllipse(p, dotRect(cx, cy, 2 * rho, 2 * rho), rgba(1, 0.92, 0.45, fade));
}

void fuocoLavaTrack(QPainter& p, const Frame& f) {
    const double r = f.r, x = f.x, y = f.y, phi = f.phi;
    const double L = 2.8 * r, h = 0.4 * r, left = x - 0.5 * L, bottom = y - 0.6 * h, m = fuocoFrac(phi);
    fillRect(p, QRectF(left, bottom, L, h), rgba(0.18, 0.1, 0.06, 1));
    QPainterPath cracks;
    for (int i = 0; i < 5; ++i) {
        const double px = left + std::fmod(L * (2 * m + i) / 5, L);
        cracks.moveTo(px, bottom + 2);
        cracks.lineTo(px + 6, bottom + h - 2);
    }
    strokePath(p, cracks, rgba(1, 0.45, 0.1, 0.85), 1.2);
    for (int i = 0; i < 4; ++i) {
        const double px = left + std::fmod(L * (1.5 * m + i) * 0.25, L);
        fillEllipse(p, QRectF(px - 4, bottom + 0.4 * h, 8, 0.45 * h), rgba(1, 0.8, 0.2, 0.9));
    }
    for (int i = 0; i < 3; ++i) {
        const double q = std::fmod(0.8 * phi + 0.5 * i, 1.5), px = left + std::fmod(L * m + L * (i + 0.5) / 3, L);
        fillEllipse(p, QRectF(px - 4, bottom + h + 0.5 * r * q - 2, 8, 4), rgba(0.55, 0.4, 0.35, 0.5 * (1 - q / 1.5)));
    }
    for (int i = 0; i < 4; ++i) {
        const double e = std::fmod(0.7 * phi + 0.7 * i, 2.0) / 2;
        const double ex = x - f.face * (0.8 * r + 1.6 * r * e), ey = y + 0.2 * r + 3 * std::sin(2 * phi + i);
        fillEllipse(p, dotRect(ex, ey, 4, 4), rgba(1, 0.5, 0.15, 0.85 * (1 - e)));
        fillEllipse(p, dotRect(ex, ey, 1.6, 1.6), rgba(1, 0.92, 0.45, 1 - e));
    }
}

void fuocoHotRocks(QPainter& p, const Frame& f) {
    const double r = f.r, x = f.x, u = f.flip, phi = f.phi, c = f.y + 0.9 * r * u;
    const double e = (std::sin(phi) + 1) / 2, hy = c + u * (0.85 * r + 0.8 * r * e);
    QPainterPath arms;
    for (const double s : {-1.0, 1.0}) {
        arms.moveTo(x + s * 0.4 * r, c + 0.15 * r * u);
        arms.quadTo(QPointF(x + s * 0.75 * r, c + 0.55 * r * u), QPointF(x + s * 0.95 * r, hy));
    }
    strokePath(p, arms, rgba(1, 0.45, 0.1, 0.9), 3.4, Qt::RoundCap);
    strokePath(p, arms, rgba(1, 0.9, 0.3, 0.85), 1.4, Qt::RoundCap);
    for (const double s : {-1.0, 1.0}) {
        const double hx = x + s * 0.95 * r;
        fillEllipse(p, QRectF(hx - 0.55 * r, hy - 0.42 * r, 1.1 * r, 0.84 * r), rgba(1, 0.55, 0.15, 0.5));
        fillEllipse(p, QRectF(hx - 0.275 * r, hy - 0.21 * r, 0.55 * r, 0.42 * r), rgba(0.32, 0.18, 0.1, 1));
        QPainterPath cracks(QPointF(hx - 0.1925 * r, hy));
        cracks.lineTo(hx + 0.1925 * r, hy);
        cracks.moveTo(hx - 0.055 * r, hy - 0.126 * r);
        cracks.lineTo(hx + 0.0825 * r, hy + 0.084 * r);
        strokePath(p, cracks, rgba(1, 0.55, 0.15, 0.95), 1.4, Qt::RoundCap);
        fillEllipse(p, QRectF(hx - 2, hy - 1, 4, 2.5), rgba(1, 0.9, 0.4, e > 0.5 ? 0.95 : 0.6));
    }
    if (e > 0.6) {
        fillEllipse(p, QRectF(x - 0.3 * r - 3, c + 1.2 * r * u + 2 * std::sin(1.5 * phi) - 2, 6, 4), rgba(0.65, 0.4, 0.3, 0.7));
        fillEllipse(p, QRectF(x + 0.3 * r - 3, c + 1.2 * r * u + 2 * std::sin(1.5 * phi + 1) - 2, 6, 4), rgba(0.65, 0.4, 0.3, 0.7));
    }
}

void fuocoYogaFlames(QPainter& p, const Frame& f) {
    const double r = f.r, phi = f.phi;
    QPainterPath outer(QPointF(-4, 0));
    outer.cubicTo(QPointF(-4, 5), QPointF(-1, 9), QPointF(0, 11));
    outer.cubicTo(QPointF(1, 9), QPointF(4, 5), QPointF(4, 0));
    outer.quadTo(QPointF(0, -1), QPointF(-4, 0));
    QPainterPath inner(QPointF(-1.6, 1));
    inner.cubicTo(QPointF(-1.6, 4), QPointF(0, 7), QPointF(0, 8));
    inner.cubicTo(QPointF(0, 7), QPointF(1.6, 4), QPointF(1.6, 1));
    inner.quadTo(QPointF(0, 0), QPointF(-1.6, 1));
    for (int i = 0; i < 8; ++i) {
        const double th = 0.7 * phi + i * kFuocoPi / 4;
        p.save();
        p.translate(f.x + 1.5 * r * std::cos(th), f.y + 0.9 * r * f.flip + 0.825 * r * std::sin(th));
        rotateRad(p, th + kFuocoPi / 2 + 0.3 * std::sin(2.1 * phi + i));
        fillPath(p, outer, rgba(1, 0.45, 0.1, 0.85));
        fillPath(p, inner, rgba(1, 0.92, 0.45, 0.9));
        p.restore();
    }
}

void fuocoZ(QPainter& p, double size, double px, double py) {
    const auto& g = GlyphCache::glyph(QStringLiteral("z"), GlyphCache::Face::timesRoman, size, rgba(1, 0.75, 0.35, 0.85));
    GlyphCache::drawCentered(p, g, px + g.size.width() / 2, py + g.size.height() / 2);
}

void fuocoEmber(QPainter& p, const Frame& f) {
    const double r = f.r, x = f.x, y = f.y, u = f.flip, t = f.t;
    fillEllipse(p, dotRect(x, y + u * (0.17875 * r - 1), 1.1 * r, 0.3575 * r), rgba(0.4, 0.2, 0.1, 1));
    fillEllipse(p, dotRect(x, y + 0.15125 * r * u, 0.77 * r, 0.2475 * r), rgba(0.85, 0.4, 0.12, 1));
    fuocoFlame(p, x, y + 0.165 * r * u, r, 0.45, t / 2, u);
    fuocoZ(p, 11, x + 0.3 * r, y + 1.4 * r * u);
    fuocoZ(p, 8, x + 0.55 * r, y + 1.7 * r * u);
    QPainterPath wisp(QPointF(x, y + 1.2 * r * u));
    wisp.cubicTo(QPointF(x + 3 * std::sin(0.8 * t), y + 1.6 * r * u), QPointF(x - 4 * std::sin(0.8 * t), y + 2.1 * r * u),
                 QPointF(x + 2 * std::cos(0.8 * t), y + 2.6 * r * u));
    strokePath(p, wisp, rgba(0.65, 0.55, 0.5, 0.5), 1.1);
    fuocoClosedEyes(p, x, y + 0.22 * r * u, 0.1 * r, 0.3 * r);
}

void fuocoLavaGlass(QPainter& p, const Frame& f) {
    const double r = f.r, t = f.t, gx = f.x + 0.9 * r * f.face, gy = f.y + 0.85 * r * f.flip;
    QPainterPath glass(QPointF(gx - 0.425 * r, gy));
    glass.lineTo(gx + 0.425 * r, gy);
    glass.lineTo(gx + 0.34 * r, gy - 0.5 * r);
    glass.lineTo(gx - 0.34 * r, gy - 0.5 * r);
    glass.closeSubpath();
    fillPath(p, glass, rgba(0.2, 0.14, 0.1, 1));
    strokePath(p, glass, rgba(0.55, 0.4, 0.2, 1), 1);
    fillEllipse(p, QRectF(gx - 0.34 * r, gy - 2, 0.68 * r, 3), rgba(1, 0.55, 0.15, 1));
    fillEllipse(p, QRectF(gx - 0.255 * r, gy - 1.5, 0.51 * r, 1.6), rgba(1, 0.9, 0.4, 1));
    QPainterPath wisp(QPointF(gx, gy));
    wisp.cubicTo(QPointF(gx + 2 * std::sin(1.4 * t), gy + 4), QPointF(gx - 3 * std::sin(1.4 * t), gy + 8), QPointF(gx + 2 * std::cos(1.4 * t), gy + 12));
    strokePath(p, wisp, rgba(0.75, 0.5, 0.35, 0.6), 1.2);
    QPainterPath handle;
    const QRectF box(gx + 0.425 * r + 2 - 3, gy - 0.175 * r - 3, 6, 6);
    handle.arcMoveTo(box, 90);
    handle.arcTo(box, 90, -180);  // y is up: from below, round the right side, to above
    strokePath(p, handle, rgba(0.3, 0.2, 0.14, 1), 1.4);
}

void fuocoClimbArms(QPainter& p, const Frame& f) {
    const double r = f.r, x = f.x, u = f.flip, face = f.face, c = f.y + 0.9 * r * u, hx = x + 1.1 * r * face;
    const double e = (std::sin(f.walkPhase) + 1) / 2;
    strokeLine(p, {hx + 3 * face, c - r}, {hx + 3 * face, c + 1.5 * r}, rgba(0.3, 0.15, 0.1, 0.7), 2);
    const double h1 = c + u * (0.45 * r + 0.35 * r * e), h2 = c + u * (0.05 * r + 0.35 * r * (1 - e));
    QPainterPath arms(QPointF(x + 0.15 * r * face, c + 0.15 * r * u));
    arms.lineTo(hx, h1);
    arms.moveTo(x + 0.15 * r * face, c - 0.15 * r * u);
    arms.lineTo(hx, h2);
    strokePath(p, arms, rgba(1, 0.45, 0.1, 0.95), 3.2, Qt::RoundCap);
    strokePath(p, arms, rgba(1, 0.92, 0.4, 0.9), 1.2, Qt::RoundCap);
    for (const double hj : {h1, h2}) {
        const double fr = fuocoFrac(1.5 * f.t + 0.01 * hj), fy = hj - 0.8 * r * fr;
        fillEllipse(p, QRectF(hx - 1, fy - 1.5, 2.5, 3), rgba(1, 0.55, 0.15, 1 - fr));
        fillEllipse(p, QRectF(hx - 0.6, fy - 1, 1.5, 1.8), rgba(1, 0.92, 0.4, 1 - fr));
        fillEllipse(p, dotRect(hx, hj, 6, 6), rgba(1, 0.45, 0.1, 0.4));
    }
}

void fuocoRelaxing(QPainter& p, const Frame& f) {
    const double r = f.r, x = f.x, y = f.y, t = f.t;
    static constexpr double stones[5][4] = {
        {-1.1, 0.15, 0.45, 0.35}, {-0.65, -0.05, 0.4, 0.32}, {-0.05, -0.15, 0.45, 0.35}, {0.65, -0.05, 0.4, 0.32}, {1.1, 0.15, 0.42, 0.34}};
    for (const auto& s : stones) {
        const double cx = x + s[0] * r, cy = y + s[1] * r, w = s[2] * r, h = s[3] * r;
        fillEllipse(p, dotRect(cx, cy, w, h), rgba(0.42, 0.36, 0.32, 1));
        fillEllipse(p, QRectF(cx - 0.4 * w, cy - 0.25 * h, 0.45 * w, 0.3 * h), rgba(0.55, 0.48, 0.42, 0.85));
    }
    for (const auto& [angle, half] : {std::pair{-0.25, 0.8}, std::pair{0.2, 0.85}}) {
        p.save();
        p.translate(x, y);
        rotateRad(p, angle);
        fillRect(p, QRectF(-half * r, -0.07 * r, 2 * half * r, 0.14 * r), rgba(0.42, 0.24, 0.1, 1));
        p.restore();
    }
    fuocoFlame(p, x, y + 0.08 * r, 0.85 * r, 0.85, t, 1);
    fuocoEyes(p, x, y + 0.8 * r, 0.85 * r, t);
    for (int i = 0; i < 7; ++i) {
        const double q = std::fmod(0.9 * t + 0.45 * i, 1.6), fade = std::max(0.0, 1 - q / 1.6);
        fuocoSpark(p, x + 0.6 * r * std::sin(3 * q + i), y + 0.1 * r + 1.8 * r + 1.4 * r * q, 1.2 + 0.4 * std::sin(4 * q + i), fade);
    }
    strokeLine(p, {x + 2 * r, y + 0.2 * r}, {x + 0.65 * r, y + 1.2 * r}, rgba(0.45, 0.3, 0.16, 1), 1.4);
    const QRectF marshmallow(x + 0.65 * r - 3, y + 1.2 * r - 2, 6, 4);
    fillRect(p, marshmallow, rgba(0.95, 0.92, 0.85, 1));
    QPainterPath outline;
    outline.addRect(marshmallow);
    strokePath(p, outline, rgba(0.55, 0.45, 0.3, 0.7), 0.4);
    fillRect(p, QRectF(x + 0.65 * r - 3, y + 1.2 * r - 2, 6, 1.4), rgba(0.7, 0.4, 0.18, 0.9));
}

}  // namespace

namespace RealmBodies {

void drawFuoco(QPainter& p, const Pet& pet, double radius) {
    using K = PetState::Kind;
    drawRealmBody(p, pet, radius, fuocoRelaxing, [&](const Frame& f) {
        const auto kind = pet.state.kind();
        const bool idle = pet.state.isIdle();
        const double r = f.r, x = f.x, y = f.y, u = f.flip, t = f.t, phi = f.phi, w = f.walkPhase;
        double s = 1, V = 1;
        bool closed = false, mouth = false;
        if (idle && pet.state.idleAction() == IdleAction::stretch) s = 1.15;
        else if (idle && pet.state.idleAction() == IdleAction::sit) s = 0.75;
        else if (kind == K::walk) V = 1 + 0.03 * std::sin(w);
        else if (kind == K::running) V = 1 + 0.08 * std::sin(2 * phi), mouth = true;
        else if (kind == K::exercise) V = 1 + 0.05 * std::sin(phi), mouth = true;
        else if (kind == K::yoga) V = 1 + 0.04 * std::sin(phi), closed = true;
        const double R = r * s;

        if (kind == K::running) fuocoLavaTrack(p, f);
        else if (kind == K::exercise) fuocoHotRocks(p, f);
        else if (kind == K::yoga) fuocoYogaFlames(p, f);

        fillEllipse(p, QRectF(x - 1.4 * r, y - 2 * u - 5, 2.8 * r, 10), rgba(1, 0.5, 0.1, 0.32));
        fillEllipse(p, QRectF(x - 0.85 * r, y - u - 3, 1.7 * r, 6), rgba(1, 0.8, 0.3, 0.28));
        if (kind == K::sleep || kind == K::collapsed) {
            fuocoEmber(p, f);
            return;
        }
        const bool tilt = kind == K::walk || kind == K::running;
        if (tilt) {
            p.save();
            p.translate(x, y);
            rotateRad(p, u * (-0.1 * f.face + (kind == K::walk ? 0.1 : 0.18) * std::sin(w)));
            p.translate(-x, -y);
        }
        fuocoFlame(p, x, y, R, s, t, u);
        for (int i = 0; i < 5; ++i) {
            const double q = std::fmod(0.9 * t + 0.45 * i, 1.6), fade = std::max(0.0, 1 - q / 1.6);
            fuocoSpark(p, x + 0.6 * R * std::sin(3 * q + i), y + u * (1.8 * R + 1.4 * R * q), s * (1.2 + 0.4 * std::sin(4 * q + i)), fade);
        }
        if (tilt) p.restore();

        const double ey = y + 0.85 * R * u * V;
        if (closed) fuocoClosedEyes(p, x, ey, 0.1 * R, 0.3 * R);
        else fuocoEyes(p, x, ey, R, t);
        if (mouth) {
            fillEllipse(p, QRectF(x - 0.1 * r, ey - 0.25 * r * u - 0.09 * r, 0.2 * r, 0.18 * r), rgba(1, 0.55, 0.1, 0.95));
            fillEllipse(p, QRectF(x - 0.06 * r, ey - 0.26 * r * u - 0.06 * r, 0.12 * r, 0.12 * r), rgba(0.3, 0.1, 0.05, 1));
        }
        if (kind == K::drinking) fuocoLavaGlass(p, f);
        else if (kind == K::climb) fuocoClimbArms(p, f);
    });
}

}  // namespace RealmBodies
