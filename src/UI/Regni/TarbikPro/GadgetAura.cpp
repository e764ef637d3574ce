// The worn aura: small animated particles around the body, one kind per realm.

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "UI/PetView/SoftShadow.h"
#include "UI/Regni/TarbikPro/Gadgets.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

using namespace RealmPaint;

namespace gadget_aura {

using Gadgets::box;
using Gadgets::disc;
using Gadgets::hash;

void draw(QPainter& p, int style, double x, double y, double r, double t, double m) {
    const double cy = y + m * r;
    switch (style) {
        case 0:
            for (int k = 0; k < 4; ++k) {
                const double phi = t + 1.5 * k;
                p.save();
                p.translate(x + 1.8 * r * std::sin(phi), y + m * (2 * r - 3 * r * std::fmod(phi, 3) / 3));
                rotateRad(p, phi);
                fillEllipse(p, box(-3, -5, 6, 10), NS::withAlpha(NS::systemGreen(), 0.6));
                p.restore();
            }
            break;
        case 1: {
            QPainterPath strokes;
            const double seeds[3] = {0, 17.17, 34.34};
            for (int k = 0; k < 3; ++k) {
                if (!(std::sin(20 * t + k) > 0.5)) continue;
                const double n = std::floor(12 * t) + seeds[k];
                const QPointF s(x + 2 * r * (hash(n) - 0.5), cy + 2 * r * (hash(n + 0.31) - 0.5));
                strokes.moveTo(s);
                strokes.lineTo(s.x() + 20 * (hash(n + 0.53) - 0.5), s.y() + 20 * (hash(n + 0.71) - 0.5));
            }
            strokePath(p, strokes, NS::cyan(), 1);
            break;
        }
        case 2:
            for (int k = 0; k < 5; ++k) {
                const double a = 0.8 * t + 2 * k;
                strokeEllipse(p, box(x + 1.2 * r * std::cos(a) - 3, y + m * r * std::fmod(a, 4) - 3, 6, 6),
                              rgba(1, 1, 1, 0.5), 1);
            }
            break;
        case 3:
            for (int k = 0; k < 4; ++k) {
                const double phi = 2 * t + 1.6 * k, len = 5 * std::abs(std::sin(phi));
                p.save();
                p.translate(x + 1.4 * r * std::sin(phi), cy + r * std::cos(phi));
                rotateRad(p, M_PI / 4);
                fillRect(p, box(-len, -0.6, 2 * len, 1.2), rgba(1, 1, 1, 0.8));
                rotateRad(p, M_PI / 2);
                fillRect(p, box(-len, -0.6, 2 * len, 1.2), rgba(1, 1, 1, 0.8));
                p.restore();
            }
            break;
        case 4:
            for (int k = 0; k < 6; ++k) {
                const double th = 0.8 * t + k * M_PI / 3, rho = 1.6 * r + 4 * std::sin(1.4 * t + k);
                const QPointF c(x + rho * std::cos(th), cy + 0.45 * rho * std::sin(th));
                fillPath(p, Gadgets::starPath(c.x(), c.y(), 5, 3.2, 1.2, -M_PI / 2),
                         rgba(0.85, 0.65, 1, 0.5 + 0.5 * std::sin(3 * t + k)));
            }
            break;
        case 5: {
            static const QString glyphs[5] = {QStringLiteral("∆"), QStringLiteral("Ω"), QStringLiteral("Φ"),
                                              QStringLiteral("Ψ"), QStringLiteral("✦")};
            for (int k = 0; k < 5; ++k) {
                const double th = 0.5 * t + 1.5 * k;
                const double alpha = 0.4 + 0.4 * (0.5 + 0.5 * std::sin(2 * t + k));
                Gadgets::glyph(p, glyphs[k], 12, rgba(1, 0.8, 0.3, 1), x + 1.6 * r * std::cos(th) + 4,
                               cy + r * std::sin(th) - 7, alpha);
            }
            break;
        }
        case 6: {
            const QColor palette[5] = {NS::systemRed(), NS::systemYellow(), NS::systemBlue(), NS::systemGreen(),
                                       NS::systemPink()};
            for (int k = 0; k < 10; ++k) {
                const double a = 1.5 * t + 0.7 * k;
                p.save();
                p.translate(x + 2 * r * std::sin(0.7 * a), y + m * (2.5 * r - 1.25 * r * std::fmod(a, 4)));
                rotateRad(p, 3 * a);
                fillRect(p, box(-2, -1.5, 4, 3), palette[k % 5]);
                p.restore();
            }
            break;
        }
        case 7:
            for (int k = 0; k < 4; ++k) {
                const double a = 0.8 * t + 1.1 * k, f = std::fmod(a, 3) / 3;
                fillEllipse(p, disc(x + 0.7 * r * std::sin(1.4 * a), y + m * (1.4 * r + 3.2 * r * f), 3 + 6 * f),
                            rgba(0.9, 0.9, 0.9, 0.6 * (1 - f)));
            }
            break;
        case 8:
            for (int k = 0; k < 5; ++k) {
                const double a = 0.5 * t + 1.2 * k, f = std::fmod(a, 4);
                const double cx = x + 1.6 * r * std::sin(a), wy = cy + 1.4 * r * std::cos(0.7 * a);
                const double rho = 5 + 2 * std::sin(2 * a);
                // Glows of a few cached sizes (half-point steps) stand in for the wisp's exact size.
                const double rq = std::round(rho * 2) / 2;
                QPainterPath glow;
                glow.addEllipse(disc(0, 0, rq));
                p.save();
                p.translate(cx, wy);
                SoftShadow::draw(p, QStringLiteral("aura-wisp%1").arg(rq), glow, 0, 0, 8, rgba(0.3, 1, 0.45, 0.7));
                p.restore();
                fillEllipse(p, disc(cx, wy, rho), rgba(0.3, 1, 0.5, 0.5 * (1 - 0.1 * f)));
            }
            break;
        case 9: {
            const double phases[3] = {0, 3, 6}, seeds[3] = {0, 23.7, 47.4};
            for (int j = 0; j < 3; ++j) {
                if (!(std::fmod(0.4 * t + phases[j], 5) > 4.5)) continue;
                const double n = std::floor(10 * t) + seeds[j];
                fillEllipse(p, box(x + 4 * r * (hash(n) - 0.5), y + m * (3 * r * hash(n + 0.43) - 0.5 * r), 8, 5),
                            rgba(0, 0, 0, 0.35));
            }
            for (int i = 0; i < 3; ++i) {
                const double a = 1.2 * t + 2.1 * i;
                p.save();
                p.translate(x + 1.8 * r * std::sin(a), cy + 0.8 * r * std::cos(a / 2));
                rotateRad(p, 2 * a);
                fillRect(p, box(-2.5, -3, 5, 6), rgba(1, 1, 1, 0.9));
                QPainterPath sheet;
                sheet.addRect(box(-2.5, -3, 5, 6));
                strokePath(p, sheet, NS::gray(), 0.5);
                p.restore();
            }
            break;
        }
        case 10: {
            // The glow breathes in steps of 1/48, too fine to see in a fading glow, so each step is
            // drawn once and copied.
            const double pulse = std::round((0.85 + 0.15 * std::sin(2.4 * t)) * 48) / 48;
            radialFill(p, {x, cy}, 0, 2.2 * r * pulse,
                       {{0, rgba(1, 0.55, 0.1, 0.4 * pulse)}, {0.55, rgba(1, 0.35, 0.05, 0.18 * pulse)},
                        {1, rgba(1, 0.25, 0.05, 0)}});
            for (int k = 0; k < 7; ++k) {
                const double a = 0.9 * t + 0.35 * k, f = std::fmod(a, 2), e = f / 2;
                const QPointF c(x + 1.4 * r * std::sin(1.2 * t + 1.3 * k), cy - 3.2 * r * e * m);
                const double rho = (1 - e / 2) * (1.6 + 0.5 * std::sin(6 * f + k)), alpha = std::max(1 - e, 0.0);
                fillEllipse(p, disc(c.x(), c.y(), 1.6 * rho), rgba(1, 0.55, 0.1, 0.35 * alpha));
                fillEllipse(p, disc(c.x(), c.y(), rho), rgba(1, 0.92, 0.45, alpha));
            }
            QPainterPath heat;
            for (int k = 0; k < 4; ++k) {
                const double xk = x + (k - 1.5) * 0.55 * r, phi = 1.6 * t + 1.2 * k;
                heat.moveTo(xk, cy - 0.4 * r * m);
                heat.quadTo(xk + 4 * std::sin(phi), cy - 1.5 * r * m, xk + 3 * std::sin(phi + 1.2), cy - 2.6 * r * m);
            }
            strokePath(p, heat, rgba(1, 0.75, 0.35, 0.25), 0.7);
            break;
        }
        case 11: {
            QPointF pts[4];
            double th[4];
            for (int i = 0; i < 4; ++i) {
                th[i] = 0.6 * t + i * M_PI / 2;
                pts[i] = {x + 1.7 * r * std::cos(th[i]), cy + m * (0.95 * r * std::sin(th[i]) + 1.6 * std::sin(2 * t + 1.1 * i))};
            }
            QPainterPath thread;
            thread.moveTo(pts[0]);
            for (int i = 0; i < 4; ++i) {
                const QPointF a = pts[i], b = pts[(i + 1) % 4];
                thread.quadTo((a.x() + b.x()) / 2, (a.y() + b.y()) / 2 + 3 * m * std::sin(1.8 * t + i), b.x(), b.y());
            }
            thread.closeSubpath();
            strokePath(p, thread, rgba(0.91, 0.71, 0.71, 0.85), 1.2);
            p.save();
            p.translate(pts[0]);
            rotateRad(p, th[0] + M_PI / 2);
            strokeLine(p, {0, -5}, {0, 5}, rgba(0.85, 0.85, 0.92, 1), 1.1);
            fillEllipse(p, box(-1.3, -6.3, 2.6, 2.6), rgba(0.85, 0.85, 0.92, 1));
            fillEllipse(p, box(-0.6, -5.6, 1.2, 1.2), rgba(0.15, 0.12, 0.1, 1));
            p.restore();
            p.save();
            p.translate(pts[1]);
            fillRect(p, box(-3.5, -2.5, 7, 5), rgba(0.45, 0.3, 0.2, 1));
            fillRect(p, box(-3, -1.5, 6, 3), rgba(0.91, 0.71, 0.71, 1));
            for (const double wy : {-1.0, 0.0, 1.0}) strokeLine(p, {-3, wy}, {3, wy}, rgba(0.55, 0.3, 0.3, 0.8), 0.4);
            p.restore();
            p.save();
            p.translate(pts[2]);
            QPainterPath thimble;
            thimble.moveTo(-3, 3);
            thimble.lineTo(3, 3);
            thimble.lineTo(2.5, -3);
            thimble.lineTo(-2.5, -3);
            thimble.closeSubpath();
            fillPath(p, thimble, rgba(0.85, 0.85, 0.92, 1));
            for (const double dx : {-1.8, -0.4, 1.0})
                for (const double dy : {-2.3, -0.9, 0.5}) strokeEllipse(p, box(dx, dy, 0.8, 0.8), rgba(0.4, 0.4, 0.5, 1), 0.3);
            p.restore();
            p.save();
            p.translate(pts[3]);
            fillEllipse(p, box(-2.8, -2.8, 5.6, 5.6), rgba(0.92, 0.84, 0.3, 1));
            strokeEllipse(p, box(-2.4, -2.4, 4.8, 4.8), rgba(0.15, 0.1, 0.08, 0.7), 0.6);
            for (const double hx : {-1.38, 0.58})
                for (const double hy : {-1.38, 0.58}) fillEllipse(p, box(hx, hy, 0.8, 0.8), rgba(0.1, 0.08, 0.06, 1));
            strokeLine(p, {-0.98, -0.98}, {0.98, 0.98}, rgba(0.95, 0.92, 0.85, 0.85), 0.5);
            strokeLine(p, {0.98, -0.98}, {-0.98, 0.98}, rgba(0.95, 0.92, 0.85, 0.85), 0.5);
            p.restore();
            break;
        }
        default: break;
    }
}

}  // namespace gadget_aura

void Gadgets::drawAura(QPainter& p, const Frame& f, int style) {
    gadget_aura::draw(p, style, f.x, f.y, f.r, f.t, f.m);
}
