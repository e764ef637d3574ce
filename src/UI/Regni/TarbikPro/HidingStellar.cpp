// The stellar realm's hiding scene: a small black hole the pet spirals into.

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "UI/Regni/TarbikPro/HidingScenes.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

namespace HidingScenes {

void drawStellarHidingVortexPro(QPainter& p, const Input& in) {
    using namespace RealmPaint;
    constexpr double kPi = 3.14159265358979323846;
    const double x = in.x, t = in.t, m = std::fmod(t, 6.0), rot = 2.4 * t, cy = in.y + 20;
    double e = 1, R = 12, w = 0, u = 0, gs = 1, ga = 1, s = 1;
    bool guest = true;
    if (m < 1.2) {
        e = m / 1.2;
        R = 4 + 8 * e;
    } else if (m < 2.6) {
    } else if (m < 3.4) {
        u = (m - 2.6) / 0.8;
        w = u;
        gs = std::max(0.0, 1 - u);
        ga = std::max(0.0, 1 - 1.1 * u);
    } else if (m < 4.0) {
        R = 12 - 4 * (m - 3.4) / 0.6;
        w = 1;
        guest = false;
    } else {
        R = 8;
        guest = false;
        s = 0.15;
    }
    const double pull = (m >= 2.6 && m < 4.0) ? std::min(m - 2.6, 1.0) : 0;

    p.save();
    if (s >= 0.5) {
        QPainterPath halo;
        halo.addEllipse(dotRect(x, cy, 2 * (R + 4), 2 * (R + 4)));
        glowStroke(p, halo, 2.4, 10, rgba(0.7, 0.35, 1, 0.85 * e), rgba(0.7, 0.35, 1, 0.85 * e));
        fillEllipse(p, dotRect(x + (R + 3) * std::cos(rot), cy + (R + 3) * std::sin(rot), 3.6, 3.6), rgba(0.95, 0.75, 1, e));
        for (int i = 0; i < 3; ++i) {
            const double rr = (R + 3 + 4 * i) * (1 - 0.6 * w), al = e * (1 - 0.25 * i) * (1 - 0.6 * w);
            if (rr > 1 && al > 0.02) strokeEllipse(p, dotRect(x, cy, 2 * rr, 2 * rr), rgba(0.55, 0.25, 0.85, al), 0.9);
        }
    }
    fillEllipse(p, dotRect(x, cy, 2 * R, 2 * R), rgba(0, 0, 0, s * e));
    if (s >= 0.5) {
        for (int i = 0; i < 8; ++i) {
            const double b = R + 6 + 3 * (i % 3), d = std::max(b * (1 - 0.7 * pull), R + 0.5);
            const double ang = rot * (0.6 + 0.07 * i) + i, tw = 0.6 + 0.4 * std::sin(1.3 * rot + i), rad = 1.2 + 0.4 * tw;
            fillEllipse(p, dotRect(x + d * std::cos(ang), cy + d * std::sin(ang), 2 * rad, 2 * rad), rgba(1, 1, 1, e * tw));
        }
    }
    if (guest && gs > 0.02 && ga > 0.02) {
        const auto spiral = [&](double v) {
            return QPointF(x + 0.9 * R * v * std::cos(4 * kPi * v), cy + R + 8 - (R + 8) * v);
        };
        const QPointF g = spiral(u);
        const QRectF body = dotRect(g.x(), g.y(), 16 * gs, 16 * gs);
        fillEllipse(p, body, rgba(0.2, 0.1, 0.3, ga));
        strokeEllipse(p, body, rgba(0.7, 0.4, 0.95, ga), 1.2);
        if (gs > 0.35) {
            fillEllipse(p, QRectF(g.x() - 3, g.y() + 0.5, 2, 2), rgba(0.95, 0.75, 1, ga));
            fillEllipse(p, QRectF(g.x() + 1, g.y() + 0.5, 2, 2), rgba(0.95, 0.75, 1, ga));
        }
        if (u > 0.1 && u < 0.95) {
            for (int k = 0; k < 4; ++k) {
                const double uk = u - 0.08 * k;
                if (uk <= 0) continue;
                const QPointF q = spiral(uk);
                const double rad = 1.6 - 0.3 * k;
                fillEllipse(p, dotRect(q.x(), q.y(), 2 * rad, 2 * rad), rgba(0.75, 0.45, 1, 0.6 * ga));
            }
        }
    }
    p.restore();
    if (m >= 4.0) {
        if (const auto k = cyclePeek(t)) {
            const double ex = x - 3 + 6 * *k;
            fillEllipse(p, dotRect(ex, cy, 12, 8), NS::white());
            strokeEllipse(p, dotRect(ex, cy, 12, 8), rgba(0.55, 0.3, 0.85, 1), 1);
            fillEllipse(p, dotRect(ex, cy, 4, 4), rgba(0.3, 0.15, 0.55, 1));
        }
    }
}

Rect stellarHidingBounds(const Input& in) {
    // The halo's glow round the hole (20 points over the ground) at its widest, the stars orbiting
    // it, and the guest at the top of its spiral.
    return around(in, 28, 28, 8, 49.5);
}

}  // namespace HidingScenes
