// The two dragon bodies of the pose-based engine: the green drago and the ember-red brace.

#include <algorithm>
#include <cmath>

#include <QLinearGradient>
#include <QPainter>

#include "UI/Regni/TarbikPro/DragoEngine.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

using namespace RealmPaint;

namespace drago_bodies {

struct Look {
    double W, H;
    double shoulderDx, shoulderDy;
    double wingBase, wingAmp, wingRate, tailRate;
    QColor main, light, dark, belly, bellyLine, outline, horn, hornRidge;
    QColor wing0, wing1;
    double wingLen;
    // Wing outline segments (end, control) in units of (u, r).
    double seg[5][4];
    double bones[3][2];
    double boneWidth;
};

Look dragoLook(double r) {
    Look k{};
    k.W = 1.6 * r;
    k.H = 1.75 * r;
    k.shoulderDx = 0.1;
    k.shoulderDy = 0.12;
    k.wingBase = 0.5, k.wingAmp = 0.4, k.wingRate = 3, k.tailRate = 2.5;
    k.main = rgba(0.2, 0.62, 0.5, 1), k.light = rgba(0.34, 0.78, 0.62, 1), k.dark = rgba(0.12, 0.42, 0.34, 1);
    k.belly = rgba(0.95, 0.88, 0.62, 1), k.bellyLine = rgba(0.8, 0.7, 0.42, 1), k.outline = rgba(0.04, 0.18, 0.13, 1);
    k.horn = rgba(0.95, 0.92, 0.78, 1), k.hornRidge = rgba(0.78, 0.74, 0.6, 1);
    k.wing0 = rgba(0.12, 0.42, 0.34, 1), k.wing1 = rgba(0.2, 0.62, 0.5, 1);
    k.wingLen = 1.7;
    const double seg[5][4] = {{1.75, -0.25, 0.9, 0.5}, {1.3, -0.95, 1.3, -0.42}, {0.72, -1.05, 0.95, -0.55},
                              {0.45, -1, 0.5, -0.5},   {0, 0, 0.2, -0.45}};
    std::copy(&seg[0][0], &seg[0][0] + 20, &k.seg[0][0]);
    const double bones[3][2] = {{1.3, -0.88}, {0.72, -1}, {0.45, -0.95}};
    std::copy(&bones[0][0], &bones[0][0] + 6, &k.bones[0][0]);
    k.boneWidth = 2.6;
    return k;
}

Look braceLook(double r) {
    Look k{};
    k.W = 1.5 * r;
    k.H = 2.0 * r;
    k.shoulderDx = 0.08;
    k.shoulderDy = 0.16;
    k.wingBase = 0.6, k.wingAmp = 0.35, k.wingRate = 2.6, k.tailRate = 2.2;
    k.main = rgba(0.8, 0.31, 0.16, 1), k.light = rgba(0.92, 0.47, 0.25, 1), k.dark = rgba(0.52, 0.16, 0.09, 1);
    k.belly = rgba(0.97, 0.86, 0.6, 1), k.bellyLine = rgba(0.82, 0.66, 0.4, 1), k.outline = rgba(0.2, 0.07, 0.04, 1);
    k.horn = rgba(0.96, 0.93, 0.8, 1), k.hornRidge = rgba(0.78, 0.74, 0.6, 1);
    k.wing0 = rgba(0.52, 0.16, 0.09, 1), k.wing1 = rgba(0.8, 0.31, 0.16, 1);
    k.wingLen = 1.6;
    const double seg[5][4] = {{1.6, -0.2, 0.9, 0.45}, {1.2, -0.86, 1.2, -0.36}, {0.66, -0.95, 0.85, -0.5},
                              {0.4, -0.9, 0.44, -0.45}, {0, 0, 0.18, -0.4}};
    std::copy(&seg[0][0], &seg[0][0] + 20, &k.seg[0][0]);
    const double bones[3][2] = {{1.2, -0.82}, {0.65, -0.9}, {0.4, -0.85}};
    std::copy(&bones[0][0], &bones[0][0] + 6, &k.bones[0][0]);
    k.boneWidth = 2.4;
    return k;
}

void dragon(QPainter& ctx, const DragoEngine::State& p, bool brace) {
    const double r = p.radius, x = p.x, y = p.y, s = p.facingRight ? 1 : -1, t = p.stateTimer;
    const Look k = brace ? braceLook(r) : dragoLook(r);
    const double W = k.W, H = k.H, cy = y + H / 2 + 0.4 * std::sin(1.5 * t);
    // 1. Wings.
    const QPointF shoulder(x - k.shoulderDx * W * s, cy + (brace ? 0.16 : 0.12) * H);
    const double a = k.wingBase + k.wingAmp * std::sin(k.wingRate * t);
    for (const int side : {-1, 1}) {
        ctx.save();
        ctx.translate(shoulder);
        rotateRad(ctx, a * side);
        const double u = r * side;
        QPainterPath wing;
        wing.moveTo(0, 0);
        for (const auto& sg : k.seg) wing.quadTo(sg[2] * u, sg[3] * r, sg[0] * u, sg[1] * r);
        wing.closeSubpath();
        ctx.save();
        ctx.setClipPath(wing, Qt::IntersectClip);
        QLinearGradient g(QPointF(0, 0), QPointF(k.wingLen * r * side, 0));
        g.setColorAt(0, k.wing0);
        g.setColorAt(1, k.wing1);
        ctx.fillRect(wing.boundingRect(), g);
        ctx.restore();
        strokePath(ctx, wing, k.outline, 1.8);
        QPainterPath bones;
        for (const auto& b : k.bones) {
            bones.moveTo(0, 0);
            bones.lineTo(b[0] * u, b[1] * r);
        }
        strokePath(ctx, bones, k.dark, k.boneWidth, Qt::RoundCap);
        ctx.restore();
    }
    // 2. Tail with its spade.
    const double w = 0.4 * r * std::sin(k.tailRate * t);
    const QPointF R = brace ? QPointF(x - 0.34 * W * s, cy - 0.16 * H) : QPointF(x - 0.4 * W * s, cy - 0.1 * H);
    const QPointF C = brace ? QPointF(x - 1.05 * r * s, cy - 0.42 * H) : QPointF(x - r * s, cy - 0.4 * H);
    const QPointF T = brace ? QPointF(x - 1.25 * r * s + w, cy + 0.02 * H) : QPointF(x - 1.3 * r * s + w, cy - 0.1 * H);
    QPainterPath tail;
    tail.moveTo(R);
    tail.quadTo(C, T);
    if (brace) strokePath(ctx, tail, k.outline, 0.42 * r, Qt::RoundCap);
    strokePath(ctx, tail, k.main, (brace ? 0.34 : 0.36) * r, Qt::RoundCap);
    ctx.save();
    ctx.translate(T);
    rotateRad(ctx, std::atan2(T.y() - C.y(), T.x() - C.x()));
    QPainterPath spade;
    const double sp = brace ? 1 : 0;
    spade.moveTo((-0.2 - 0.02 * sp) * r, 0);
    spade.lineTo(0.06 * r, (-0.26 - 0.04 * sp) * r);
    spade.lineTo((0.42 + 0.04 * sp) * r, 0);
    spade.lineTo(0.06 * r, (0.26 + 0.04 * sp) * r);
    spade.closeSubpath();
    fillPath(ctx, spade, k.dark);
    strokePath(ctx, spade, k.outline, 1.6);
    ctx.restore();
    // 3. Ground shadow.
    const double ws = brace ? 1.05 * W : W;
    fillEllipse(ctx, QRectF(x - ws / 2, y - 5, ws, 7), rgba(0, 0, 0, 0.26));
    // 4. Feet.
    for (const int q : {-1, 1}) {
        const double fx = brace ? x + q * 0.39 * r : x + q * 0.22 * W;
        const QRectF foot = brace ? QRectF(fx - 0.22 * r, y + 0.04 * r, 0.44 * r, 0.28 * r)
                                  : QRectF(fx - 0.2 * r, y + 0.06 * r, 0.4 * r, 0.26 * r);
        fillEllipse(ctx, foot, k.dark);
        strokeEllipse(ctx, foot, k.outline, 1.8);
        if (brace) {
            QPainterPath claws;
            for (const double cx : {fx - 0.12 * r, fx, fx + 0.12 * r}) {
                claws.moveTo(cx, y + 0.18 * r);
                claws.lineTo(cx, y + 0.06 * r);
            }
            strokePath(ctx, claws, k.outline, 1.4);
        }
    }
    // 5. Body.
    ctx.save();
    ctx.translate(x, cy);
    const QRectF body(-W / 2, -H / 2, W, H);
    fillEllipse(ctx, body, k.main);
    const QRectF belly = brace ? QRectF(-0.26 * W, -0.36 * H, 0.52 * W, 0.66 * H) : QRectF(-0.26 * W, -0.34 * H, 0.52 * W, 0.6 * H);
    fillEllipse(ctx, belly, k.belly);
    strokeEllipse(ctx, belly, k.bellyLine, 1.6);
    QPainterPath plates;
    for (int i = 0; i < (brace ? 5 : 4); ++i) {
        const double h = brace ? -0.26 * H + 0.24 * r * i : -0.2 * H + 0.26 * r * i;
        plates.moveTo(-0.16 * W, h);
        plates.lineTo(0.16 * W, h);
    }
    strokePath(ctx, plates, k.bellyLine, 1.8);
    fillEllipse(ctx, QRectF(-0.3 * W, (brace ? 0.1 : 0.06) * H, 0.22 * W, 0.2 * H), k.light);
    strokeEllipse(ctx, body, k.outline, 2.6);
    ctx.restore();
    // 6. Back spikes.
    const double f = brace ? 0.86 : 0.9;
    const double spikes[4][2] = {{brace ? 0 : 0.06 * H, (brace ? 0.32 : 0.3) * r},
                                 {brace ? 0.26 * r : 0.06 * H + 0.26 * r, (brace ? 0.28 : 0.255) * r},
                                 {brace ? 0.52 * r : 0.06 * H + 0.52 * r, (brace ? 0.24 : 0.21) * r},
                                 {0.78 * r, 0.2 * r}};
    for (int i = 0; i < (brace ? 4 : 3); ++i) {
        const double h = spikes[i][0], z = spikes[i][1], rel = h / (H / 2);
        if (!(rel < 0.95)) continue;
        const double hw = (W / 2) * std::sqrt(1 - rel * rel);
        const QPointF b0(x - s * f * hw, cy + h - z / 2), tip(x - s * (hw + z), cy + h), b1(x - s * f * hw, cy + h + z / 2);
        QPainterPath tri;
        tri.moveTo(b0);
        tri.lineTo(tip);
        tri.lineTo(b1);
        tri.closeSubpath();
        fillPath(ctx, tri, k.dark);
        QPainterPath sides;
        sides.moveTo(b0);
        sides.lineTo(tip);
        sides.lineTo(b1);
        strokePath(ctx, sides, k.outline, 1.4);
    }
    // 7. Horns.
    const double yb = cy + (brace ? 0.4 : 0.42) * H;
    for (const int q : {-1, 1}) {
        QPainterPath horn;
        if (brace) {
            horn.moveTo(x + 0.3 * r * q, yb);
            horn.quadTo(x + 0.82 * r * q, yb + 0.5 * r, x + 0.64 * r * q, yb + 1.05 * r);
            horn.quadTo(x + 0.5 * r * q, yb + 0.55 * r, x + 0.14 * r * q, yb + 0.05 * r);
        } else {
            horn.moveTo(x + 0.34 * r * q, yb);
            horn.quadTo(x + 0.62 * r * q, yb + 0.5 * r, x + 0.5 * r * q, yb + 0.95 * r);
            horn.quadTo(x + 0.42 * r * q, yb + 0.5 * r, x + 0.2 * r * q, yb + 0.05 * r);
        }
        horn.closeSubpath();
        fillPath(ctx, horn, k.horn);
        if (brace) {
            strokePath(ctx, horn, k.outline, 1.6);
            strokeLine(ctx, {x + 0.34 * r * q, yb + 0.26 * r}, {x + 0.58 * r * q, yb + 0.36 * r}, k.hornRidge, 1.2);
            strokeLine(ctx, {x + 0.44 * r * q, yb + 0.52 * r}, {x + 0.62 * r * q, yb + 0.62 * r}, k.hornRidge, 1.2);
        } else {
            strokeLine(ctx, {x + 0.32 * r * q, yb + 0.22 * r}, {x + 0.48 * r * q, yb + 0.34 * r}, k.hornRidge, 1.2);
        }
    }
    // 8. Muzzle and nostril.
    const QRectF muzzle = brace ? QRectF(x + 0.28 * W * s - 0.3 * r, cy + 0.02 * H - 0.22 * r, 0.66 * r, 0.48 * r)
                                : QRectF(x + 0.3 * W * s - 0.3 * r, cy - 0.02 * H - 0.2 * r, 0.62 * r, 0.44 * r);
    fillEllipse(ctx, muzzle, k.light);
    strokeEllipse(ctx, muzzle, k.outline, brace ? 1.6 : 1.4);
    fillEllipse(ctx, QRectF(x + 0.42 * W * s - 0.05 * r, cy + (brace ? 0.06 : 0.02) * H, 0.1 * r, 0.08 * r), k.outline);
    // 9–11. Eyes, mouth, brows.
    const double bx = x + 0.12 * W * s, ey = cy + 0.16 * H;
    DragoEngine::eyePair(ctx, p, bx - 0.26 * r + 0.14 * r * s, bx + 0.26 * r + 0.14 * r * s, ey, 0.22 * r,
                         (brace ? 0.28 : 0.3) * r);
    if (brace)
        DragoEngine::openMouth(ctx, p, x + 0.3 * W * s, cy + 0.02 * H - 0.2 * r);
    else
        DragoEngine::openMouth(ctx, p, x + 0.32 * W * s, cy - 0.02 * H - 0.2 * r);
    if (brace) {
        QPainterPath brows;
        brows.moveTo(bx - 0.13 * r, ey + 0.28 * r);
        brows.lineTo(bx - 0.36 * r, ey + 0.13 * r);
        brows.moveTo(bx + 0.13 * r, ey + 0.28 * r);
        brows.lineTo(bx + 0.36 * r, ey + 0.13 * r);
        strokePath(ctx, brows, k.outline, std::max(2.0, 0.07 * r), Qt::RoundCap);
    }
}

}  // namespace drago_bodies

void DragoEngine::dragoBody(QPainter& ctx, const State& p) {
    drago_bodies::dragon(ctx, p, false);
}

void DragoEngine::drago2Body(QPainter& ctx, const State& p) {
    drago_bodies::dragon(ctx, p, true);
}
