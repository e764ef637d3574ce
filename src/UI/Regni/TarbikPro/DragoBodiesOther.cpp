// The cat, astronaut and mushroom bodies of the pose-based engine.

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "UI/Regni/TarbikPro/DragoEngine.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

using namespace RealmPaint;

namespace other_bodies {

QPainterPath roundedRect(const QRectF& rect, double corner) {
    const double c = std::min(corner, std::min(rect.width(), rect.height()) / 2);
    QPainterPath path;
    path.addRoundedRect(rect, c, c);
    return path;
}

QPainterPath polyline(std::initializer_list<QPointF> pts, bool close) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& v : pts) {
        first ? path.moveTo(v) : path.lineTo(v);
        first = false;
    }
    if (close) path.closeSubpath();
    return path;
}

void smile(QPainter& ctx, double r, double cx, double yy) {
    QPainterPath path;
    path.moveTo(cx - 0.16 * r, yy);
    path.quadTo(cx, yy - 0.16 * r, cx + 0.16 * r, yy);
    strokePath(ctx, path, NS::black(), std::max(1.3, 0.04 * r), Qt::RoundCap);
}

}  // namespace other_bodies

using namespace other_bodies;

void DragoEngine::gattoBody(QPainter& ctx, const State& p) {
    const double r = p.radius, x = p.x, y = p.y, s = p.facingRight ? 1 : -1, t = p.stateTimer;
    const double W = 2.3 * r, H = 1.55 * r, cy = y + H / 2 + 0.35 * std::sin(1.4 * t);
    const QColor fur = rgba(0.95, 0.66, 0.32, 1), outline = rgba(0.22, 0.11, 0.03, 1), stripe = rgba(0.74, 0.42, 0.13, 1);
    fillEllipse(ctx, QRectF(x - 1.15 * r, y - 5, 2.3 * r, 7), rgba(0, 0, 0, 0.26));
    const QPointF P0(x - 0.46 * W * s, cy), P1(P0.x() - 0.6 * r * s, cy + 0.6 * r),
        P2(P0.x() - 0.2 * r * s + 0.5 * r * std::sin(2 * t), cy + 1.5 * r);
    QPainterPath tail;
    tail.moveTo(P0);
    tail.quadTo(P1, P2);
    strokePath(ctx, tail, outline, 0.5 * r, Qt::RoundCap);
    strokePath(ctx, tail, fur, 0.42 * r, Qt::RoundCap);
    QPainterPath rings;
    for (const double u : {0.5, 0.7, 0.88}) {
        const QPointF B = (1 - u) * (1 - u) * P0 + 2 * u * (1 - u) * P1 + u * u * P2;
        const QPointF d = (1 - u) * (P1 - P0) + u * (P2 - P1);
        const double len = std::max(std::hypot(d.x(), d.y()), 0.001);
        const QPointF n(-d.y() / len, d.x() / len);
        rings.moveTo(B - 0.16 * r * n);
        rings.lineTo(B + 0.16 * r * n);
    }
    strokePath(ctx, rings, stripe, 0.12 * r, Qt::RoundCap);
    ctx.save();
    ctx.translate(x, cy);
    const QRectF body(-W / 2, -H / 2, W, H);
    fillEllipse(ctx, body, fur);
    fillEllipse(ctx, QRectF(0.06 * W * s - 0.24 * W, -0.42 * H, 0.42 * W, 0.5 * H), rgba(0.99, 0.93, 0.82, 1));
    ctx.save();
    QPainterPath clip;
    clip.addEllipse(body);
    ctx.setClipPath(clip, Qt::IntersectClip);
    QPainterPath bars;
    for (int i = 0; i < 4; ++i) {
        const double bx = -s * (0.08 * W + 0.34 * r * i);
        bars.moveTo(bx, 0.4 * H);
        bars.lineTo(bx - 0.12 * r * s, 0.06 * H);
    }
    strokePath(ctx, bars, stripe, 3.6, Qt::RoundCap);
    ctx.restore();
    strokeEllipse(ctx, body, outline, 2.6);
    ctx.restore();
    for (const double px : {x + 0.14 * W * s - 0.27 * r, x + 0.14 * W * s + 0.27 * r}) {
        const QRectF paw(px - 0.17 * r, y + 0.05 * r, 0.34 * r, 0.24 * r);
        fillEllipse(ctx, paw, fur);
        strokeEllipse(ctx, paw, outline, 1.6);
        QPainterPath toes;
        for (const double tx : {px - 0.08 * r, px, px + 0.08 * r}) {
            toes.moveTo(tx, y + 0.18 * r);
            toes.lineTo(tx, y + 0.07 * r);
        }
        strokePath(ctx, toes, stripe, 1.2);
    }
    const double eb = cy + 0.28 * H;
    for (const int q : {-1, 1}) {
        const double ex = x + 0.19 * W * s + 0.2 * r * q;
        fillPath(ctx, polyline({{ex - 0.18 * r, eb}, {ex, eb + 0.72 * r}, {ex + 0.18 * r, eb}}, true), fur);
        QPen pen(outline, 2);
        pen.setJoinStyle(Qt::RoundJoin);
        ctx.strokePath(polyline({{ex - 0.18 * r, eb + 0.05 * r}, {ex, eb + 0.72 * r}, {ex + 0.18 * r, eb + 0.05 * r}}, false),
                       pen);
        fillPath(ctx, polyline({{ex - 0.09 * r, eb + 0.12 * r}, {ex, eb + 0.46 * r}, {ex + 0.09 * r, eb + 0.12 * r}}, true),
                 rgba(0.99, 0.78, 0.78, 1));
    }
    QPainterPath collar;
    collar.moveTo(x + 0.06 * W * s - 0.4 * r, cy - 0.2 * H);
    collar.quadTo(x + 0.18 * W * s, cy - 0.34 * H, x + 0.06 * W * s + 0.4 * r, cy - 0.2 * H);
    strokePath(ctx, collar, rgba(0.7, 0.18, 0.22, 1), 0.12 * r, Qt::RoundCap);
    fillEllipse(ctx, QRectF(x + 0.18 * W * s - 0.1 * r, cy - 0.34 * H, 0.2 * r, 0.2 * r), rgba(0.95, 0.78, 0.2, 1));
    fillEllipse(ctx, QRectF(x + 0.18 * W * s - 0.03 * r, cy - 0.3 * H, 0.06 * r, 0.05 * r), rgba(0.68, 0.48, 0.04, 1));
    const double ecx = x + 0.16 * W * s + 0.14 * r * s;
    eyePair(ctx, p, ecx - 0.22 * r, ecx + 0.22 * r, cy + 0.06 * H, 0.22 * r, 0.3 * r);
    const double nx = ecx, ny = cy - 0.04 * H;
    openMouth(ctx, p, nx, ny - 0.1 * r);
    fillPath(ctx, polyline({{nx - 0.08 * r, ny + 0.02 * r}, {nx + 0.08 * r, ny + 0.02 * r}, {nx, ny - 0.06 * r}}, true),
             rgba(0.95, 0.5, 0.55, 1));
    QPainterPath whiskers;
    for (const int q : {-1, 1})
        for (int i = 0; i < 3; ++i) {
            whiskers.moveTo(nx + 0.12 * r * q, ny + 0.04 * r - 0.05 * r * i);
            whiskers.lineTo(nx + 0.82 * r * q, ny + 0.14 * r - 0.13 * r * i);
        }
    strokePath(ctx, whiskers, rgba(0.38, 0.38, 0.38, 0.7), 1);
    if (p.mouthOpen <= 0.15) {
        QPen pen(outline, 1.4);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        ctx.strokePath(polyline({{nx - 0.12 * r, ny - 0.16 * r}, {nx, ny - 0.07 * r}, {nx + 0.12 * r, ny - 0.16 * r}}, false),
                       pen);
    }
}

void DragoEngine::astroBody(QPainter& ctx, const State& p) {
    const double r = p.radius, x = p.x, y = p.y, s = p.facingRight ? 1 : -1, t = p.stateTimer;
    const double W = 1.6 * r, H = 1.8 * r, cy = y + H / 2 + 0.4 * std::sin(1.5 * t);
    const QColor suit = rgba(0.93, 0.94, 0.96, 1), outline = rgba(0.2, 0.22, 0.28, 1), metal = rgba(0.62, 0.65, 0.7, 1),
                 shade = rgba(0.78, 0.8, 0.85, 1), orange = rgba(0.95, 0.55, 0.18, 1);
    fillEllipse(ctx, QRectF(x - 0.8 * r, y - 5, 1.6 * r, 7), rgba(0, 0, 0, 0.26));
    const QPainterPath pack = roundedRect(QRectF(x - 0.5 * W * s - 0.2 * r, cy - 0.28 * H, 0.5 * r, 0.6 * H), 0.16 * r);
    fillPath(ctx, pack, metal);
    strokePath(ctx, pack, outline, 1.4);
    for (const int q : {-1, 1}) {
        const double lx = x + 0.24 * W * q;
        fillPath(ctx, roundedRect(QRectF(lx - 0.18 * r, y + 0.16 * r, 0.36 * r, 0.42 * r), 0.12 * r), shade);
        const QPainterPath boot = roundedRect(QRectF(lx - 0.2 * r, y, 0.4 * r, 0.24 * r), 0.1 * r);
        fillPath(ctx, boot, metal);
        strokePath(ctx, boot, outline, 1.4);
    }
    ctx.save();
    ctx.translate(x, cy);
    const QPainterPath suitPath = roundedRect(QRectF(-W / 2, -H / 2, W, H), 0.5 * r);
    fillPath(ctx, suitPath, suit);
    fillEllipse(ctx, QRectF(0.06 * W, -0.1 * H, 0.34 * W, 0.5 * H), shade);
    const QPainterPath panel = roundedRect(QRectF(-0.34 * r, -0.24 * H, 0.68 * r, 0.3 * H), 4);
    fillPath(ctx, panel, metal);
    strokePath(ctx, panel, outline, 1.2);
    fillEllipse(ctx, QRectF(-0.22 * r, -0.16 * H, 0.12 * r, 0.12 * r), orange);
    fillEllipse(ctx, QRectF(0.02 * r, -0.16 * H, 0.12 * r, 0.12 * r), rgba(0.3, 0.8, 0.5, 1));
    strokePath(ctx, suitPath, outline, 2.6);
    fillEllipse(ctx, QRectF(-0.46 * W, 0.06 * H, 0.16 * r, 0.5 * r), orange);
    ctx.restore();
    for (const int q : {-1, 1}) {
        const QRectF glove(x + 0.5 * W * q - 0.16 * r, cy - 0.18 * H, 0.32 * r, 0.3 * r);
        fillEllipse(ctx, glove, suit);
        strokeEllipse(ctx, glove, metal, 1.6);
    }
    const QPointF hc(x, cy + 0.32 * H);
    const double R = 0.52 * W;
    fillEllipse(ctx, dotRect(hc.x(), hc.y(), 2 * R, 2 * R), rgba(0.75, 0.85, 0.95, 0.28));
    eyePair(ctx, p, x + 0.14 * r * s - 0.26 * r, x + 0.14 * r * s + 0.26 * r, hc.y() + 0.06 * r, 0.24 * r, 0.32 * r);
    if (p.mouthOpen <= 0.15) smile(ctx, r, x + 0.084 * r * s, hc.y() - 0.28 * r);
    openMouth(ctx, p, x + 0.14 * r * s, hc.y() - 0.28 * r);
    fillEllipse(ctx, QRectF(x - 0.62 * R, hc.y() + 0.34 * R, 0.42 * R, 0.55 * R), rgba(1, 1, 1, 0.22));
    strokeEllipse(ctx, dotRect(hc.x(), hc.y(), 2 * R, 2 * R), metal, 3);
    for (int i = 0; i < 6; ++i) {
        const double th = (180 + 36 * i) * M_PI / 180;
        fillEllipse(ctx, dotRect(x + R * std::cos(th), hc.y() + R * std::sin(th), 4, 4), metal);
    }
    fillEllipse(ctx, QRectF(x + 0.5 * R, hc.y() + 0.55 * R, 0.14 * r, 0.14 * r), orange);
}

void DragoEngine::funghiBody(QPainter& ctx, const State& p) {
    const double r = p.radius, x = p.x, y = p.y, s = p.facingRight ? 1 : -1, t = p.stateTimer;
    const double W = 1.4 * r, H = 1.55 * r, cy = y + H / 2 + 0.3 * std::sin(1.6 * t);
    const QColor outline = rgba(0.24, 0.18, 0.12, 1);
    fillEllipse(ctx, QRectF(x - 0.7 * r, y - 5, 1.4 * r, 7), rgba(0, 0, 0, 0.32));
    for (const int q : {-1, 1}) fillEllipse(ctx, QRectF(x + q * 0.22 * W - 0.18 * r, y, 0.36 * r, 0.3 * r), rgba(0.45, 0.28, 0.14, 1));
    ctx.save();
    ctx.translate(x, cy);
    const QRectF stem(-W / 2, -H / 2, W, H);
    fillEllipse(ctx, stem, rgba(0.99, 0.82, 0.64, 1));
    fillPath(ctx,
             polyline({{-0.46 * W, -H / 2}, {0.46 * W, -H / 2}, {0.46 * W, 0.05 * H}, {0.16 * W, 0.28 * H}, {-0.16 * W, 0.28 * H},
                       {-0.46 * W, 0.05 * H}},
                      true),
             rgba(0.24, 0.4, 0.72, 1));
    fillEllipse(ctx, QRectF(-0.2 * W, 0.04 * H, 0.1 * W, 0.1 * W), rgba(0.36, 0.54, 0.84, 1));
    fillEllipse(ctx, QRectF(0.2 * W, 0.04 * H, 0.1 * W, 0.1 * W), rgba(0.36, 0.54, 0.84, 1));
    strokeEllipse(ctx, stem, outline, 1.8);
    ctx.restore();
    const double cb = cy + 0.34 * H;
    QPainterPath cap;
    cap.moveTo(x - 0.72 * W, cb);
    cap.quadTo(x - 0.7 * W, cb + 1.05 * r, x, cb + 1.05 * r);
    cap.quadTo(x + 0.7 * W, cb + 1.05 * r, x + 0.72 * W, cb);
    cap.closeSubpath();
    fillPath(ctx, cap, rgba(0.86, 0.22, 0.2, 1));
    fillEllipse(ctx, QRectF(x - 0.34 * W, cb + 0.45 * r, 0.34 * W, 0.4 * r), rgba(0.96, 0.4, 0.36, 1));
    const QColor spot = rgba(1, 0.97, 0.92, 1);
    fillEllipse(ctx, QRectF(x - 0.42 * W, cb + 0.3 * r, 0.34 * r, 0.3 * r), spot);
    fillEllipse(ctx, QRectF(x + 0.24 * W, cb + 0.4 * r, 0.4 * r, 0.34 * r), spot);
    fillEllipse(ctx, QRectF(x - 0.02 * W, cb + 0.72 * r, 0.3 * r, 0.26 * r), spot);
    strokePath(ctx, cap, outline, 1.8);
    strokeLine(ctx, {x - 0.72 * W, cb}, {x + 0.72 * W, cb}, outline, 1.8);
    eyePair(ctx, p, x + 0.14 * r * s - 0.28 * r, x + 0.14 * r * s + 0.28 * r, cy + 0.06 * H, 0.24 * r, 0.32 * r);
    if (p.mouthOpen <= 0.15) smile(ctx, r, x + 0.084 * r * s, cy - 0.12 * H);
    openMouth(ctx, p, x + 0.14 * r * s, cy - 0.12 * H);
    fillEllipse(ctx, QRectF(x - 0.1 * r, cy - 0.06 * H, 0.2 * r, 0.16 * r), rgba(0.92, 0.66, 0.5, 1));
}
