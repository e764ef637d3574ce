// The patchwork realm's hiding scene: a quilted cushion the pet sinks into.

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "UI/Regni/TarbikPro/HidingScenes.h"
#include "UI/Regni/TarbikPro/RealmBodies.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

namespace HidingScenes {

namespace PatchworkHidingImpl {

using namespace RealmPaint;
constexpr double kPi = 3.14159265358979323846;

// `which` must be 0 to 10, since it indexes the table directly; callers pass the names of the enum
// below.
QColor fabric(int which, double a) {
    static const double c[11][3] = {{0.83, 0.65, 0.27}, {0.55, 0.65, 0.78}, {0.91, 0.71, 0.71}, {0.61, 0.72, 0.61},
                                    {0.95, 0.92, 0.85}, {0.45, 0.3, 0.1},   {0.15, 0.1, 0.08},  {0.3, 0.2, 0.18},
                                    {0.3, 0.45, 0.65},  {0.92, 0.88, 0.78}, {0.1, 0.08, 0.06}};
    return rgba(c[which][0], c[which][1], c[which][2], a);
}
// The order has to match the rows of the table in `fabric`: gold is row 0 and holes is row 10. A
// new fabric needs its row and its name at the same position.
enum { gold, blue, pink, green, cream, brown, stitch, outline, buttonBlue, buttonIvory, holes };

void drawButton(QPainter& p, double cx, double cy, double rho, double b, bool ivory, bool fourHoles) {
    fillEllipse(p, dotRect(cx, cy, 2 * rho, 2 * rho), fabric(ivory ? buttonIvory : buttonBlue, b));
    // The rim's diameter is 0.8 smaller than the disc's, so its 0.6 pen stays inside the button's
    // edge.
    strokeEllipse(p, dotRect(cx, cy, 2 * rho - 0.8, 2 * rho - 0.8), rgba(0.15, 0.1, 0.08, 0.7 * b), 0.6);
    const double o = 0.35 * rho;
    const QColor thread = rgba(0.95, 0.92, 0.85, 0.85 * b);
    if (fourHoles) {
        for (const QPointF h : {QPointF(-o, -o), QPointF(o, -o), QPointF(-o, o), QPointF(o, o)})
            fillEllipse(p, dotRect(cx + h.x(), cy + h.y(), 0.8, 0.8), fabric(holes, b));
        strokeLine(p, {cx - o, cy - o}, {cx + o, cy + o}, thread, 0.5);
        strokeLine(p, {cx - o, cy + o}, {cx + o, cy - o}, thread, 0.5);
    } else {
        fillEllipse(p, dotRect(cx - o, cy, 0.8, 0.8), fabric(holes, b));
        fillEllipse(p, dotRect(cx + o, cy, 0.8, 0.8), fabric(holes, b));
        strokeLine(p, {cx - o, cy}, {cx + o, cy}, thread, 0.5);
    }
    fillEllipse(p, QRectF(cx - 0.55 * rho, cy + 0.3 * rho, 0.45 * rho, 0.2 * rho), rgba(1, 1, 1, 0.55 * b));
}

// Adds two separate strokes to `path` without drawing them, so the caller can collect a whole seam
// and stroke it once.
void crossStitch(QPainterPath& path, double cx, double cy) {
    path.moveTo(cx - 0.9, cy - 0.9);
    path.lineTo(cx + 0.9, cy + 0.9);
    path.moveTo(cx - 0.9, cy + 0.9);
    path.lineTo(cx + 0.9, cy - 0.9);
}

// Approximates the half circle with 12 straight segments, running from the right end over the top
// to the left in the y-up world.
QPainterPath upperArc(double cx, double cy, double rho) {
    QPainterPath path(QPointF(cx + rho, cy));
    for (int i = 1; i <= 12; ++i) path.lineTo(cx + rho * std::cos(kPi * i / 12), cy + rho * std::sin(kPi * i / 12));
    return path;
}

}  // namespace PatchworkHidingImpl

// The stage sets cushion opacity `a`, its opening width `g`, how far the pet has sunk `u`, the
// fraying `S` and the pet's opacity `E`. The cushion is painted first, with its patches clipped to
// its outline, then the pet on top. In the hidden phase neither is drawn and only the peeking
// button can appear.
void drawPatchworkHidingCushionPro(QPainter& p, const Input& in) {
    using namespace PatchworkHidingImpl;
    const double x = in.x, y = in.y, T = in.t, r = in.r;
    const HidingPhaseStatePro ph = hidingPhaseClockPro(T);
    const double t = ph.cycleTime, B = ph.sceneAlpha;
    double a = B, g = 1, u = 0, S = 0, E = 1;
    if (t < 1.2) {
        a = B * std::min(t / 0.6, 1.0);
        g = std::min(t / 0.8, 1.0);
    } else if (t < 2.6) {
        S = 0.15;
    } else if (t < 3.4) {
        u = (t - 2.6) / 0.8;
        S = 0.15 + 0.55 * u;
        // The pet is gone at u ≈ 0.95, just before the stage ends, so setting `E` to 0 in the next
        // one causes no visible jump.
        E = std::max(0.0, 1 - 1.05 * u);
    } else if (t < 4.0) {
        S = 0.7 + 0.3 * (t - 3.4) / 0.6;
        E = 0;
    } else {
        a = 0, S = 1, E = 0;
    }
    // The cushion opens sideways from its centre at full height. The minimums apply below r = 40,
    // so r = 20 still gives 46 × 20; `patchworkHidingBounds` repeats both formulas and must stay
    // in step.
    const double cw = std::max(1.15 * r, 46.0), ch = std::max(0.5 * r, 20.0), W = g * cw, L = x - W / 2, Rt = L + W;
    const double Tp = y + ch, cy = y + ch / 2;
    if (a > 0 && W > 0) {
        fillEllipse(p, QRectF(L - 1, y - 3, W + 2, 5), rgba(0, 0, 0, 0.25 * a));
        const double k = 0.45 * ch;
        QPainterPath body(QPointF(L + k, y));
        body.lineTo(Rt - k, y);
        body.quadTo(Rt, y, Rt, y + k);
        body.lineTo(Rt, Tp - k);
        body.quadTo(Rt, Tp, Rt - k, Tp);
        body.lineTo(L + k, Tp);
        body.quadTo(L, Tp, L, Tp - k);
        body.lineTo(L, y + k);
        body.quadTo(L, y, L + k, y);
        body.closeSubpath();
        p.save();
        // The quadrants and their patterns are plain rectangles and dots; this clip is what gives
        // them the cushion's rounded corners.
        p.setClipPath(body, Qt::IntersectClip);
        fillRect(p, QRectF(L, y, W / 2, ch / 2), fabric(gold, a));
        fillRect(p, QRectF(x, y, W / 2, ch / 2), fabric(blue, a));
        fillRect(p, QRectF(L, cy, W / 2, ch / 2), fabric(pink, a));
        fillRect(p, QRectF(x, cy, W / 2, ch / 2), fabric(green, a));
        // Runs `draw` inside the ellipse of one quadrant, intersected with the cushion's clip. The
        // inner save and restore bring back the cushion's clip alone for the next patch.
        const auto clipped = [&](const QRectF& patch, auto&& draw) {
            p.save();
            QPainterPath ell;
            ell.addEllipse(patch);
            p.setClipPath(ell, Qt::IntersectClip);
            draw();
            p.restore();
        };
        clipped(QRectF(L, y, W / 2, ch / 2), [&] {
            for (int k2 = -4; k2 <= 4; ++k2) fillRect(p, QRectF(L, y + ch / 4 + k2 * ch / 16 - 0.5, W / 2, 1), fabric(brown, a));
        });
        clipped(QRectF(x, y, W / 2, ch / 2), [&] {
            const double cwc = 0.22 * W / 4, chc = 0.22 * ch / 4;
            for (int k2 = -4; k2 <= 4; ++k2) {
                // `j` starts with the same parity as `k2`, so only cells with an even sum are
                // filled, which makes the checkerboard. A negative odd `k2` gives -1, which also
                // counts as true.
                for (int j = (k2 % 2 ? -3 : -4); j <= 4; j += 2)
                    fillRect(p, QRectF(x + W / 4 + k2 * cwc - cwc / 2, y + ch / 4 + j * chc - chc / 2, cwc, chc), fabric(cream, a));
            }
        });
        clipped(QRectF(x, cy, W / 2, ch / 2), [&] {
            const double dx = 0.3 * W / 4, dy = 0.3 * ch / 4;
            for (int k2 = -3; k2 <= 3; ++k2) {
                // Compared with 0 because -3 % 2 is -1, so a test against 1 would miss the
                // negative odd columns.
                const bool odd = k2 % 2 != 0;
                for (int j = odd ? -3 : -2; j <= (odd ? 3 : 2); j += 2)
                    fillEllipse(p, QRectF(x + W / 4 + k2 * dx - 0.7, y + 0.75 * ch + j * dy - 0.7, 1.4, 1.4), rgba(1, 1, 1, 0.85 * a));
            }
        });
        p.restore();
        QPainterPath stitches;
        // The half step centres the stitches in equal slots, 1 in from each edge: ch = 20 puts
        // them at 2.5, 5.5 and so on up to 17.5.
        for (int j = 0; j < 6; ++j) crossStitch(stitches, x, y + 1 + (j + 0.5) * (ch - 2) / 6);
        for (int j = 0; j < 10; ++j) crossStitch(stitches, L + 1 + (j + 0.5) * (W - 2) / 10, cy);
        strokePath(p, stitches, fabric(stitch, 0.85 * a), 0.8);
        strokePath(p, body, fabric(outline, a), 1.2);
        const struct {
            double cx, cy;
            int c;
            double d, dy;
        } tassels[4] = {{L, y, pink, -0.75, -3}, {Rt, y, blue, 0.75, -3}, {L, Tp, gold, -0.75, 3}, {Rt, Tp, green, 0.75, 3}};
        for (const auto& tz : tassels) {
            fillEllipse(p, dotRect(tz.cx, tz.cy, 5, 5), fabric(tz.c, a));
            for (const double o : {-0.7, 0.0, 0.7})
                strokeLine(p, {tz.cx + o, tz.cy}, {tz.cx + o + tz.d, tz.cy + tz.dy}, fabric(tz.c, a), 0.8);
        }
        // Fraying adds threads: 2 at S = 0.15, 4 at 0.7 and 5 from 0.75. The angles divide by `n`,
        // so the existing threads move round whenever one is added.
        const int n = int(std::floor(4 * S + 2));
        const double threads[4][3] = {{0.92, 0.62, 0.3}, {0.55, 0.3, 0.3}, {0.4, 0.55, 0.7}, {0.92, 0.84, 0.3}};
        for (int i = 0; i < n; ++i) {
            const double th = 2 * kPi * i / n;
            const QPointF P(x + 0.4 * W * std::cos(th), cy + 0.4 * ch * std::sin(th));
            // The longest thread nears 8 + 4 + 4 = 16, the figure the bounds rely on.
            const double len = 8 * S + 4 + 2 * (i % 3), w = 1.5 * std::sin(1.2 * T + i);
            const QPointF Q(P.x() + len * std::cos(th) + w, P.y() + 0.7 * len * std::sin(th) + 0.4 * w);
            QPainterPath thread(P);
            thread.quadTo((P.x() + Q.x()) / 2 + 2 * std::sin(1.2 * T + 2 * i), (P.y() + Q.y()) / 2, Q.x(), Q.y());
            const QColor c = rgba(threads[i % 4][0], threads[i % 4][1], threads[i % 4][2], a);
            strokePath(p, thread, c, 1);
            fillEllipse(p, dotRect(Q.x(), Q.y(), 2, 2), c);
        }
        // The loose button appears past S = 0.5 and is fully opaque at 0.9.
        if (S > 0.5) drawButton(p, x + 0.9 * r, y + 1, 3, a * std::min((S - 0.5) * 2.5, 1.0), false, true);
    }
    if (E > 0.05) {
        // The ball shrinks to 0.45 of its radius while being flattened and widened. For r = 20 and
        // u = 0.5, R is 14.5 and the scale is about 1.23 by 0.68.
        const double R = r * (1 - 0.55 * u), ty = y + R + 4 + 6 * (1 - E), sy = 1 - 0.65 * u;
        p.save();
        p.translate(x, ty);
        p.scale(1 + 0.45 * u, sy);
        p.setOpacity(p.opacity() * E);
        RealmBodies::drawPatchworkSphere(p, 0, 0, R, T);
        p.restore();
        // The eyes get their own painter state so the squash does not distort them; only their
        // height is multiplied by `sy` to follow the flattened ball.
        p.save();
        p.setOpacity(p.opacity() * E);
        const double ey = ty + 0.15 * r * sy;
        // Once the pet is about a third of the way in, the button eyes give way to closed lids.
        if (u > 0.3) {
            strokePath(p, upperArc(x - 0.36 * R, ey, 0.18 * R), rgba(0.18, 0.12, 0.1, 1), 1.6);
            strokePath(p, upperArc(x + 0.36 * R, ey, 0.16 * R), rgba(0.18, 0.12, 0.1, 1), 1.6);
        } else {
            drawButton(p, x - 0.36 * R, ey, 0.18 * R, 1, false, true);
            drawButton(p, x + 0.36 * R + 1, ey - 1, 0.15 * R, 1, true, false);
        }
        p.restore();
    }
    if (ph.hiddenPhase) {
        if (const auto k = timerPeek(T)) {
            // The side changes every 2.5 seconds: an even count peeks near the left end and an odd
            // one near the right, both sliding towards the middle. `g` is 1 here, so L and Rt are
            // the ends of the full cushion even though it is not drawn.
            const long n = long(std::floor(T / 2.5));
            const double ex = n % 2 ? Rt - 10 - 4 * *k : L + 6 + 4 * *k, ey = y + 1;
            fillEllipse(p, QRectF(ex - 4, ey - 4, 8, 8), fabric(buttonBlue, 1));
            strokeEllipse(p, QRectF(ex - 4, ey - 4, 8, 8), rgba(0.15, 0.1, 0.08, 0.95), 1);
            fillEllipse(p, QRectF(ex - 1.2, ey - 1.8, 3.6, 3.6), fabric(cream, 1));
            QPainterPath thread(QPointF(ex, ey + 2));
            thread.quadTo(ex + 3, ey - 1, ex + 6, ey + 2);
            strokePath(p, thread, rgba(0.92, 0.62, 0.3, 0.9 * *k), 0.8);
        }
    }
}

Rect patchworkHidingBounds(const Input& in) {
    const double r = in.r, cw = std::max(1.15 * r, 46.0), ch = std::max(0.5 * r, 20.0);
    // The cushion with its tassels, the loose threads flying out of it (up to 16 points, 0.7 of
    // that vertically), and the guest: a sewn ball of the pet's radius sitting on the cushion, its
    // yarn hanging below it.
    const double side = std::max({0.4 * cw + 19, cw / 2 + 3.5, 1.05 * r + 5});
    // A thread starts 0.1 ch above the ground and can drop 0.7 × 16 + 0.4 × 1.5 + 1 = 12.8 from
    // there, hence 13.5 - 0.1 ch. For r = 20 that is 11.5, and the yarn's 0.6 r = 12 decides.
    const double below = std::max({6.0, 13.5 - 0.1 * ch, 0.6 * r});
    // For r = 20 the three reaches are 31.5, 24 and 52, so the ball decides.
    const double above = std::max({0.9 * ch + 13.5, ch + 4, 2.2 * r + 8});
    return around(in, side, side, below, above);
}

}  // namespace HidingScenes
