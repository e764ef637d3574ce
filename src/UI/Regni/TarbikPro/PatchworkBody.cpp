// Realm 11: a stuffed ball sewn from four fabric patches, with button eyes and sewing-room props.

#include <cmath>
#include <numbers>

#include "Core/Pet/Pet.h"
#include "UI/PetView/GlyphCache.h"
#include "UI/PetView/StampCache.h"
#include "UI/Regni/TarbikPro/RealmBodies.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

using namespace RealmPaint;

namespace {

constexpr double kPatchPi = std::numbers::pi;

QColor patchPink() { return rgba(0.91, 0.71, 0.71, 1); }
QColor patchSage() { return rgba(0.61, 0.72, 0.61, 1); }
QColor patchMustard() { return rgba(0.83, 0.65, 0.27, 1); }
QColor patchDenim() { return rgba(0.55, 0.65, 0.78, 1); }
QColor patchLinen() { return rgba(0.92, 0.84, 0.72, 1); }
QColor patchCream() { return rgba(0.95, 0.92, 0.85, 1); }
QColor patchBrick() { return rgba(0.55, 0.3, 0.3, 1); }
QColor patchFabric(int i) {
    switch (((i % 5) + 5) % 5) {
    case 0: return patchPink();
    case 1: return patchSage();
    case 2: return patchMustard();
    case 3: return patchDenim();
    default: return patchLinen();
    }
}

void patchCross(QPainterPath& path, QPointF c, double h) {
    path.moveTo(c.x() - h, c.y() - h);
    path.lineTo(c.x() + h, c.y() + h);
    path.moveTo(c.x() + h, c.y() - h);
    path.lineTo(c.x() - h, c.y() + h);
}

void patchSeam(QPainter& p, QPointF a, QPointF b, int n, Qt::PenCapStyle cap) {
    QPainterPath seam;
    for (int j = 0; j < n; ++j) patchCross(seam, a + (b - a) * ((j + 0.5) / n), 0.8);
    strokePath(p, seam, rgba(0.15, 0.1, 0.08, 0.85), 0.8, cap);
}

void patchArcUpper(QPainter& p, double cx, double cy, double rho) {
    QPainterPath arc;
    const QRectF box(cx - rho, cy - rho, 2 * rho, 2 * rho);
    arc.arcMoveTo(box, 0);
    arc.arcTo(box, 0, -180);  // y is up: Qt's lower half is the world's upper half
    strokePath(p, arc, rgba(0.18, 0.12, 0.1, 1), 1.6);
}

void patchZz(QPainter& p, double ax, double ay, double t) {
    const QColor c = rgba(0.45, 0.3, 0.55, 1);
    const double alpha = 0.7 + 0.3 * std::sin(2 * t);
    p.save();
    p.setOpacity(p.opacity() * std::clamp(alpha, 0.0, 1.0));
    const auto& big = GlyphCache::glyph(QStringLiteral("Z"), GlyphCache::Face::timesBold, 10, c);
    GlyphCache::drawCentered(p, big, ax + 4 + big.size.width() / 2, ay + 10 + std::sin(t) + big.size.height() / 2);
    const auto& small = GlyphCache::glyph(QStringLiteral("z"), GlyphCache::Face::timesBold, 7, c);
    GlyphCache::drawCentered(p, small, ax + 11 + small.size.width() / 2, ay + 16 + std::cos(t) + small.size.height() / 2);
    p.restore();
}

// The sewn ball without its yarn, centred on the origin: R wide, V tall.
void patchBall(QPainter& p, double R, double V, Qt::PenCapStyle cap) {
    QPainterPath body;
    body.addEllipse(QRectF(-R, -V, 2 * R, 2 * V));
    fillEllipse(p, QRectF(-0.95 * R, -0.05 * R - V, 1.9 * R, 0.4 * V), rgba(0, 0, 0, 0.25));
    const std::pair<QRectF, QColor> quarters[4] = {{QRectF(-R, 0, R, V), patchPink()},
                                                   {QRectF(0, 0, R, V), patchSage()},
                                                   {QRectF(-R, -V, R, V), patchMustard()},
                                                   {QRectF(0, -V, R, V), patchDenim()}};
    for (const auto& [quarter, colour] : quarters) {
        p.save();
        p.setClipRect(quarter, Qt::IntersectClip);
        fillPath(p, body, colour);
        p.restore();
    }
    const auto clipTo = [&p](const QRectF& r) {
        QPainterPath e;
        e.addEllipse(r);
        p.setClipPath(e, Qt::IntersectClip);
    };
    p.save();
    clipTo(QRectF(0, 0, R, V));
    for (int i = -3; i <= 3; ++i) {
        // Staggered rows: three dots in even columns, four in odd ones.
        for (int j = (i % 2 == 0) ? -2 : -3; j <= 3; j += 2)
            fillEllipse(p, dotRect(R / 2 + 0.15 * R * i, V / 2 + 0.15 * V * j, 1.4, 1.4), rgba(1, 1, 1, 0.85));
    }
    p.restore();
    p.save();
    clipTo(QRectF(-R, -V, R, V));
    for (int k = -4; k <= 4; ++k) fillRect(p, QRectF(-R, -V / 2 + 0.125 * V * k - 0.5, R, 1), rgba(0.45, 0.3, 0.1, 1));
    p.restore();
    p.save();
    clipTo(QRectF(0, -V, R, V));
    for (int i = -4; i <= 4; ++i)
        for (int k = -4; k <= 4; ++k)
            if ((i + k) % 2 == 0)
                fillRect(p, QRectF(R / 2 + 0.11 * R * i - 0.055 * R, -V / 2 + 0.11 * V * k - 0.055 * V, 0.11 * R, 0.11 * V), patchCream());
    p.restore();
    QPainterPath seams;
    for (int j = 0; j < 9; ++j) patchCross(seams, {0, -0.95 * V + (j + 0.5) * 1.9 * V / 9}, 1.2);
    strokePath(p, seams, rgba(0.15, 0.1, 0.08, 0.85), 0.8, cap);
    QPainterPath across;
    for (int j = 0; j < 9; ++j) patchCross(across, {-0.95 * R + (j + 0.5) * 1.9 * R / 9, 0}, 1.2);
    strokePath(p, across, rgba(0.15, 0.1, 0.08, 0.85), 0.8, cap);
    QPainterPath blanket;
    for (int k = 0; k < 28; ++k) {
        const double a = 2 * kPatchPi * k / 28, m = 2 * kPatchPi * (k + 0.25) / 28;
        blanket.moveTo(R * std::cos(a), V * std::sin(a));
        blanket.lineTo(0.94 * R * std::cos(m), 0.94 * V * std::sin(m));
    }
    strokePath(p, blanket, rgba(0.12, 0.08, 0.06, 0.6), 0.7, cap);
    strokePath(p, body, rgba(0.3, 0.2, 0.18, 1), 1.4, cap);
}

// The ball itself; `cap` is the line cap strokes inherit from the limbs drawn before it.
void patchSphere(QPainter& p, double cx, double cy, double R, double T, Qt::PenCapStyle cap) {
    // The ball breathes by a few percent: the sewn ball, dozens of clipped fills and strokes, is
    // drawn round once and copied stretched to its breath.
    const double V = (1 + 0.04 * std::sin(2.5 * T)) * R;
    p.save();
    p.translate(cx, cy);
    p.save();
    p.scale(1, V / R);
    const quint64 key = StampCache::Key(0x7061746362616c6cULL).add(R).add(int(cap)).value();
    StampCache::drawTurned(
        p, key, QRectF(-R - 3, -1.1 * R - 3, 2 * R + 6, 2.1 * R + 6),
        [&](QPainter& q) {
            q.setRenderHint(QPainter::Antialiasing);
            patchBall(q, R, R, cap);
        },
        true);
    p.restore();
    const double th = -0.45 * kPatchPi + 0.18 * std::sin(1.5 * T);
    const QPointF S(0.6 * R * std::cos(th), -0.95 * V), E(S.x() + 3 * std::sin(1.3 * T), -0.95 * V - 0.5 * R);
    QPainterPath yarn(S);
    yarn.quadTo(QPointF(S.x() + 2 * std::sin(1.6 * T), (-0.95 * V + E.y()) / 2), E);
    strokePath(p, yarn, rgba(0.92, 0.62, 0.3, 0.95), 1.1, cap);
    fillEllipse(p, dotRect(E.x(), E.y(), 2.4, 2.4), rgba(0.92, 0.62, 0.3, 1));
    p.restore();
}

void patchQuiltTrack(QPainter& p, const Frame& f) {
    const double r = f.r, cx = f.x, footY = f.y, W = 2.8 * r, H = 0.4 * r, Lq = cx - 1.4 * r, B = footY - 0.24 * r;
    const QRectF frame(Lq, B, W, H);
    QPainterPath framePath;
    framePath.addRect(frame);
    strokePath(p, framePath, rgba(0.3, 0.2, 0.18, 1), 1.2);
    const double o = f.phi - std::floor(f.phi);
    // Nine patches cover the frame however far the belt has slid; the seams stay inside it too.
    p.save();
    p.setClipRect(frame, Qt::IntersectClip);
    for (int i = 0; i < 9; ++i) {
        const double px = Lq + W * (i - 2 * o) / 7;
        fillRect(p, QRectF(px, B, W / 7, H), patchFabric(i));
        strokeLine(p, {px, B}, {px, B + H}, rgba(0.15, 0.1, 0.08, 0.6), 0.55);
    }
    p.restore();
    for (int j = 0; j < 3; ++j) {
        const double pr = std::fmod(0.7 * (f.phi + j), 2.0) / 2, d = 0.9 * r + 1.5 * r * pr;
        const double X = cx - f.face * d, Y = footY + 0.3 * r + 3 * std::sin(2 * f.phi + j);
        QPainterPath puff(QPointF(X, Y - 2));
        for (const QPointF& q : {QPointF(X + 1, Y), QPointF(X + 2.5, Y), QPointF(X + 1, Y + 0.5), QPointF(X, Y + 2), QPointF(X - 1, Y + 0.5),
                                 QPointF(X - 2.5, Y), QPointF(X - 1, Y)})
            puff.lineTo(q);
        puff.closeSubpath();
        fillPath(p, puff, rgba(0.92, 0.88, 0.78, 0.85 * (1 - 0.5 * pr)));
    }
}

void patchYarnWeights(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, cx = f.x, u = f.flip, lambda = (std::sin(f.phi) + 1) / 2, by = cy + (0.85 * r + 0.8 * r * lambda) * u;
    QPainterPath arms;
    for (const double s : {-1.0, 1.0}) {
        arms.moveTo(cx + s * 0.4 * r, cy + 0.18 * r * u);
        arms.quadTo(QPointF(cx + s * 0.75 * r, cy + 0.55 * r * u), QPointF(cx + s * 0.95 * r, by));
    }
    strokePath(p, arms, patchMustard(), 3.2, Qt::RoundCap);
    strokePath(p, arms, rgba(1, 0.92, 0.55, 0.6), 0.9, Qt::RoundCap);
    const struct {
        double sigma;
        QColor ball, wrap;
    } balls[2] = {{-1, patchPink(), patchBrick()}, {1, patchDenim(), rgba(0.25, 0.4, 0.55, 1)}};
    for (const auto& b : balls) {
        const double bx = cx + b.sigma * 0.95 * r;
        fillEllipse(p, dotRect(bx, by, r, r), b.ball);
        for (int n = 0; n < 5; ++n) {
            p.save();
            p.translate(bx, by);
            rotateRad(p, n * kPatchPi / 5);
            strokeEllipse(p, QRectF(-0.46 * r, -0.2 * r, 0.92 * r, 0.4 * r), b.wrap, 0.7);
            p.restore();
        }
        QPainterPath end(QPointF(bx, by + 0.5 * r));
        end.quadTo(QPointF(bx + 3 * b.sigma, by + 0.5 * r + 3), QPointF(bx + 5 * b.sigma, by + 0.5 * r + 7));
        strokePath(p, end, b.ball, 1.2, Qt::RoundCap);
    }
    if (lambda > 0.6) {
        for (const double s : {-1.0, 1.0})
            strokeEllipse(p, dotRect(cx + s * 0.35 * r, cy + 1.15 * r * u + 0.15 * r * u * std::abs(std::sin(1.5 * f.phi)), 4, 6),
                          rgba(0.55, 0.75, 0.95, 0.85), 1.2);
    }
}

void patchNotion(QPainter& p, int n, double a) {
    switch (n) {
    case 0: {
        rotateRad(p, a + kPatchPi / 2);
        const QColor steel = rgba(0.85, 0.85, 0.92, 1);
        strokeLine(p, {0, -5}, {0, 5}, steel, 1.1);
        fillEllipse(p, QRectF(-1.3, -6.3, 2.6, 2.6), steel);
        fillEllipse(p, QRectF(-0.6, -5.6, 1.2, 1.2), rgba(0.15, 0.12, 0.1, 1));
        break;
    }
    case 1: {
        fillRect(p, QRectF(-3.5, -2.5, 7, 5), rgba(0.45, 0.3, 0.2, 1));
        fillRect(p, QRectF(-3, -1.5, 6, 3), patchPink());
        for (const double ly : {-1.0, 0.0, 1.0}) strokeLine(p, {-3, ly}, {3, ly}, rgba(0.55, 0.3, 0.3, 0.8), 0.4);
        break;
    }
    case 2: {
        QPainterPath thimble(QPointF(-3, 3));
        thimble.lineTo(3, 3);
        thimble.lineTo(2.5, -3);
        thimble.lineTo(-2.5, -3);
        thimble.closeSubpath();
        fillPath(p, thimble, rgba(0.85, 0.85, 0.92, 1));
        for (const double dx : {-1.8, -0.4, 1.0})
            for (const double dy : {-2.3, -0.9, 0.5}) strokeEllipse(p, QRectF(dx, dy, 0.8, 0.8), rgba(0.4, 0.4, 0.5, 1), 0.3);
        break;
    }
    default: {
        fillEllipse(p, dotRect(0, 0, 5, 5), rgba(0.92, 0.84, 0.3, 1));
        strokeEllipse(p, QRectF(-2.1, -2.1, 4.2, 4.2), rgba(0.15, 0.1, 0.08, 0.7), 0.6);
        for (const double dx : {-0.875, 0.875})
            for (const double dy : {-0.875, 0.875}) fillEllipse(p, dotRect(dx, dy, 0.8, 0.8), rgba(0.1, 0.08, 0.06, 1));
        strokeLine(p, {-0.875, -0.875}, {0.875, 0.875}, rgba(0.95, 0.92, 0.85, 0.85), 0.5);
        strokeLine(p, {0.875, -0.875}, {-0.875, 0.875}, rgba(0.95, 0.92, 0.85, 0.85), 0.5);
        fillEllipse(p, QRectF(-1.375, 0.75, 1.125, 0.5), rgba(1, 1, 1, 0.55));
        break;
    }
    }
}

void patchYogaCushion(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, cx = f.x;
    const QRectF cushion(cx - 1.1 * r, cy - 0.725 * r, 2.2 * r, 0.45 * r);
    fillEllipse(p, cushion, patchDenim());
    fillEllipse(p, QRectF(cx - 0.66 * r, cy - 0.5 * r, 1.32 * r, 0.225 * r), rgba(0.4, 0.55, 0.7, 0.55));
    strokeEllipse(p, cushion, rgba(0.15, 0.1, 0.08, 0.7), 0.6);
    fillEllipse(p, QRectF(cx - 1.1 * r - 2, cy - 0.5 * r - 1, 3, 4), rgba(0.92, 0.62, 0.3, 1));
    fillEllipse(p, QRectF(cx + 1.1 * r - 1, cy - 0.5 * r - 1, 3, 4), rgba(0.92, 0.62, 0.3, 1));
    for (int n = 0; n < 4; ++n) {
        const double a = 0.5 * f.phi + n * kPatchPi / 2;
        p.save();
        p.translate(cx + 1.5 * r * std::cos(a), cy + 0.825 * r * std::sin(a));
        patchNotion(p, n, a);
        p.restore();
    }
}

void patchTeacup(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, t = f.t, c = 0.9 * r;
    p.save();
    p.translate(f.x + f.face * 0.9 * r, cy - 0.05 * r * f.flip);
    p.scale(1, -1);
    const QColor ink = rgba(0.3, 0.22, 0.2, 1);
    QPainterPath cup(QPointF(-0.5 * c, 0));
    cup.quadTo(QPointF(-0.46 * c, -0.4675 * r), QPointF(-0.4 * c, -0.55 * r));
    cup.lineTo(0.4 * c, -0.55 * r);
    cup.quadTo(QPointF(0.46 * c, -0.4675 * r), QPointF(0.5 * c, 0));
    cup.closeSubpath();
    fillPath(p, cup, patchCream());
    strokePath(p, cup, ink, 1);
    const QColor petal = rgba(0.91, 0.55, 0.65, 0.95);
    fillEllipse(p, QRectF(-3, -0.3575 * r, 2.4, 2.4), petal);
    fillEllipse(p, QRectF(0, -0.3025 * r, 2.4, 2.4), petal);
    fillEllipse(p, QRectF(2, -0.385 * r, 2, 2), petal);
    fillEllipse(p, QRectF(-1.5, -0.33 * r, 1.4, 1.4), rgba(0.95, 0.85, 0.25, 1));
    fillEllipse(p, QRectF(-0.36 * c, -0.55 * r - 1, 0.72 * c, 2.4), rgba(0.65, 0.4, 0.2, 1));
    const QRectF saucer(-0.65 * c, -1, 1.3 * c, 3);
    fillEllipse(p, saucer, rgba(0.92, 0.88, 0.78, 1));
    strokeEllipse(p, saucer, ink, 0.6);
    QPainterPath handle;
    const QRectF box(0.5 * c + 3 - 3.5, -0.2475 * r - 3.5, 7, 7);
    handle.arcMoveTo(box, 90);
    handle.arcTo(box, 90, -180);
    strokePath(p, handle, ink, 1.2);
    QPainterPath steam(QPointF(-1, -0.55 * r - 1));
    steam.cubicTo(QPointF(-1 + 2 * std::sin(1.4 * t), -0.55 * r - 5), QPointF(-1 - 3 * std::sin(1.4 * t), -0.55 * r - 9),
                  QPointF(-1 + 2 * std::cos(1.4 * t), -0.55 * r - 13));
    strokePath(p, steam, rgba(0.85, 0.85, 0.85, 0.7), 1);
    p.restore();
}

void patchYarnClimb(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, cx = f.x, u = f.flip, face = f.face, X = cx + face * 1.1 * r, e = (std::sin(f.walkPhase) + 1) / 2;
    strokeLine(p, {cx + face * (1.1 * r + 3), cy - r}, {cx + face * (1.1 * r + 3), cy + 1.5 * r}, rgba(1, 1, 1, 0.1), 2);
    QPainterPath strand;
    for (int k = 0; k < 10; ++k) {
        const double yk = cy - 1.2 * r + 0.3 * r * k, sk = std::sin(2 * f.t + 0.7 * k);
        strand.moveTo(X - 1 + sk, yk);
        strand.lineTo(X + 4 + sk, yk + 0.18 * r);
        strand.lineTo(X - 1 + sk, yk + 0.3 * r);
    }
    strokePath(p, strand, patchPink(), 2.2);
    const QPointF H1(X, cy + (0.45 * r + 0.35 * r * e) * u), H2(X, cy + (0.05 * r + 0.35 * r * (1 - e)) * u);
    QPainterPath arms(QPointF(cx + face * 0.15 * r, cy + 0.15 * r * u));
    arms.lineTo(H1);
    arms.moveTo(cx + face * 0.15 * r, cy - 0.15 * r * u);
    arms.lineTo(H2);
    strokePath(p, arms, patchBrick(), 2.6, Qt::RoundCap);
    for (const QPointF& H : {H1, H2}) {
        fillEllipse(p, dotRect(H.x(), H.y(), 7, 7), patchPink());
        for (const double angle : {0.5, -0.5, 0.0}) {
            p.save();
            p.translate(H);
            rotateRad(p, angle);
            strokeEllipse(p, QRectF(-3.2, -1.4, 6.4, 2.8), rgba(0.55, 0.3, 0.3, 0.8), 0.5);
            p.restore();
        }
    }
}

void patchRelaxing(QPainter& p, const Frame& f) {
    const double r = f.r, x = f.x, y = f.y, t = f.t, Lq = x - 1.6 * r, B = y - 2, Wq = 3.2 * r;
    fillEllipse(p, QRectF(Lq, y - 5, Wq, 4), rgba(0.4, 0.3, 0.25, 0.5));
    for (int c = 0; c < 5; ++c)
        for (int k = 0; k < 2; ++k) {
            const QRectF cell(Lq + c * Wq / 5, B + 0.65 * r * k, Wq / 5, 0.65 * r);
            fillRect(p, cell, patchFabric(c + 2 * k));
            QPainterPath outline;
            outline.addRect(cell);
            strokePath(p, outline, rgba(0.15, 0.1, 0.08, 0.6), 0.5);
        }
    for (int c = 1; c <= 4; ++c) patchSeam(p, {Lq + c * Wq / 5, B + 1}, {Lq + c * Wq / 5, B + 1.3 * r - 1}, 4, Qt::FlatCap);
    patchSeam(p, {Lq + 1, B + 0.65 * r}, {Lq + Wq - 1, B + 0.65 * r}, 14, Qt::FlatCap);
    p.save();
    p.translate(x, y + 0.75 * r);
    p.scale(1, 0.65);
    patchSphere(p, 0, 0, 0.95 * r, 0.4 * t, Qt::FlatCap);
    p.restore();
    patchArcUpper(p, x - 0.36 * r, y + 0.7 * r, 0.18 * r);
    patchArcUpper(p, x + 0.36 * r, y + 0.7 * r, 0.16 * r);
    patchZz(p, x + 0.6 * r, y + 1.4 * r, t);
    const double m = x - 1.4 * r, g = y + 0.05 * r;
    QPainterPath mug(QPointF(m - 4, g));
    mug.quadTo(QPointF(m - 4, g + 5), QPointF(m - 3, g + 6));
    mug.lineTo(m + 3, g + 6);
    mug.quadTo(QPointF(m + 4, g + 5), QPointF(m + 4, g));
    mug.closeSubpath();
    fillPath(p, mug, patchCream());
    strokePath(p, mug, rgba(0.3, 0.22, 0.2, 1), 0.7);
}

void patchButtons(QPainter& p, double x, double cy, double r, double u, Qt::PenCapStyle cap) {
    const QColor rim = rgba(0.15, 0.1, 0.08, 0.7), hole = rgba(0.1, 0.08, 0.06, 1), thread = rgba(0.95, 0.92, 0.85, 0.85);
    const QPointF L(x - 0.36 * r, cy + 0.15 * r * u);
    double rho = 0.18 * r;
    fillEllipse(p, dotRect(L.x(), L.y(), 2 * rho, 2 * rho), rgba(0.3, 0.45, 0.65, 1));
    strokeEllipse(p, QRectF(L.x() - rho + 0.4, L.y() - rho + 0.4, 2 * rho - 0.8, 2 * rho - 0.8), rim, 0.6);
    for (const double dx : {-0.35 * rho, 0.35 * rho})
        for (const double dy : {-0.35 * rho, 0.35 * rho}) fillEllipse(p, dotRect(L.x() + dx, L.y() + dy, 0.8, 0.8), hole);
    QPainterPath cross;
    cross.moveTo(L.x() - 0.35 * rho, L.y() - 0.35 * rho);
    cross.lineTo(L.x() + 0.35 * rho, L.y() + 0.35 * rho);
    cross.moveTo(L.x() + 0.35 * rho, L.y() - 0.35 * rho);
    cross.lineTo(L.x() - 0.35 * rho, L.y() + 0.35 * rho);
    strokePath(p, cross, thread, 0.5, cap);
    fillEllipse(p, QRectF(L.x() - 0.55 * rho, L.y() + 0.3 * rho, 0.45 * rho, 0.2 * rho), rgba(1, 1, 1, 0.55));
    const QPointF Rb(x + 0.36 * r + 1, cy + 0.15 * r * u - 1);
    rho = 0.15 * r;
    fillEllipse(p, dotRect(Rb.x(), Rb.y(), 2 * rho, 2 * rho), rgba(0.92, 0.88, 0.78, 1));
    strokeEllipse(p, QRectF(Rb.x() - rho + 0.4, Rb.y() - rho + 0.4, 2 * rho - 0.8, 2 * rho - 0.8), rim, 0.6);
    for (const double dx : {-0.35 * rho, 0.35 * rho}) fillEllipse(p, dotRect(Rb.x() + dx, Rb.y(), 0.8, 0.8), hole);
    strokeLine(p, {Rb.x() - 0.35 * rho, Rb.y()}, {Rb.x() + 0.35 * rho, Rb.y()}, thread, 0.5, cap);
    fillEllipse(p, QRectF(Rb.x() - 0.55 * rho, Rb.y() + 0.3 * rho, 0.45 * rho, 0.2 * rho), rgba(1, 1, 1, 0.55));
    const double m = cy - 0.2 * r * u;
    const QPointF a(x - 0.22 * r, m), c(x, m - 0.1 * r * u), b(x + 0.22 * r, m);
    QPainterPath stitches;
    for (const double s : {0.125, 0.375, 0.625, 0.875}) patchCross(stitches, (1 - s) * (1 - s) * a + 2 * s * (1 - s) * c + s * s * b, 0.7);
    strokePath(p, stitches, rgba(0.2, 0.12, 0.1, 1), 0.8, cap);
}

}  // namespace

namespace RealmBodies {

void drawPatchwork(QPainter& p, const Pet& pet, double radius) {
    using K = PetState::Kind;
    drawRealmBody(p, pet, radius, patchRelaxing, [&](const Frame& f) {
        const auto kind = pet.state.kind();
        auto pose = poseFor(pet, f, {.stretch = 1.15, .sit = 0.75, .sleep = 0.85, .collapsed = 0.65, .yoga = {1, 0.04},
                                     .exercise = {1, 0.05}, .running = {1, 0.08, 2}});
        if (kind == K::walk) pose.k = 1 + 0.03 * std::sin(f.walkPhase);
        const double r = f.r, x = f.x, y = f.y, u = f.flip, t = f.t, w = f.walkPhase, cy = f.centerY(pose.k);
        // Round caps set for the limbs carry over to the stitches drawn after them.
        const Qt::PenCapStyle cap = kind == K::walk || kind == K::running || kind == K::exercise ? Qt::RoundCap : Qt::FlatCap;

        if (kind == K::running) patchQuiltTrack(p, f);
        else if (kind == K::exercise) patchYarnWeights(p, f, cy);
        else if (kind == K::yoga) patchYogaCushion(p, f, cy);
        if (kind == K::walk || kind == K::running) {
            const QPointF feet[2] = {{x - 0.4 * r + 0.35 * r * std::sin(w), y}, {x + 0.4 * r - 0.35 * r * std::sin(w), y}};
            QPainterPath legs(QPointF(x - 0.4 * r, cy - 0.55 * r * u));
            legs.lineTo(feet[0]);
            legs.moveTo(x + 0.4 * r, cy - 0.55 * r * u);
            legs.lineTo(feet[1]);
            strokePath(p, legs, patchBrick(), 3, Qt::RoundCap);
            for (const QPointF& foot : feet) fillEllipse(p, dotRect(foot.x(), foot.y(), 5, 4), patchPink());
        }
        patchSphere(p, x, cy, r, t, cap);
        if (pose.closed) {
            patchArcUpper(p, x - 0.36 * r, cy + 0.15 * r * u, 0.18 * r);
            patchArcUpper(p, x + 0.36 * r, cy + 0.15 * r * u, 0.16 * r);
            if (kind == K::sleep) patchZz(p, x + 0.4 * r, cy + 0.8 * r, t);
        } else {
            patchButtons(p, x, cy, r, u, cap);
        }
        if (kind == K::drinking) patchTeacup(p, f, cy);
        else if (kind == K::climb) patchYarnClimb(p, f, cy);
    });
}

void drawPatchworkSphere(QPainter& p, double cx, double cy, double radius, double t) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    patchSphere(p, cx, cy, radius, t, Qt::FlatCap);
    p.restore();
}

}  // namespace RealmBodies
