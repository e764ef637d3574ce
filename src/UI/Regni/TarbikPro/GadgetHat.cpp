// The worn hat: on the head (under it on a ceiling), one form per realm.

#include <cmath>

#include <QPainter>

#include "UI/Regni/TarbikPro/Gadgets.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

using namespace RealmPaint;

namespace gadget_hat {

using Gadgets::box;
using Gadgets::disc;

QPainterPath polygon(std::initializer_list<QPointF> pts) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& v : pts) {
        first ? path.moveTo(v) : path.lineTo(v);
        first = false;
    }
    path.closeSubpath();
    return path;
}

void draw(QPainter& p, int style, double x, double cy, double r, double t, double m) {
    switch (style) {
        case 0:
            fillEllipse(p, box(x - 0.8 * r, cy, 1.6 * r, 0.8 * r * m), NS::systemRed());
            fillEllipse(p, box(x - 2, cy + 0.4 * r * m, 4, 4), NS::white());
            fillEllipse(p, box(x - 0.4 * r, cy + 0.2 * r * m, 3, 3), NS::white());
            break;
        case 1:
            fillRect(p, box(x - 0.95 * r, cy, 1.9 * r, 0.25 * r * m), gray(0.12, 1));
            fillRect(p, box(x - 0.85 * r, cy + 0.07 * r * m, 1.7 * r, 2 * m),
                     NS::withAlpha(NS::cyan(), 0.5 + 0.5 * std::sin(3 * t)));
            for (const double dx : {-0.6 * r, 0.0, 0.6 * r}) fillRect(p, box(x + dx - 1.5, cy + 0.13 * r * m, 3, 3), NS::cyan());
            break;
        case 2:
            fillEllipse(p, box(x - 0.9 * r, cy, 1.8 * r, 0.4 * r * m), rgba(0.15, 0.45, 0.3, 0.9));
            for (int i = 0; i < 6; ++i) {
                const double th = i * M_PI / 6;
                p.save();
                p.translate(x + 0.55 * r * std::cos(th), cy + (0.2 * r + 0.3 * r * std::sin(th)) * m);
                rotateRad(p, th - M_PI / 2);
                fillEllipse(p, box(-3, -2, 6, 8), rgba(1, 0.85, 0.92, 0.95));
                strokeEllipse(p, box(-3, -2, 6, 8), rgba(0.95, 0.55, 0.7, 1), 0.5);
                p.restore();
            }
            fillEllipse(p, box(x - 2.5, cy + 0.2 * r * m, 5, 5), rgba(1, 0.85, 0.3, 1));
            break;
        case 3: {
            QPainterPath band;
            band.addRect(box(x - 0.9 * r, cy, 1.8 * r, 0.18 * r * m));
            fillPath(p, band, gray(0.85, 1));
            strokePath(p, band, gray(0.55, 1), 0.8);
            const double cb = cy + 0.18 * r * m;
            const double crystals[3][2] = {{-0.55, 0.35}, {0, 0.55}, {0.55, 0.35}};
            for (const auto& c : crystals) {
                const double o = c[0] * r, h = c[1] * r;
                const QPainterPath tri = polygon({{x + o - 0.45 * h, cb}, {x + o + 0.45 * h, cb}, {x + o, cb + h * m}});
                fillPath(p, tri, rgba(0.85, 0.95, 1, 0.95));
                strokePath(p, tri, NS::white(), 1);
            }
            break;
        }
        case 4:
            strokeEllipse(p, box(x - 0.8 * r, cy, 1.6 * r, 0.3 * r * m), rgba(0.45, 0.2, 0.85, 0.7), 1.2);
            for (int i = 0; i < 5; ++i) {
                const double th = 0.5 * t + i * M_PI / 5;
                fillPath(p,
                         Gadgets::starPath(x + 0.8 * r * std::cos(th), cy + (0.15 * r + 0.15 * r * std::sin(th)) * m, 5,
                                           4, 1.6, -M_PI / 2),
                         rgba(1, 1, 1, 0.6 + 0.4 * std::sin(4 * t + i)));
            }
            break;
        case 5:
            for (const double q : {1.0, -1.0}) {
                QPainterPath vine;
                vine.moveTo(x + 0.85 * r * q, cy + 2 * m);
                vine.quadTo(x + 0.85 * r * q, cy + 0.55 * r * m, x, cy + 0.55 * r * m);
                strokePath(p, vine, rgba(0.3, 0.5, 0.2, 1), 1.5);
                for (const double u : {0.0, 1.0 / 3, 2.0 / 3, 1.0}) {
                    p.save();
                    p.translate(x + 0.85 * r * q * (1 - u), cy + (2 + r * (0.66 * u - 0.3 * u * u)) * m);
                    rotateRad(p, -q * (0.3 + 0.7 * u));
                    fillEllipse(p, box(-2.5, -4, 5, 8), rgba(1, 0.85, 0.3, 0.95));
                    strokeEllipse(p, box(-2.5, -4, 5, 8), rgba(0.55, 0.4, 0.1, 1), 0.4);
                    p.restore();
                }
            }
            break;
        case 6: {
            const QPainterPath cone = polygon({{x - 0.45 * r, cy}, {x + 0.45 * r, cy}, {x, cy + r * m}});
            fillPath(p, cone, rgba(1, 0.3, 0.55, 1));
            strokePath(p, cone, NS::black(), 2);
            QPainterPath stripes;
            for (const double f : {0.25, 0.5, 0.75}) {
                stripes.moveTo(x - 0.45 * r * (1 - f), cy + f * r * m);
                stripes.lineTo(x + 0.45 * r * (1 - f), cy + f * r * m);
            }
            strokePath(p, stripes, rgba(1, 0.9, 0.2, 1), 2);
            const QRectF pom = box(x - 4, cy + (r - 2) * m, 8, 8);
            fillEllipse(p, pom, NS::white());
            strokeEllipse(p, pom, NS::black(), 1.5);
            break;
        }
        case 7: {
            fillRect(p, box(x - 0.85 * r, cy, 1.7 * r, 5 * m), rgba(0.3, 0.2, 0.08, 1));
            fillRect(p, box(x - 0.45 * r, cy + 4 * m, 0.9 * r, 0.85 * r * m), rgba(0.42, 0.3, 0.12, 1));
            fillRect(p, box(x - 0.45 * r, cy + 5 * m, 0.9 * r, 3 * m), rgba(0.85, 0.65, 0.2, 1));
            p.save();
            p.translate(x + 0.25 * r, cy + 0.4 * r * m);
            rotateRad(p, 0.6 * t);
            QPainterPath cog;
            for (int k = 0; k < 14; ++k) {
                const double a = k * 2 * M_PI / 14, rho = k % 2 == 0 ? 4 : 2.5;
                k == 0 ? cog.moveTo(rho * std::cos(a), rho * std::sin(a)) : cog.lineTo(rho * std::cos(a), rho * std::sin(a));
            }
            cog.closeSubpath();
            fillPath(p, cog, rgba(0.95, 0.78, 0.3, 1));
            p.restore();
            break;
        }
        case 8: {
            QPainterPath hood;
            hood.moveTo(x - 0.9 * r, cy);
            hood.quadTo(x, cy + 1.1 * r * m, x + 0.9 * r, cy);
            hood.lineTo(x + 0.9 * r, cy - 2 * m);
            hood.lineTo(x - 0.9 * r, cy - 2 * m);
            hood.closeSubpath();
            Gadgets::glowBehind(p, hood, rgba(0.3, 1, 0.45, 0.7), 5);
            fillPath(p, hood, rgba(0.08, 0.18, 0.1, 0.95));
            strokePath(p, hood, rgba(0.55, 1, 0.65, 0.6), 1);
            for (const double q : {-1.0, 1.0}) {
                QPainterPath wisp;
                wisp.moveTo(x + 0.9 * r * q, cy);
                wisp.quadTo(x + 1.3 * r * q, cy - 0.2 * r * m, x + 1.1 * r * q, cy - 0.4 * r * m);
                strokePath(p, wisp, rgba(0.55, 1, 0.65, 0.5), 1.2);
            }
            break;
        }
        case 9:
            fillPath(p,
                     polygon({{x - r, cy + 0.4 * r * m}, {x, cy + 0.6 * r * m}, {x + r, cy + 0.4 * r * m},
                              {x, cy + 0.2 * r * m}}),
                     NS::black());
            fillRect(p, box(x - 0.35 * r, cy, 0.7 * r, 0.25 * r * m), NS::black());
            strokeLine(p, {x, cy + 0.4 * r * m}, {x + 0.8 * r, cy}, NS::systemYellow(), 1.5);
            fillEllipse(p, box(x + 0.75 * r, cy - 3 * m, 5, 5), NS::systemYellow());
            break;
        case 10: {
            const double tip = cy + 1.25 * r * m;
            const QPainterPath cone = polygon({{x - 0.55 * r, cy}, {x + 0.55 * r, cy}, {x, tip}});
            fillPath(p, cone, rgba(0.55, 0.12, 0.05, 1));
            fillPath(p, polygon({{x - 0.4 * r, cy + m}, {x + 0.1 * r, cy + m}, {x, tip - 2 * m}}), rgba(1, 0.45, 0.1, 0.55));
            strokePath(p, cone, rgba(0.2, 0.06, 0.04, 1), 1.5);
            QPainterPath band;
            band.addRect(box(x - 0.55 * r, cy, 1.1 * r, 4 * m));
            fillPath(p, band, rgba(0.95, 0.78, 0.3, 1));
            strokePath(p, band, rgba(0.55, 0.4, 0.1, 1), 0.8);
            fillEllipse(p, box(x - 2, cy + m, 4, 4), rgba(1, 0.9, 0.4, 1));
            QPainterPath flame;
            flame.moveTo(x - 4, tip);
            flame.quadTo(x - 5 - 1.2 * std::sin(8 * t), tip + 0.3 * r * m, x, tip + (0.65 * r + 2 * std::sin(8 * t)) * m);
            flame.quadTo(x + 5 + 1.2 * std::sin(11 * t + 1.3), tip + 0.3 * r * m, x + 4, tip);
            flame.closeSubpath();
            Gadgets::glowBehind(p, flame, rgba(1, 0.55, 0.15, 0.85), 8);
            fillPath(p, flame, rgba(1, 0.5, 0.1, 0.95));
            QPainterPath inner;
            inner.moveTo(x - 2, tip + m);
            inner.quadTo(x - 2.5, tip + 0.22 * r * m, x, tip + (0.45 * r + 1.5 * std::sin(8 * t)) * m);
            inner.quadTo(x + 2.5, tip + 0.22 * r * m, x + 2, tip + m);
            inner.closeSubpath();
            fillPath(p, inner, rgba(1, 0.88, 0.3, 0.95));
            fillEllipse(p, box(x - 1.2, tip + 3 * m, 2.4, 4 * m), rgba(1, 0.98, 0.8, 0.85));
            for (int i = 0; i < 3; ++i) {
                const double ph = std::fmod(1.5 * t + 0.7 * i, 1.0);
                fillEllipse(p, box(x + 3 * std::sin(2 * t + i) - 1, tip + (0.5 * r + 0.6 * r * ph) * m, 2, 2),
                            rgba(1, 0.65, 0.2, 0.85 * (1 - ph)));
            }
            break;
        }
        case 11: {
            QPainterPath dome;
            dome.moveTo(x - 0.95 * r, cy + 0.05 * r * m);
            dome.quadTo(x, cy + 0.95 * r * m, x + 0.95 * r, cy + 0.05 * r * m);
            dome.lineTo(x + 0.95 * r, cy);
            dome.lineTo(x - 0.95 * r, cy);
            dome.closeSubpath();
            p.save();
            p.setClipPath(dome, Qt::IntersectClip);
            fillRect(p, box(x - 0.95 * r, cy, 0.95 * r, r * m), rgba(0.91, 0.71, 0.71, 1));
            fillRect(p, box(x, cy, 0.95 * r, 0.45 * r * m), rgba(0.61, 0.72, 0.61, 1));
            fillRect(p, box(x, cy + 0.35 * r * m, 0.95 * r, 0.65 * r * m), rgba(0.83, 0.65, 0.27, 1));
            fillRect(p, box(x - 0.95 * r, cy + 0.35 * r * m, 0.95 * r, 0.65 * r * m), rgba(0.55, 0.65, 0.78, 1));
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 2; ++j)
                    fillEllipse(p, box(x + 0.25 * r + 0.22 * r * i - 1.2, cy + (0.1 * r + 0.18 * r * j) * m, 2.4, 2.4),
                                rgba(1, 1, 1, 0.85));
            QPainterPath cord;
            for (int k = 0; k < 3; ++k) {
                const double ly = cy + 0.35 * r * m + (3 + 0.2 * r * k) * m;
                cord.moveTo(x + 2, ly);
                cord.lineTo(x + 0.9 * r, ly);
            }
            strokePath(p, cord, rgba(0.45, 0.3, 0.1, 1), 1.2);
            const QColor stitch = rgba(0.15, 0.1, 0.08, 0.85);
            for (int k = 0; k < 7; ++k) {
                const double sy = cy + (0.1 * r + 0.13 * r * k) * m;
                strokeLine(p, {x - 2, sy - 1.5}, {x + 2, sy + 1.5}, stitch, 1);
                strokeLine(p, {x - 2, sy + 1.5}, {x + 2, sy - 1.5}, stitch, 1);
                const double sx = x - 0.95 * r + 4 + 0.27 * r * k, hy = cy + 0.35 * r * m;
                strokeLine(p, {sx - 2, hy - 1.5}, {sx + 2, hy + 1.5}, stitch, 1);
                strokeLine(p, {sx - 2, hy + 1.5}, {sx + 2, hy - 1.5}, stitch, 1);
            }
            p.restore();
            QPen dashed(rgba(0.12, 0.08, 0.06, 0.75), 1.2);
            dashed.setDashPattern({3 / 1.2, 2 / 1.2});
            p.strokePath(dome, dashed);
            fillRect(p, box(x - 0.95 * r, cy - 3 * m, 1.9 * r, 4 * m), rgba(0.4, 0.25, 0.2, 1));
            for (int k = 0; k < 8; ++k) {
                const double rx = x - 0.95 * r + 0.27 * r * k;
                strokeLine(p, {rx, cy - 3 * m}, {rx, cy + m}, rgba(0.2, 0.12, 0.1, 1), 0.6);
            }
            const double px = x + 0.12 * r * std::sin(2.5 * t), by = cy + 1.05 * r * m;
            strokeLine(p, {x, cy + 0.92 * r * m}, {px, by}, rgba(0.4, 0.25, 0.2, 1), 1);
            fillEllipse(p, box(px - 4, by, 8, 8 * m), rgba(0.95, 0.85, 0.5, 1));
            const QPointF centre(px, by + 4 * m);
            for (int k = 0; k < 8; ++k) {
                const double a = k * M_PI / 4;
                strokeLine(p, centre, {centre.x() + 5.5 * std::cos(a), centre.y() + 5.5 * std::sin(a)},
                           rgba(0.95, 0.85, 0.5, 0.9), 0.8);
            }
            fillEllipse(p, box(px - 1.5, by + 1.5 * m, 2.5, 2.5 * m), rgba(1, 0.98, 0.85, 0.7));
            break;
        }
        default: break;
    }
}

}  // namespace gadget_hat

void Gadgets::drawHat(QPainter& p, const Frame& f, int style) {
    gadget_hat::draw(p, style, f.x, f.y + 1.8 * f.r * f.m, f.r, f.t, f.m);
}
