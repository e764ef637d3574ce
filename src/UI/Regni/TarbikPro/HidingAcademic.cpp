// The academic realm's hiding scene: a study door with books, a mug, notes and a sleepy guest.

#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "UI/Regni/TarbikPro/HidingScenes.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

namespace HidingScenes {

namespace AcademicHidingImpl {

using namespace RealmPaint;
constexpr double kPi = 3.14159265358979323846;

// A note stuck on the leaf. Its x and y give the lower-left corner before turning, in the leaf's
// coordinates; the colour parts run from 0 to 1 and the rotation is in radians about the centre.
// An urgent note gets a mark and one rule instead of three lines of writing.
struct StickyNote {
    double x, y, width, height, red, green, blue, rotation;
    bool urgent;
};

// Leaves its pen and empty brush set on the painter, so the change lasts until an enclosing
// restore().
void strokeRectAt(QPainter& p, const QRectF& r, const QColor& c, double w) {
    p.setPen(QPen(c, w));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

// Moves the origin to the note's centre first, so that the rotation turns it in place and its
// parts can be placed from the half sizes hw and hh.
void drawNote(QPainter& p, double a, const StickyNote& n) {
    p.save();
    p.translate(n.x + n.width / 2, n.y + n.height / 2);
    rotateRad(p, n.rotation);
    const double hw = n.width / 2, hh = n.height / 2;
    // The shadow goes down before the paper, shifted 0.8 right and down, so that only a thin edge
    // of it shows.
    fillRect(p, QRectF(-hw + 0.8, -hh - 0.8, n.width, n.height), rgba(0.2, 0.15, 0.1, 0.35 * a));
    const QRectF paper(-hw, -hh, n.width, n.height);
    fillRect(p, paper, rgba(n.red, n.green, n.blue, a));
    strokeRectAt(p, paper, rgba(0.55, 0.45, 0.1, 0.55 * a), 0.55);
    // The tape straddles the upper edge, one unit to each side, over the middle 40 % of the width.
    fillRect(p, QRectF(-hw + 0.3 * n.width, hh - 1, 0.4 * n.width, 2), rgba(0.95, 0.95, 0.95, 0.55 * a));
    if (n.urgent) {
        drawUprightText(p, QStringLiteral("!!"), QString(), 7, true, rgba(0.55, 0.05, 0.05, a), -3, 2);
        strokeLine(p, {-hw + 1, -hh + 0.3 * n.height}, {hw - 1, -hh + 0.3 * n.height}, rgba(0.55, 0.05, 0.05, a), 0.8);
    } else {
        for (int k = 0; k < 3; ++k) {
            // Lines sit at 20, 42 and 64 % of the height from the bottom. The last one is the
            // topmost, as y grows upward, and ends 30 % of the width early.
            const double ly = -hh + 0.2 * n.height + 0.22 * n.height * k;
            strokeLine(p, {-hw + 1, ly}, {hw - 1 - (k == 2 ? 0.3 * n.width : 0), ly}, rgba(0.2, 0.15, 0.05, a), 0.6);
        }
    }
    p.restore();
}

// Lies along the x axis from -3 to 12 and is 1.6 thick; the caller moves and turns the painter.
void drawPencil(QPainter& p, double a) {
    fillRect(p, QRectF(0, 0, 10, 1.6), rgba(0.95, 0.82, 0.3, a));
    fillRect(p, QRectF(-2, 0, 2, 1.6), rgba(0.55, 0.35, 0.15, a));
    fillRect(p, QRectF(-3, 0, 1, 1.6), rgba(0.85, 0.3, 0.3, a));
    QPainterPath tip(QPointF(10, 0));
    tip.lineTo(12, 0.8);
    tip.lineTo(10, 1.6);
    tip.closeSubpath();
    fillPath(p, tip, rgba(0.2, 0.15, 0.1, a));
}

// Works in the leaf's own coordinates, with the origin at the hinge in the lower-left corner, so
// notes, clock, knob and card all swing with the door through one rotation. Within the leaf, t
// moves only the minute hand.
void drawLeaf(QPainter& p, double hx, double hy, double angle, double a, double W, double H, double t) {
    p.save();
    p.translate(hx, hy);
    rotateRad(p, angle);
    fillRect(p, QRectF(0, 0, W, H), rgba(0.78, 0.72, 0.65, a));
    strokeRectAt(p, QRectF(0, 0, W, H), rgba(0.4, 0.3, 0.22, a), 1.2);
    strokeLine(p, {0.45 * W, 2}, {0.45 * W, H - 2}, rgba(0.4, 0.3, 0.22, 0.6 * a), 0.8);
    // Note heights are shares of W, not H, so a note keeps its shape when the door's proportions
    // change: with W = 30 and H = 54 the first is 12 by 10.2 with its corner at (5.4, 29.7).
    const StickyNote notes[3] = {
        {0.18 * W, 0.55 * H, 0.4 * W, 0.34 * W, 1, 0.92, 0.3, -0.08, false},
        {0.55 * W, 0.78 * H, 0.32 * W, 0.26 * W, 1, 0.6, 0.55, 0.14, true},
        {0.1 * W, 0.83 * H, 0.28 * W, 0.22 * W, 0.55, 0.95, 1, 0.05, false}};
    for (const StickyNote& n : notes) drawNote(p, a, n);
    // The strip's tilt needs its own save, or the clock, knob and card drawn next would turn with
    // it.
    p.save();
    p.translate(0.4 * W, 0.95 * H);
    rotateRad(p, 0.15);
    fillRect(p, QRectF(-0.18 * W, -1, 0.36 * W, 2.2), rgba(0.92, 0.9, 0.85, 0.5 * a));
    p.restore();
    const double cx = 0.18 * W, cy = 0.32 * H;
    fillEllipse(p, dotRect(cx, cy, 8, 8), rgba(0.85, 0.82, 0.75, a));
    strokeEllipse(p, dotRect(cx, cy, 8, 8), rgba(0.3, 0.22, 0.2, a), 0.7);
    for (int i = 0; i < 12; ++i) {
        const double ang = i * kPi / 6;
        fillEllipse(p, dotRect(cx + 2.8 * std::cos(ang), cy + 2.8 * std::sin(ang), 0.6, 0.6), rgba(0.2, 0.15, 0.1, a));
    }
    // The hour hand is fixed; the minute hand turns 0.4 radians a second, a full turn in about
    // 15.7 s. It follows the running timer rather than the 6 s cycle, so it does not jump when a
    // cycle restarts.
    const double hour = -99 * kPi / 180, minute = 0.4 * t - kPi / 2;
    strokeLine(p, {cx, cy}, {cx + 2 * std::cos(hour), cy + 2 * std::sin(hour)}, rgba(0.2, 0.1, 0.1, a), 0.9);
    strokeLine(p, {cx, cy}, {cx + 3 * std::cos(minute), cy + 3 * std::sin(minute)}, rgba(0.2, 0.1, 0.1, a), 0.9);
    fillEllipse(p, dotRect(cx, cy, 1.2, 1.2), rgba(0.85, 0.2, 0.2, a));
    const QRectF knob(W - 7, 0.35 * H, 4, 4);
    fillEllipse(p, knob, rgba(0.95, 0.78, 0.25, a));
    strokeEllipse(p, knob, rgba(0.45, 0.3, 0.05, a), 0.8);
    const QRectF card(W - 9, 0.18 * H, 6, 6);
    fillRect(p, card, rgba(0.92, 0.88, 0.78, a));
    strokeRectAt(p, card, rgba(0.5, 0.1, 0.1, a), 0.6);
    strokeLine(p, {W - 8, 0.18 * H + 3}, {W - 4, 0.18 * H + 3}, rgba(0.65, 0.1, 0.1, a), 0.8);
    // The string starts on the card and ends short of the knob: with H = 54 it runs from 12.96 to
    // 17.28, while the card spans 9.72 to 15.72 and the knob begins at 18.9.
    strokeLine(p, {W - 6, 0.24 * H}, {W - 7, 0.32 * H}, rgba(0.4, 0.3, 0.2, a), 0.6);
    p.restore();
}

}  // namespace AcademicHidingImpl

// Paints back to front: frame, clutter, web, guest and last the leaf, which therefore covers the
// guest until it swings open. The phase clock supplies the opacity, the door's opening and the
// guest's size; the eye is a separate step for the hidden stretch.
void drawAcademicHidingDoorPro(QPainter& p, const Input& in) {
    using namespace AcademicHidingImpl;
    const double W = doorWidth(in), H = doorHeight(in), x = in.x, y = in.y, t = in.t;
    const HidingPhaseStatePro ph = hidingPhaseClockPro(t);
    const double a = ph.sceneAlpha;
    // The frame reaches 2 beyond the door on each side and above. The things on the right start at
    // bx, which works out as x + W / 2 + 3, one unit clear of the frame.
    const double fx = x - W / 2 - 2, fy = y, fw = W + 4, fh = H + 2, bx = fx + fw + 1;
    if (a > 0) {
        fillRect(p, QRectF(fx, fy, fw, fh), rgba(0.82, 0.77, 0.7, a));
        strokeRectAt(p, QRectF(fx, fy, fw, fh), rgba(0.32, 0.24, 0.2, a), 1);
        const double books[5][3] = {{0.55, 0.15, 0.18}, {0.15, 0.3, 0.55}, {0.75, 0.55, 0.1}, {0.3, 0.45, 0.25}, {0.55, 0.35, 0.18}};
        for (int i = 0; i < 5; ++i) {
            // Odd books are 12 long and moved one to the right, even ones are 10 long. Five at
            // steps of 4 reach y + 20, which is why the mug stands at y + 21.
            const double len = 10 + 2 * (i % 2);
            p.save();
            p.translate(bx + (i % 2), y + 4 * i);
            if (i == 3) rotateRad(p, 0.06);
            const QRectF book(0, 0, len, 4);
            fillRect(p, book, rgba(books[i][0], books[i][1], books[i][2], a));
            strokeRectAt(p, book, rgba(0.2, 0.12, 0.1, a), 0.6);
            fillRect(p, QRectF(1, 2.2, len - 2, 0.6), rgba(1, 0.85, 0.3, 0.85 * a));
            fillRect(p, QRectF(1, 1, len - 2, 0.4), rgba(1, 0.85, 0.3, 0.5 * a));
            p.restore();
        }
        const double cx = bx + 6, my = y + 21;
        const QColor mugPen = rgba(0.3, 0.3, 0.32, a);
        fillRect(p, QRectF(cx - 3, my, 6, 5), rgba(0.92, 0.92, 0.92, a));
        strokeRectAt(p, QRectF(cx - 3, my, 6, 5), mugPen, 0.7);
        QPainterPath handle(QPointF(cx + 3.5, my + 2.5 - 1.4));
        for (int i = 1; i <= 12; ++i) {
            // Twelve short chords from -90 to 90 degrees make a half circle of radius 1.4 bulging
            // away from the mug.
            const double ang = -kPi / 2 + kPi * i / 12;
            handle.lineTo(cx + 3.5 + 1.4 * std::cos(ang), my + 2.5 + 1.4 * std::sin(ang));
        }
        strokePath(p, handle, mugPen, 0.7);
        fillRect(p, QRectF(cx - 2.5, my + 3.8, 5, 1), rgba(0.3, 0.15, 0.05, a));
        for (int j = 0; j < 2; ++j) {
            // The two control points lean opposite ways by the same sine, which bends the wisp
            // into a swaying S; adding j keeps the two wisps out of step.
            const double x0 = cx - 1 + 2 * j, phi = 1.5 * t + j;
            QPainterPath wisp(QPointF(x0, my + 5));
            wisp.cubicTo(x0 + 1.5 * std::sin(phi), my + 8, x0 - 1.5 * std::sin(phi), my + 11, x0 + 0.75 * std::cos(phi), my + 14);
            strokePath(p, wisp, rgba(0.85, 0.85, 0.85, 0.7 * a), 0.9);
        }
        const struct {
            QRectF r;
            double c[3];
        } balls[4] = {{QRectF(bx + 1, y + 36, 5, 4), {0.95, 0.92, 0.85}},
                      {QRectF(fx - 6, y - 1, 6, 4), {0.92, 0.88, 0.78}},
                      {QRectF(fx - 12, y - 1, 4, 3), {0.95, 0.92, 0.85}},
                      {QRectF(bx + 10, y - 1, 5, 4), {0.94, 0.9, 0.8}}};
        for (const auto& b : balls) {
            fillEllipse(p, b.r, rgba(b.c[0], b.c[1], b.c[2], a));
            const QColor crease = rgba(0.55, 0.5, 0.45, a);
            const QRectF in1 = b.r.adjusted(1, 1, -1, -1);
            strokeLine(p, in1.topLeft(), in1.bottomRight(), crease, 0.5);
            strokeLine(p, in1.bottomLeft(), in1.topRight(), crease, 0.5);
            strokeLine(p, {b.r.center().x(), b.r.top() + 0.5}, {b.r.center().x(), b.r.bottom() - 0.5}, crease, 0.5);
        }
        p.save();
        p.translate(fx - 14, y + 1);
        rotateRad(p, -0.25);
        drawPencil(p, a);
        p.restore();
        // The web hangs from the frame's upper right corner, one unit inside it, so its threads
        // run left and down.
        const QPointF c(fx + fw - 1, fy + fh - 1);
        const QColor web = rgba(0.55, 0.55, 0.55, 0.55 * a);
        strokeLine(p, c, c + QPointF(-7, 0), web, 0.5);
        strokeLine(p, c, c + QPointF(0, -7), web, 0.5);
        strokeLine(p, c, c + QPointF(-5, -5), web, 0.5);
        strokeLine(p, c + QPointF(-2, 0), c + QPointF(-5, -2), web, 0.5);
        strokeLine(p, c + QPointF(0, -2), c + QPointF(-2, -5), web, 0.5);
        double ex = 0, ey = 0, w = 0, h = 0;
        // drawGuest() must run first, since it sets ex, ey, w and h only when it returns true. The
        // face is left out once the guest has shrunk to 0.4, about 3.08 s into the cycle, while
        // the body goes on shrinking.
        if (drawGuest(p, in, ph.guestScale, rgba(0.95, 0.9, 0.82, 1), rgba(0.32, 0.22, 0.2, 1), ex, ey, w, h) &&
            ph.guestScale > 0.4) {
            const double ly = ey + 0.55 * h;
            fillEllipse(p, QRectF(ex + 0.18 * w, ly - 1.5, 5, 2), rgba(0.4, 0.3, 0.5, 0.55));
            fillEllipse(p, QRectF(ex + 0.55 * w, ly - 1.5, 5, 2), rgba(0.4, 0.3, 0.5, 0.55));
            fillEllipse(p, QRectF(ex + 0.22 * w, ly + 0.5, 2.4, 2.4), NS::black());
            fillEllipse(p, QRectF(ex + 0.6 * w, ly + 0.5, 2.4, 2.4), NS::black());
            // The letter is placed from the guest's own rectangle, so it sways along with it and
            // adds a slow bob of 1.2.
            const double zy = ey + h + 4 + 1.2 * std::sin(3 * t);
            drawUprightText(p, QStringLiteral("z"), QStringLiteral("Times"), 6, false, rgba(0.45, 0.45, 0.55, 0.7),
                            ex + w + 1, zy);
        }
        drawLeaf(p, x - W / 2, y, ph.doorOpen * kLeafSwing, a, W, H, t);
    }
    if (!ph.hiddenPhase) return;
    // The eye slides 5 to the right during a peek: at t = 4.7 the peek is half done and the eye's
    // centre is 6.5 from the door's left edge.
    if (const auto k = timerPeek(t))
        drawStandardEye(p, x - W / 2 + 4 + 5 * *k, y + 0.55 * H, rgba(0.9, 0.85, 0.8, 0.95), rgba(0.3, 0.2, 0.2, 0.9),
                        rgba(0.2, 0.15, 0.15, 1));
}

// Does not read the timer, so one rectangle has to hold all the moments of the scene. Anything
// added to the drawing that reaches further must be allowed for here.
Rect academicHidingBounds(const Input& in) {
    const double W = doorWidth(in), H = doorHeight(in), x = in.x, y = in.y;
    const double fx = x - W / 2 - 2, fw = W + 4, fh = H + 2, bx = fx + fw + 1;
    // The frame, the leaf through its swing (a sticky note's shadow overhangs it), the pencil lying
    // on the left, the paper balls, the stacked books and the mug's steam on the right.
    const Rect frame{fx, y, fw, fh};
    // The turned pencil's blunt end reaches about fx - 16.9 and its point about y - 1.5, and the
    // outermost ball ends at bx + 15. The 2.5 added to the height makes up for the lower start.
    const Rect aside{fx - 17.5, y - 2.5, bx + 15.5 - (fx - 17.5), std::max(fh, 41.0) + 2.5};
    return frame.united(leafSweep(in, 2)).united(aside);
}

}  // namespace HidingScenes
