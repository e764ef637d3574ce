// The fire realm's hiding scene: a flame spirit that melts into a candle's flame before a gust
// snuffs it.

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "UI/Regni/TarbikPro/HidingScenes.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

namespace HidingScenes {

namespace FuocoHidingImpl {

using namespace RealmPaint;

// Here `x` and `y` are the ellipse's lower left corner in the y-up world, not its centre as with
// `dotRect`, so callers subtract half the size first.
void ellipseAt(QPainter& p, double x, double y, double w, double h, const QColor& c) {
    fillEllipse(p, QRectF(x, y, w, h), c);
}

// Paints from the outside in, each smaller disc covering the middle of the last. The absolute sine
// keeps the glow factor between 0.7 and 1, so the eye pulses without going dark.
void drawPeekEye(QPainter& p, double x, double y, double T) {
    const double g = 0.7 + 0.3 * std::abs(std::sin(5 * T));
    fillEllipse(p, dotRect(x, y, 8, 8), rgba(1, 0.45, 0.1, 0.45 * g));
    fillEllipse(p, dotRect(x, y, 4.8, 4.8), rgba(0.2, 0.06, 0.04, 1));
    fillEllipse(p, dotRect(x, y, 2.8, 2.8), rgba(1, 0.55, 0.1, g));
    fillEllipse(p, dotRect(x, y, 1, 1), rgba(1, 0.98, 0.85, 0.95));
}

// A teardrop from (−hw, b0) up to the tip and back, as the candle flame's layers are drawn.
QPainterPath teardrop(double f, double hw, double b0, double tip, double c1, double c2x, double c2y, double back) {
    // All shape numbers are fractions of `f`, measured from the origin, so the caller must first
    // translate the painter to the wick. `back` is a control point: the base's middle lies halfway
    // between `b0` and `back`, at -0.025 f for the outer layer.
    QPainterPath path(QPointF(-hw * f, b0 * f));
    path.cubicTo(-hw * f, c1 * f, -c2x * f, c2y * f, 0, tip * f);
    path.cubicTo(c2x * f, c2y * f, hw * f, c1 * f, hw * f, b0 * f);
    path.quadTo(0, back * f, -hw * f, b0 * f);
    return path;
}

}  // namespace FuocoHidingImpl

// The cycle time sets the strengths that the painting below reads: `a` for the candle, `E` for the
// spirit, `F` for the flame, `M` for the smoke and `G` for the ground glow. The candle, spirit and
// smoke blocks test their own values, so one can outlast another: the smoke still rises after the
// candle has gone.
void drawFuocoHidingCandlePro(QPainter& p, const Input& in) {
    using namespace FuocoHidingImpl;
    const double x = in.x, y = in.y, T = in.t, r = in.r;
    const HidingPhaseStatePro ph = hidingPhaseClockPro(T);
    const double t = ph.cycleTime, B = ph.sceneAlpha;
    double a = B, E = 1, F = 0, M = 0, G = 1;
    if (t < 1.2) {
        a = B * std::min(t / 0.6, 1.0);
    } else if (t < 2.6) {
        F = 0.4;
    } else if (t < 3.4) {
        const double u = (t - 2.6) / 0.8;
        // The spirit is gone at u ≈ 0.91 while the flame grows from 0.4 to 0.95, which reads as
        // one melting into the other. The next stage starts from the same 0.95, so the flame does
        // not jump.
        E = std::max(0.0, 1 - 1.1 * u);
        F = 0.4 + 0.55 * u;
    } else if (t < 4.0) {
        const double q = (t - 3.4) / 0.6;
        E = 0;
        // The flame reaches 0 at q ≈ 0.71, leaving the end of this stage to the smoke.
        F = std::max(0.0, 0.95 * (1 - 1.4 * q));
        M = q;
        G = 1 - q;
    } else {
        // With `a` at 0 the whole candle block is skipped, but `M` stays at 1 and keeps the smoke
        // at full strength.
        a = 0, E = 0, F = 0, M = 1, G = 0;
    }
    // The minimums keep the candle readable for small pets: r = 20 gives 28 × 18 instead of 14 ×
    // 9.2. `fuocoHidingBounds` repeats these two formulas, so they have to change together.
    const double hc = std::max(0.7 * r, 28.0), wc = std::max(0.46 * r, 18.0), cl = x - wc / 2, cr = cl + wc, ty = y + hc;
    const double c = 0.7 * r;
    if (a > 0 && G > 0) {
        ellipseAt(p, x - r, y - 3, 2 * r, 6, rgba(1, 0.55, 0.15, 0.35 * G * a));
        ellipseAt(p, x - 0.6 * r, y - 2, 1.2 * r, 4, rgba(1, 0.85, 0.3, 0.3 * G * a));
    }
    if (a > 0) {
        ellipseAt(p, x - 0.65 * wc, y - 1, 1.3 * wc, 2, rgba(0.18, 0.12, 0.1, 0.7 * a));
        const QColor wax = rgba(0.92, 0.88, 0.78, a);
        fillRect(p, QRectF(cl, y, wc, hc), wax);
        ellipseAt(p, cl, ty - 0.25 * wc, wc, 0.5 * wc, wax);
        QPainterPath drip(QPointF(cr, y + 0.95 * hc));
        // The control point lies 2.5 outside the wax, which makes the drip bulge by 1.25 at its
        // widest.
        drip.quadTo(cr + 2.5, y + 0.6 * hc, cr, y + 0.2 * hc);
        drip.lineTo(cr - 1.4, y + 0.5 * hc);
        drip.closeSubpath();
        fillPath(p, drip, wax);
        fillRect(p, QRectF(cl + 2, y + 2, 2, hc - 4), rgba(1, 1, 1, 0.55 * a));
        fillRect(p, QRectF(cr - 4, y + 2, 2.5, hc - 4), rgba(0.7, 0.62, 0.5, 0.55 * a));
        p.setPen(QPen(rgba(0.4, 0.32, 0.22, a), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(cl, y, wc, hc));
        // The pool of molten wax dims from 0.95 to 0.75 as the smoke takes over.
        const double k = 0.95 - 0.2 * M;
        ellipseAt(p, x - 0.45 * wc, ty - 1.5, 0.9 * wc, 0.35 * wc, rgba(k, 0.95 * k, 0.85 * k, a));
        fillRect(p, QRectF(x - 0.7, ty - 0.5, 1.4, 4), rgba(0.2, 0.12, 0.08, a));
        if (M < 0.95) {
            const double e = std::max(0.0, 1 - 1.1 * M);
            ellipseAt(p, x - 3, ty + 1.5, 6, 6, rgba(1, 0.55, 0.15, 0.55 * e * (0.7 + 0.3 * std::abs(std::sin(3 * T)))));
            ellipseAt(p, x - 1.2, ty + 2.5, 2.4, 2.4, rgba(1, 0.85, 0.25, e));
        }
        if (F > 0.05) {
            p.save();
            // The gust comes from the left, so the flame leans right by up to 8.4 as `M` grows.
            // Translating before scaling makes it shrink towards the wick rather than towards the
            // scene's origin.
            p.translate(x + 8.4 * M + 0.6 * std::sin(6 * T), ty + 4);
            p.scale(1 - 0.3 * M, 1 - 0.4 * M);
            const double f = r * F;
            fillPath(p, teardrop(f, 0.45, 0, 1.8, 1, 0.1, 1.6, -0.05), rgba(1, 0.48, 0.1, 0.95));
            fillPath(p, teardrop(f, 0.3, 0.1, 1.35, 0.7, 0.05, 1.2, 0.05), rgba(1, 0.85, 0.2, 0.95));
            fillPath(p, teardrop(f, 0.15, 0.2, 0.95, 0.55, 0, 0.85, 0.15), rgba(1, 0.98, 0.75, 0.95));
            p.restore();
        }
    }
    if (E > 0.05) {
        p.save();
        // Multiplying keeps any opacity the caller has set, and fades all the spirit's layers
        // together without touching their own alphas.
        p.setOpacity(p.opacity() * E);
        // `s` moves only the tips and `b` stretches the height by 4% either way, so the base stays
        // put above the candle. For r = 20 the body is about 10.9 wide and 18.2 high.
        const double sy = ty + 0.45 * r, s = 0.06 * c * std::sin(5 * T), b = 1 + 0.04 * std::sin(3.5 * T);
        const double W = 0.65 * 1.2 * c, H = 0.65 * 2 * c * b;
        ellipseAt(p, x - 0.95 * W, sy - 0.1 * H, 1.9 * W, 1.3 * H, rgba(1, 0.5, 0.1, 0.18));
        ellipseAt(p, x - 0.7 * W, sy - 0.05 * H, 1.4 * W, 1.1 * H, rgba(1, 0.7, 0.15, 0.2));
        const QPointF P(x + 0.65 * s, sy + H);
        QPainterPath body(QPointF(x - 0.5 * W, sy));
        body.cubicTo(x - 0.55 * W, sy + 0.55 * H, P.x() - 0.1 * W, P.y() - 0.1 * H, P.x(), P.y());
        body.cubicTo(P.x() + 0.1 * W, P.y() - 0.1 * H, x + 0.55 * W, sy + 0.55 * H, x + 0.5 * W, sy);
        body.quadTo(x, sy - 0.04 * H, x - 0.5 * W, sy);
        fillPath(p, body, rgba(1, 0.48, 0.1, 0.95));
        const double W2 = 0.85 * W, H2 = 0.74 * H;
        // The inner layers' tips take 0.7 and 0.4 of the outer tip's sway, so the flame bends
        // instead of sliding sideways as a block.
        const QPointF Q(x + 0.7 * 0.65 * s, sy + H2);
        QPainterPath mid(QPointF(x - 0.5 * W2, sy + 0.04 * H));
        mid.cubicTo(x - 0.55 * W2, sy + 0.55 * H2, Q.x() - 0.1 * W2, sy + 0.92 * H2, Q.x(), Q.y());
        mid.cubicTo(Q.x() + 0.1 * W2, sy + 0.92 * H2, x + 0.55 * W2, sy + 0.55 * H2, x + 0.5 * W2, sy + 0.04 * H);
        mid.quadTo(x, sy, x - 0.5 * W2, sy + 0.04 * H);
        fillPath(p, mid, rgba(1, 0.85, 0.2, 0.92));
        const double W3 = 0.45 * W, H3 = 0.42 * H;
        const QPointF Rt(x + 0.4 * 0.65 * s, sy + H3);
        QPainterPath core(QPointF(x - 0.5 * W3, sy + 0.08 * H));
        core.cubicTo(x - 0.5 * W3, sy + 0.55 * H3, Rt.x() - 0.08 * W3, sy + 0.92 * H3, Rt.x(), Rt.y());
        core.cubicTo(Rt.x() + 0.08 * W3, sy + 0.92 * H3, x + 0.5 * W3, sy + 0.55 * H3, x + 0.5 * W3, sy + 0.08 * H);
        core.quadTo(x, sy + 0.05 * H, x - 0.5 * W3, sy + 0.08 * H);
        fillPath(p, core, rgba(1, 0.97, 0.7, 0.95));
        ellipseAt(p, x - 0.4 * W, sy - 2, 0.8 * W, 4, rgba(0.55, 0.12, 0.05, 0.5525));
        ellipseAt(p, x - 0.3 * W, sy - 0.5, 0.6 * W, 1.8, rgba(1, 0.55, 0.15, 0.585));
        // Eye height depends on the radius alone, so the eyes hold still while the body breathes.
        const double S = 0.6 * r, ey = sy + 0.55 * r;
        for (const double ex : {x - 0.3 * S, x + 0.3 * S}) {
            fillEllipse(p, dotRect(ex, ey, 0.24 * S, 0.28 * S), rgba(0.2, 0.06, 0.04, 1));
            ellipseAt(p, ex - 0.07 * S, ey - 0.09 * S, 0.14 * S, 0.18 * S, rgba(1, 0.55, 0.1, 0.7 + 0.3 * std::abs(std::sin(4 * T))));
            ellipseAt(p, ex - 0.03 * S, ey - 0.04 * S, 0.05 * S, 0.07 * S, rgba(1, 0.98, 0.85, 0.95));
        }
        p.restore();
    }
    if (M > 0) {
        const double pp = 1.6 * T, sb = ty + 3, Hs = 1.8 * r;
        QPainterPath wisp(QPointF(x, sb));
        // The sway widens from 3 at the wick to 9 at k = 5, where the wisp ends 1.5 radii up.
        for (int k = 0; k <= 5; ++k) wisp.lineTo(x + (3 + 1.2 * k) * std::sin(pp + 0.6 * k), sb + k * Hs / 6);
        strokePath(p, wisp, rgba(0.75, 0.65, 0.55, 0.65 * M), 1.4, Qt::RoundCap);
        for (int i = 0; i < 4; ++i) {
            // Each puff climbs its own quarter of the rise and then wraps to that quarter's start,
            // the height where the puff below has just arrived. An offset of 0.1 gives 0.1, 0.35,
            // 0.6 and 0.85; `f` stays under 1, so the fade 1 - f stays positive.
            const double f = std::fmod(0.15 * pp, 0.25) + 0.25 * i;
            const double px = x + (3 + 1.5 * i) * std::sin(pp + 0.8 * i), py = sb + 1.6 * r * f;
            ellipseAt(p, px - 2 - 0.4 * i, py - 1, 4 + 0.8 * i, 2.5 + 0.4 * i, rgba(0.7, 0.62, 0.55, 0.55 * M * (1 - f)));
        }
        // The gust travels from 1.6 r to 0.34 r left of the wick and fades to nothing at 0.7; past
        // that its alpha would be negative.
        if (M < 0.7) {
            const double gx = x - 1.6 * r + 1.8 * r * M, gy = ty + 8, s1 = 0.8414709848078965;
            const QColor gust = rgba(0.85, 0.95, 1, 0.7 * (0.7 - M) / 0.7);
            strokeLine(p, {gx, gy - 3}, {gx + 8, gy - 3 - s1}, gust, 1.2, Qt::RoundCap);
            strokeLine(p, {gx, gy}, {gx + 8, gy}, gust, 1.2, Qt::RoundCap);
            strokeLine(p, {gx, gy + 3}, {gx + 8, gy + 3 + s1}, gust, 1.2, Qt::RoundCap);
        }
    }
    if (ph.hiddenPhase) {
        // The eye slides from 4 left of centre to 4 right, at the height where the candle's body
        // stood.
        if (const auto k = timerPeek(T)) drawPeekEye(p, x - 4 + 8 * *k, y + 0.55 * hc, T);
    }
}

Rect fuocoHidingBounds(const Input& in) {
    const double r = in.r, hc = std::max(0.7 * r, 28.0), wc = std::max(0.46 * r, 18.0);
    // The warm glow on the ground reaches a radius to either side and the gust blows in from 1.6
    // radii on the left; the smoke sways some 11 points. Above the candle's top the flame rises
    // 1.8 times its size (up to 0.95 r), the smoke 1.6 r and the flame spirit about the same.
    const double left = std::max({1.6 * r + 1, r, 0.65 * wc, 11.0});
    // The flame reaches 0.45 × 0.95 r ≈ 0.43 r sideways; the 7 covers its lean and flicker, at
    // most about 6.3 before it drops below the drawing threshold.
    const double right = std::max({r, wc / 2 + 3, 0.43 * r + 7, 11.0});
    // The 13 is for the gust, whose top line ends about 12.4 above the candle; it decides only for
    // radii under about 4.4.
    return around(in, left, right, 3.5, hc + std::max({1.71 * r + 4.5, 1.6 * r + 6, 13.0}));
}

}  // namespace HidingScenes
