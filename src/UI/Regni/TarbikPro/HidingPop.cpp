// The pop realm's hiding scene: four pop-art panels around the pet, which bursts into four faces.

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "UI/Regni/TarbikPro/HidingScenes.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

namespace HidingScenes {

// Stages the burst in a fixed 32 × 57 block standing on the ground line, whatever the pet's
// radius. The panels open from the middle, the pet shrinks there as a star bursts over them, and
// the faces fade in and grow. From 4 s the block stays as a faint ghost at 0.15 opacity, over
// which an eye peeks. Between 1.2 and 2.6 s the starting values hold unchanged.
void drawPopHidingWarholPro(QPainter& p, const Input& in) {
    using namespace RealmPaint;
    constexpr double kPi = 3.14159265358979323846;
    const double x = in.x, T = in.t, t = std::fmod(T, 6.0), gy = in.y + 28.5;
    double g = 1, A = 1, b = 1, P = 1, D = 1, u = 0, s = 0, c = 0, q = 0;
    bool shown = true;
    if (t < 1.2) {
        g = std::min(t / 0.6, 1.0);
        A = std::min(t / 0.4, 1.0);
    } else if (t < 2.6) {
    } else if (t < 3.4) {
        const double w = (t - 2.6) / 0.8;
        P = std::max(0.0, 1 - w);
        D = std::max(0.0, 1 - 1.15 * w);
        u = w;
        // Rises and falls within the burst, dimming the panels by up to a quarter at its midpoint.
        s = std::sin(kPi * w);
        c = std::min(1.2 * w, 1.0);
    } else if (t < 4.0) {
        shown = false;
        c = 1;
        q = (t - 3.4) / 0.6;
    } else {
        b = 0.15;
        shown = false;
        c = 1;
        q = 1;
    }
    const double pw = 16 * g, ph = 28.5 * g, L = x - 16 * g, B0 = gy - 28.5 * g;
    // The order is top left, top right, bottom left, bottom right, and the peeking eye below picks
    // by this index. Each face takes the background colour of the next panel, the last one that of
    // the first, so it stands out from its own.
    const struct {
        double px, py;
        double bg[3], face[3];
    } panels[4] = {{L, gy, {1, 0.35, 0.7}, {1, 0.9, 0.2}},
                   {x, gy, {1, 0.9, 0.2}, {0.2, 0.8, 0.95}},
                   {L, B0, {0.2, 0.8, 0.95}, {0.9, 0.25, 0.85}},
                   {x, B0, {0.9, 0.25, 0.85}, {1, 0.35, 0.7}}};
    for (const auto& pn : panels)
        fillRect(p, QRectF(pn.px, pn.py, pw, ph), rgba(pn.bg[0], pn.bg[1], pn.bg[2], b * A * (1 - 0.25 * s)));
    if (b >= 0.5) {
        strokeLine(p, {x, B0}, {x, B0 + 57 * g}, rgba(0, 0, 0, A), 2);
        strokeLine(p, {L, gy}, {L + 32 * g, gy}, rgba(0, 0, 0, A), 2);
    }
    if (c > 0.02) {
        const double a = b * c, f = 0.55 + 0.45 * q, rho = f * 0.28 * std::min(pw, ph);
        for (const auto& pn : panels) {
            const double cx = pn.px + pw / 2, cy = pn.py + ph / 2;
            fillEllipse(p, dotRect(cx, cy, 2 * rho, 2 * rho), rgba(pn.face[0], pn.face[1], pn.face[2], a));
            strokeEllipse(p, dotRect(cx, cy, 2 * rho, 2 * rho), rgba(0, 0, 0, a), 1.5);
            // A full face has radius 0.28 × 16 = 4.48, so its eyes appear once `f` passes 0.78,
            // about halfway through the growth.
            if (rho > 3.5) {
                fillEllipse(p, dotRect(cx - 0.4 * rho, cy + 0.12 * rho, 0.36 * rho, 0.36 * rho), rgba(0, 0, 0, a));
                fillEllipse(p, dotRect(cx + 0.4 * rho, cy + 0.12 * rho, 0.36 * rho, 0.36 * rho), rgba(0, 0, 0, a));
            }
        }
    }
    p.setPen(QPen(rgba(0, 0, 0, b * A), b < 0.5 ? 1.5 : 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(L, B0, 32 * g, 57 * g));
    if (b >= 0.5 && u > 0 && u < 1) {
        const double sigma = 8 + 18 * u;
        QPainterPath star(QPointF(x + sigma, gy));
        for (int j = 1; j < 24; ++j) {
            // Odd points lie at 0.45 of the radius and even ones at the full radius, giving 12
            // spikes; the path's start is point 0.
            const double rr = j % 2 ? 0.45 * sigma : sigma, ang = 2 * kPi * j / 24;
            star.lineTo(x + rr * std::cos(ang), gy + rr * std::sin(ang));
        }
        star.closeSubpath();
        fillPath(p, star, rgba(1, 0.85, 0.2, 1 - u));
        strokePath(p, star, rgba(0, 0, 0, 1 - u), 2);
    }
    if (D > 0.02 && shown && P > 0.02) {
        fillEllipse(p, dotRect(x, gy, 16 * P, 16 * P), rgba(1, 0.95, 0.3, D));
        strokeEllipse(p, dotRect(x, gy, 16 * P, 16 * P), rgba(0, 0, 0, D), 2);
        if (D > 0.2 && P > 0.35) {
            fillEllipse(p, QRectF(x - 3, gy + 0.5, 2, 2), rgba(0, 0, 0, D));
            fillEllipse(p, QRectF(x + 1, gy + 0.5, 2, 2), rgba(0, 0, 0, D));
        }
    }
    if (t >= 4.0) {
        // `n` counts finished cycles, so the eye moves to the next panel each time. The window
        // above 1.9 falls at 4.4 to 5 s of a cycle. T = 16.5 gives n = 2, m = 2 and e ≈ 0.17:
        // bottom left panel, 2 left of its centre.
        const double n = std::floor(T / 6), m = std::fmod(T - 6 * n, 2.5);
        if (m > 1.9) {
            const auto& pn = panels[long(n) % 4];
            const double e = std::min((m - 1.9) / 0.6, 1.0), ex = pn.px + pw / 2 - 3 + 6 * e, ey = pn.py + ph / 2;
            fillEllipse(p, dotRect(ex, ey, 12, 8), NS::white());
            strokeEllipse(p, dotRect(ex, ey, 12, 8), NS::black(), 1.5);
            fillEllipse(p, QRectF(ex - 2, ey - 2, 4, 4), NS::black());
        }
    }
}

// Sideways the star decides, with 26 + 4 = 30; above, the outline reaches 57 + 1.5 = 58.5.
Rect popHidingBounds(const Input& in) {
    // The four panels and their thick outline, and the burst star as it grows to 26 points round
    // the middle, its spikes mitred up to two line widths further.
    return around(in, 31, 31, 2.5, 59);
}

}  // namespace HidingScenes
