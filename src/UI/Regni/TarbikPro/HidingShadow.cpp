// The shadow realm's hiding scene: dark wisps gather round the pet, which melts into a blot.

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "UI/PetView/SoftShadow.h"
#include "UI/Regni/TarbikPro/HidingScenes.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

namespace HidingScenes {

void drawShadowHidingDarknessPro(QPainter& p, const Input& in) {
    using namespace RealmPaint;
    constexpr double kPi = 3.14159265358979323846;
    const double x = in.x, T = in.t, t = std::fmod(T, 6.0), cy = in.y + 18;
    double c = 0, P = 1, D = 1, K = 0, rb = 0, b = 1;
    bool spinning = false, shown = true, chains = false;
    if (t < 1.2) {
        c = std::min(t / 1.2, 1.0);
    } else if (t < 2.6) {
        c = 1, spinning = true, chains = true;
    } else if (t < 3.4) {
        const double w = (t - 2.6) / 0.8;
        c = 1, spinning = true, chains = true;
        P = std::max(0.0, 1 - 0.6 * w);
        D = std::max(0.0, 1 - 1.2 * w);
        K = w;
        rb = 4 + 8 * w;
    } else if (t < 4.0) {
        const double q = (t - 3.4) / 0.6;
        shown = false, K = 1, rb = 12 - 5 * q, chains = q < 0.7;
    } else {
        shown = false, K = 1, rb = 7, b = 0.15;
    }
    const auto glow = [](double a) { return rgba(0.45, 0.95, 0.45, a); };
    const auto dark = [](double a) { return rgba(0.06, 0.1, 0.06, a); };
    p.save();
    if (b >= 0.5 && (spinning || c > 0.3)) {
        const double pl = 0.6 + 0.4 * std::sin(3 * T);
        glowDot(p, x, cy, 32, 32, glow(0.25 * pl), glow(0.7 * pl), 14);
    }
    if (b >= 0.5) {
        const double a0 = spinning ? 1.2 * T : 0;
        for (int i = 0; i < 7; ++i) {
            const double th = a0 + 2 * kPi * i / 7, d = 36 - c * (30 - 4 * std::sin(2 * T + i));
            const double wx = x + d * std::cos(th), wy = cy + 0.85 * d * std::sin(th), sr = 4.5 + 1.5 * std::sin(2.8 * T + i);
            // Blurred glows are cached by size: a quarter point is as fine as the eye can follow.
            const double dsz = std::round(8 * sr) / 4;
            glowDot(p, wx, wy, dsz, dsz, dark(0.85), glow(0.4), 4);
            fillEllipse(p, QRectF(wx - 1, wy + 0.2 * sr, 2, 1.4), glow(0.7));
        }
    }
    if (D > 0.02 && shown && P > 0.02) {
        fillEllipse(p, dotRect(x, cy, 16 * P, 16 * P), rgba(0.25, 0.2, 0.3, D));
        strokeEllipse(p, dotRect(x, cy, 16 * P, 16 * P), rgba(0.55, 0.85, 0.55, D), 1.2);
        if (P > 0.35 && D > 0.2) {
            fillEllipse(p, QRectF(x - 3, cy + 0.5, 2, 2), rgba(0.55, 0.95, 0.55, D));
            fillEllipse(p, QRectF(x + 1, cy + 0.5, 2, 2), rgba(0.55, 0.95, 0.55, D));
        }
    }
    if (b >= 0.5 && chains) {
        const double a = 1.2 * T;
        const double phis[3] = {0.4 * a, 0.55 * a + 2, 0.7 * a + 4};
        for (int j = 0; j < 3; ++j) {
            const double o = 14 + 2 * std::sin(a + j), ccx = x + o * std::cos(phis[j]), ccy = cy + 0.85 * o * std::sin(phis[j]);
            const double dx = std::cos(phis[j] + kPi / 2), dy = std::sin(phis[j] + kPi / 2);
            for (const double step : {0.0, 3.0, 6.0})
                strokeEllipse(p, dotRect(ccx + step * dx, ccy + step * dy, 2.8, 2.8), gray(0.65, 0.55), 1);
        }
    }
    if (K > 0.02 && rb > 0) {
        const double dsz = std::round(8 * rb) / 4;
        glowDot(p, x, cy, dsz, dsz, dark(b * K), glow(b * 0.6 * K), 6);
        if (b >= 0.5) strokeEllipse(p, dotRect(x, cy, 2 * rb, 2 * rb), glow(0.5 * K), 0.9);
    }
    p.restore();
    if (t >= 4.0) {
        const double m = std::fmod(T - 6 * std::floor(T / 6), 2.5);
        if (m > 1.9) {
            const double e = std::min((m - 1.9) / 0.6, 1.0), ex = x - 3 + 6 * e;
            fillEllipse(p, dotRect(ex, cy, 12, 8), rgba(0.85, 1, 0.55, 1));
            strokeEllipse(p, dotRect(ex, cy, 12, 8), rgba(0.3, 0.65, 0.3, 1), 1);
            fillEllipse(p, QRectF(ex - 2, cy - 2, 4, 4), NS::black());
        }
    }
}

Rect shadowHidingBounds(const Input& in) {
    // The seven wisps start 36 points out from the middle (18 over the ground), squashed to 0.85
    // vertically, each a dot of up to 12 with a glow of 4; the central glow is 32 across with a
    // glow of 14. A glow colours pixels as far as its blur reaches.
    const double wispX = 36 + 6 + SoftShadow::reach(4), wispY = 0.85 * 36 + 6 + SoftShadow::reach(4);
    const double core = 16 + SoftShadow::reach(14);
    const double side = std::max(wispX, core), reachY = std::max(wispY, core);
    return around(in, side, side, reachY - 18, 18 + reachY);
}

}  // namespace HidingScenes
