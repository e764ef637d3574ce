// The cyber realm's hiding scene: a server rack whose vent doors slide apart.

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "UI/Regni/TarbikPro/HidingScenes.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

namespace HidingScenes {

namespace CyberHidingImpl {

using namespace RealmPaint;
constexpr double kPi = 3.14159265358979323846;

// Corners start at 30 degrees, so one points straight up and the left and right sides are upright.
// The path is centred on the origin; the caller translates the painter.
QPainterPath hexagon(double radius) {
    QPainterPath path;
    for (int i = 0; i < 6; ++i) {
        const double ang = (30 + 60 * i) * kPi / 180;
        const QPointF c(radius * std::cos(ang), radius * std::sin(ang));
        if (i == 0) path.moveTo(c);
        else path.lineTo(c);
    }
    path.closeSubpath();
    return path;
}

// Replaces the painter's pen and brush without putting them back; the save and restore in
// drawScene() end the change.
void strokeBox(QPainter& p, const QRectF& r, const QColor& c, double w) {
    p.setPen(QPen(c, w));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

// The path stays open, which the corner brackets and arrows need: closing it would add a third
// side.
void polyline(QPainter& p, std::initializer_list<QPointF> pts, const QColor& c, double w) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& q : pts) {
        if (first) path.moveTo(q);
        else path.lineTo(q);
        first = false;
    }
    strokePath(p, path, c, w);
}

// The size s already includes the guest's scale; P only decides when details go. As the guest
// shrinks, the face disappears at 0.35 and the antenna at 0.2, before they become specks.
void drawGuestHex(QPainter& p, double cx, double cy, double s, double P, double T) {
    p.save();
    p.translate(cx, cy);
    const QPainterPath outer = hexagon(s);
    fillPath(p, outer, rgba(0.06, 0.12, 0.22, 1));
    strokePath(p, outer, NS::cyan(), 1.6);
    strokePath(p, hexagon(0.7 * s), rgba(0, 1, 1, 0.4), 0.8);
    if (P > 0.35) {
        fillEllipse(p, QRectF(-0.45 * s, -0.05 * s, 0.3 * s, 0.22 * s), NS::cyan());
        fillEllipse(p, QRectF(0.15 * s, -0.05 * s, 0.3 * s, 0.22 * s), NS::cyan());
        fillEllipse(p, QRectF(-0.4 * s, 0, 0.12 * s, 0.1 * s), rgba(0.85, 1, 1, 1));
        fillEllipse(p, QRectF(0.2 * s, 0, 0.12 * s, 0.1 * s), rgba(0.85, 1, 1, 1));
        // The absolute sine pulses about every 0.79 s and keeps the mouth's opacity between 0.55
        // and 1.
        const double pl = std::abs(std::sin(4 * T));
        fillEllipse(p, QRectF(-0.18 * s, -0.45 * s, 0.36 * s, 0.2 * s), rgba(0, 1, 0.85, 0.55 + 0.45 * pl));
        fillEllipse(p, QRectF(-0.09 * s, -0.4 * s, 0.18 * s, 0.1 * s), rgba(0.85, 1, 1, 0.55 + 0.45 * pl));
    }
    if (P > 0.2) {
        strokeLine(p, {0, 0.95 * s}, {0, 1.45 * s}, rgba(0, 1, 1, 0.9), 1.1);
        // The tip is bright for the second half of each quarter second and dim for the first. Its
        // dot and halo keep their size while the antenna's length follows s.
        const double k = (4 * T - std::floor(4 * T)) > 0.5 ? 1.0 : 0.3;
        fillEllipse(p, QRectF(-1, 1.45 * s, 2, 2), rgba(1, 0.3, 0.4, k));
        fillEllipse(p, QRectF(-2, 1.45 * s - 1, 4, 4), rgba(1, 0.3, 0.4, 0.4 * k));
    }
    p.restore();
}

// A value in [0, 1) that changes with each sixtieth of a second of the clock and repeats with it.
double glitchRow(double T) {
    // Rounding the clock down holds the value still within a step: T = 1.0 and T = 1.01 both use
    // 60. Taking off the floor brings negative products into range too.
    const double v = std::sin(std::floor(60 * T) * 12.9898 + 78.233) * 43758.5453;
    return v - std::floor(v);
}

}  // namespace CyberHidingImpl

// Paints back to front: wall, falling code, grid, scan line, guest, doors, then the frame and its
// fittings, with the glitch on top. The doors must follow the guest to hide it when shut.
void drawCyberHidingPortalPro(QPainter& p, const Input& in) {
    using namespace CyberHidingImpl;
    const double w = doorWidth(in), h = doorHeight(in), x = in.x, y = in.y, T = in.t;
    const HidingPhaseStatePro ph = hidingPhaseClockPro(T);
    const double B = ph.sceneAlpha, A = ph.doorOpen, P = ph.guestScale;
    // The frame stands 2 outside the opening on each side, so S is w + 4; F is its upper edge,
    // from which the vent on top is placed.
    const double left = x - w / 2, bottom = y + 1, L = left - 2, R = left + w + 2, F = y + h + 2, S = R - L;
    if (B > 0) {
        fillRect(p, QRectF(left, bottom, w, h), rgba(0.04, 0.08, 0.16, B));
        for (int i = 0; i < 5; ++i) {
            // Five columns are spread evenly between 3 from either side. Their speeds are 6, 8,
            // 10, 6 and 8 units a second and their starts differ, so they do not move as one.
            const double cx = left + 3 + i * (w - 6) / 4, v = 6 + 2 * (i % 3), o = std::fmod(7 * i + v * T, h + 8);
            for (int j = 0; j < 8; ++j) {
                // The marks wrap over h + 8 and are shifted down by 4, so they leave the opening
                // before they jump back; those outside it are skipped. With h = 54 the range is
                // 62, from 4 below to 4 above.
                const double gy = bottom + std::fmod(o + 6 * j, h + 8) - 4;
                if (gy < bottom || gy > bottom + h) continue;
                const double al = B * 0.85 * std::max(0.0, 1 - j / 7.0);
                const QColor c = j == 0 ? rgba(0.75, 1, 0.85, al) : rgba(0, 0.95, 0.85, al);
                // The parity makes neighbouring marks differ in shape and swaps all the shapes
                // every half second.
                if ((7 * i + 3 * j + int(std::trunc(2 * T))) % 2) fillEllipse(p, QRectF(cx - 1.1, gy, 2.2, 3), c);
                else fillRect(p, QRectF(cx - 0.5, gy, 1.2, 3), c);
            }
        }
        for (int k = 0; k < 10; ++k) {
            const double ly = y + 4 + k * h / 10;
            strokeLine(p, {left + 2, ly}, {left + w - 2, ly}, rgba(0, 1, 1, 0.14 * B), 0.6);
        }
        // The scan line climbs 18 units a second and starts again after h, so every 3 s when h is
        // 54.
        const double sy = bottom + std::fmod(18 * T, h);
        fillRect(p, QRectF(left + 1, sy - 1, w - 2, 2), rgba(0.85, 1, 1, 0.3 * B));
        fillRect(p, QRectF(left + 1, sy - 3, w - 2, 6), rgba(0.85, 1, 1, 0.12 * B));
        if (P > 0.05) {
            const double s = 0.4 * w * P;
            // The last terms keep the lower corner at y + 4 at full size and let it rise as the
            // guest shrinks. With w = 30 and h = 54 the centre goes from y + 16 at P = 1 to y +
            // 18.4 at P = 0.5.
            drawGuestHex(p, x + 2 * std::sin(4 * T), y + 4 + 0.4 * (1 - P) * (h - 2 * s) + s, s, P, T);
        }
        if (A < 1) {
            // Each door covers half the opening when shut and narrows toward its own side: half
            // open with w = 30, both are 7.5 wide.
            const double dw = (1 - A) * w / 2, rd = left + w - dw;
            fillRect(p, QRectF(left, bottom, dw, h), rgba(0.1, 0.18, 0.26, B));
            fillRect(p, QRectF(rd, bottom, dw, h), rgba(0.1, 0.18, 0.26, B));
            // Used as the divisor for the slat offsets, so it must be at least 1.
            const int hn = std::max(1, int(std::trunc(h)));
            // The slats keep their places on a sliding door and show only on it: eight of them span
            // twice a closed door's width, and would otherwise hang in the air beside the rack.
            const QRectF leftDoor(left, bottom, dw, h), rightDoor(rd, bottom, dw, h);
            for (int k = 0; k < 8; ++k) {
                fillRect(p, QRectF(left + 4 * k, bottom + (5 * k) % hn, 1.8, 0.18 * h).intersected(leftDoor),
                         rgba(0.04, 0.08, 0.12, B));
                // These slats start 12 higher than the left door's, so the doors are not mirror
                // images.
                fillRect(p, QRectF(rd + 4 * k, bottom + (12 + 5 * k) % hn, 1.8, 0.18 * h).intersected(rightDoor),
                         rgba(0.04, 0.08, 0.12, B));
            }
            strokeLine(p, {left + dw, bottom}, {left + dw, bottom + h}, rgba(0, 1, 1, B), 1.4);
            strokeLine(p, {rd, bottom}, {rd, bottom + h}, rgba(0, 1, 1, B), 1.4);
        }
        const QColor cyan = rgba(0, 1, 1, B);
        strokeBox(p, QRectF(L, y, S, h + 2), cyan, 2.2);
        polyline(p, {{L, y + 5}, {L, y}, {L + 5, y}}, cyan, 2.4);
        polyline(p, {{R - 5, y}, {R, y}, {R, y + 5}}, cyan, 2.4);
        polyline(p, {{L, F - 5}, {L, F}, {L + 5, F}}, cyan, 2.4);
        polyline(p, {{R - 5, F}, {R, F}, {R, F - 5}}, cyan, 2.4);
        fillEllipse(p, QRectF(x - 1.5, F - 2, 3, 3), rgba(0, 1, 0.6, B * (std::sin(6 * T) > 0 ? 1.0 : 0.3)));
        fillRect(p, QRectF(L - 2, F + 5, S + 4, 5), rgba(0, 0.5, 0.8, 0.35 * B));
        strokeBox(p, QRectF(L - 2, F + 5, S + 4, 5), cyan, 0.6);
        polyline(p, {{L, F + 6.2}, {L - 2, F + 7.5}, {L, F + 8.8}}, cyan, 0.9);
        polyline(p, {{R, F + 6.2}, {R + 2, F + 7.5}, {R, F + 8.8}}, cyan, 0.9);
        for (int k = 0; k < 7; ++k) fillRect(p, QRectF(L + 4 + k * (S - 8) / 7, F + 6.5, 1.5, 2), rgba(0.85, 1, 1, B));
        strokeLine(p, {x - 0.2 * S, F + 5}, {x - 0.3 * S, F}, rgba(0, 1, 1, 0.3 * B), 0.5);
        strokeLine(p, {x + 0.2 * S, F + 5}, {x + 0.3 * S, F}, rgba(0, 1, 1, 0.3 * B), 0.5);
        fillRect(p, QRectF(L, y - 5, S, 3), rgba(0, 0.2, 0.3, 0.6 * B));
        strokeBox(p, QRectF(L, y - 5, S, 3), cyan, 0.6);
        // The bar fills in 5 s and starts over, independently of the 6 s hiding cycle.
        const double fill = 0.2 * T - std::floor(0.2 * T);
        fillRect(p, QRectF(L + 0.5, y - 4.5, (S - 1) * fill, 2), rgba(0, 1, 0.85, B));
        for (int k = 1; k <= 4; ++k) strokeLine(p, {L + k * S / 5, y - 5}, {L + k * S / 5, y - 2}, rgba(0, 0.4, 0.6, B), 0.5);
        // A glitch comes about every 3.85 s and fades within 0.14 s, jumping to another row with
        // each step of glitchRow().
        const double g = std::fmod(1.3 * T, 5);
        if (g < 0.18) {
            const double ga = B * (1 - g / 0.18), gy = bottom + h * glitchRow(T);
            fillRect(p, QRectF(L, gy, w + 4, 1.4), rgba(1, 0.35, 0.85, ga));
            fillRect(p, QRectF(left - 1, gy + 1.4, w + 2, 0.8), rgba(0.3, 1, 1, 0.6 * ga));
        }
        return;
    }
    if (!ph.hiddenPhase) return;
    // The 2.5 s rhythm does not fit evenly into the 6 s cycle, so peeks differ: the first hidden
    // stretch shows the eye from 4.4 to 5 s, the second only from 11.9 to 12 s.
    if (const auto k = timerPeek(T))
        drawStandardEye(p, x - w / 2 + 4 + 5 * *k, y + 0.55 * h, rgba(0.1, 0.2, 0.3, 0.95), rgba(0, 1, 1, 0.9),
                        rgba(0, 1, 1, 1));
}

Rect cyberHidingBounds(const Input& in) {
    const double w = doorWidth(in), h = doorHeight(in);
    // The rack with its corner brackets, the status bar below it and the vent with its arrows on top;
    // the guest, antenna included, stays inside.
    return around(in, w / 2 + 6, w / 2 + 6, 6, std::max(h + 12.5, 0.4 * h + w + 7));
}

}  // namespace HidingScenes
