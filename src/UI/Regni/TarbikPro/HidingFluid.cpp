// The fluid realm's hiding scene: a pond the pet dives into.

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "UI/Regni/TarbikPro/HidingScenes.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

namespace HidingScenes {

// Plays one dive per six seconds: `m` picks the stage, whose branch sets pond size `f`, fade-in
// `q`, dimming `s`, pet height `L` and dive progress `u`, and the painting below reads only those
// and the clock. Sizes are fixed points, so `in.r` is not used. Painting runs back to front, so
// the pet covers the splash.
void drawFluidHidingPondPro(QPainter& p, const Input& in) {
    using namespace RealmPaint;
    constexpr double kPi = 3.14159265358979323846;
    const double x = in.x, t = in.t, m = std::fmod(t, 6.0), yb = in.y + 4;
    double f = 1, q = 1, s = 1, L = 0, ps = 1, pa = 1, u = 0, g = 0;
    bool pet = true;
    if (m < 1.2) {
        f = std::min(m / 0.6, 1.0);
        q = std::min(m / 0.4, 1.0);
        // The hop starts and ends 8 above the water and peaks at 8 + 14 = 22 when m is 0.6.
        L = 8 + 14 * std::sin(kPi * std::min(m / 1.2, 1.0));
    } else if (m < 2.6) {
        L = 10 + 1.6 * std::sin(4 * (m - 1.2));
    } else if (m < 3.4) {
        u = (m - 2.6) / 0.8;
        L = std::max(0.0, 10 * (1 - 1.4 * u));
        ps = std::max(0.0, 1 - u);
        // Opacity runs out at u ≈ 0.77, before the size does, so the pet fades while still visibly
        // large.
        pa = std::max(0.0, 1 - 1.3 * u);
        g = u;
    } else if (m < 4.0) {
        f = std::max(1 - 0.45 * (m - 3.4) / 0.6, 0.55);
        pet = false;
        g = 1;
    } else {
        f = 0.55;
        s = 0.15;
        pet = false;
    }
    const double pw = 32 * f, ph = 8 * f;
    const QRectF pond(x - pw / 2, yb - ph / 2, pw, ph);
    fillEllipse(p, QRectF(x - pw / 2 - 1.5, yb - ph / 2 - 1, pw + 3, ph + 2), rgba(0.05, 0.25, 0.45, 0.95 * q * s));
    fillEllipse(p, pond, rgba(0.18, 0.55, 0.85, 0.85 * q * s));
    // Positive `d` shrinks the pond's outline and negative `d` widens it; the vertical change is
    // 0.45 of the horizontal, keeping the ring flat. With d = -8 a 32 × 8 pond gives a 48 × 15.2
    // ring.
    const auto grown = [&](double d) { return QRectF(x - pw / 2 + d, yb - ph / 2 + 0.45 * d, pw - 2 * d, ph - 0.9 * d); };
    if (s > 0.5) {
        strokeEllipse(p, pond, rgba(0.55, 0.85, 1, 0.85 * q), 1);
        fillEllipse(p, QRectF(x - 0.18 * pw, yb + 0.05 * ph, 0.22 * pw, 0.35 * ph), rgba(1, 1, 1, 0.55 * q));
        if (m >= 3.4 && m < 4.0) {
            for (int k = 0; k < 3; ++k) {
                // The three rings run a third of a round apart, each moving from 1 outside the rim
                // to 3 inside it while fading.
                const double v = std::fmod(1.6 * t + 0.4 * k, 1.2) / 1.2;
                strokeEllipse(p, grown(4 * v - 1), rgba(0.65, 0.9, 1, 0.45 * (1 - v)), 0.8);
            }
        }
    }
    if (g > 0) {
        for (int j = 0; j < 3; ++j) {
            const double gj = std::min(g + 0.18 * j, 1.0);
            strokeEllipse(p, grown(-8 * gj), rgba(0.7, 0.95, 1, std::max(0.0, 0.9 - 0.9 * gj)), 1.2);
        }
    }
    if (u > 0 && u < 1) {
        // Droplets spread from 4 to 22; the lift peaks at 16 near u = 0.36 and is back to 0 from u
        // ≈ 0.71.
        const double rho = 18 * u + 4, lift = 16 * std::sin(kPi * std::min(1.4 * u, 1.0)), rad = 1.8 * (1 - 0.5 * u);
        for (int i = 0; i < 10; ++i) {
            const double th = 2 * kPi * i / 10;
            fillEllipse(p, dotRect(x + rho * std::cos(th), yb + lift + 0.35 * rho * std::sin(th), 2 * rad, 2 * rad),
                        rgba(0.55, 0.85, 1, 1 - u));
        }
    }
    if (pet && ps > 0.02 && pa > 0.02) {
        // `L` measures to the pet's underside, so adding `r` keeps that edge in place as the pet
        // shrinks.
        const double r = 8 * ps, cy = yb + L + r;
        fillEllipse(p, dotRect(x, cy, 2 * r, 2 * r), rgba(0.4, 0.8, 0.95, pa));
        strokeEllipse(p, dotRect(x, cy, 2 * r, 2 * r), rgba(0.1, 0.4, 0.6, pa), 1.2);
        if (ps > 0.35) {
            fillEllipse(p, QRectF(x - 3, cy + 0.5, 2, 2), rgba(1, 1, 1, pa));
            fillEllipse(p, QRectF(x + 1, cy + 0.5, 2, 2), rgba(1, 1, 1, pa));
            fillEllipse(p, QRectF(x - 2.5, cy + 1, 1, 1), rgba(0, 0, 0, pa));
            fillEllipse(p, QRectF(x + 1.5, cy + 1, 1, 1), rgba(0, 0, 0, pa));
        }
        if (u > 0 && ps < 0.9) {
            for (const double sx : {x - 3, x, x + 3})
                strokeLine(p, {sx, cy + r + 2}, {sx, cy + r + 7}, rgba(0.65, 0.95, 1, 0.5 * pa), 0.8);
        }
    }
    if (m >= 4.0) {
        if (const auto k = cyclePeek(t)) {
            const double ex = x - 3 + 6 * *k, ey = yb + 1;
            fillEllipse(p, dotRect(ex, ey, 12, 8), NS::white());
            strokeEllipse(p, dotRect(ex, ey, 12, 8), rgba(0.2, 0.5, 0.85, 1), 1);
            fillEllipse(p, dotRect(ex, ey, 4, 4), rgba(0.1, 0.3, 0.55, 1));
        }
    }
}

// The hop sets the top: 4 + 22 + 16 for the body + 0.6 of outline = 42.6, within 44.
Rect fluidHidingBounds(const Input& in) {
    // The ripples spreading past the pond's rim and the splash ring at the ground; the guest bobbing
    // up to 22 points over the water; the pond is the same size whatever the pet's.
    return around(in, 25.5, 25.5, 5.5, 44);
}

}  // namespace HidingScenes
