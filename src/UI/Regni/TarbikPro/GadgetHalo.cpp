// The worn halo: a ring above the head (below it on a ceiling), one form per realm.

#include <cmath>

#include <QPainter>

#include "UI/Regni/TarbikPro/Gadgets.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

using namespace RealmPaint;

namespace gadget_halo {

using Gadgets::box;
using Gadgets::disc;

QRectF ring(double x, double cy, double r, double halfW = 0.8, double h = 0.4) {
    return box(x - halfW * r, cy, 2 * halfW * r, h * r);
}

void polygonAround(QPainterPath& path, double cx, double cy, int vertices, double outer, double inner,
                   double start) {
    for (int k = 0; k < vertices; ++k) {
        const double a = start + k * 2 * M_PI / vertices, rho = k % 2 == 0 ? outer : inner;
        const QPointF v(cx + rho * std::cos(a), cy + rho * std::sin(a));
        k == 0 ? path.moveTo(v) : path.lineTo(v);
    }
    path.closeSubpath();
}

void draw(QPainter& p, int style, double x, double r, double cy, double t, double m) {
    const double yc = cy + 0.2 * r;
    switch (style) {
        case 0: {
            strokeEllipse(p, ring(x, cy, r), rgba(0.3, 0.55, 0.25, 0.85), 1.8);
            for (int k = 0; k < 6; ++k) {
                const double a = 2 * M_PI * k / 6;
                p.save();
                p.translate(x + 0.8 * r * std::cos(a), yc + 0.2 * r * std::sin(a));
                rotateRad(p, a + M_PI / 2 + 0.3 * t);
                fillEllipse(p, box(-2.5, -1, 5, 4), rgba(0.4, 0.75, 0.3, 0.9));
                p.restore();
            }
            break;
        }
        case 1: {
            strokeEllipse(p, ring(x, cy, r), NS::cyan(), 2);
            const int n = int(std::floor(3 * t));
            for (int k = 0; k < 4; ++k) {
                const double a = t + k * M_PI / 2;
                const QPointF at(x + 0.8 * r * std::cos(a), yc + 0.2 * r * std::sin(a));
                Gadgets::glyph(p, (n + k) % 2 == 0 ? QStringLiteral("1") : QStringLiteral("0"), 8, NS::cyan(),
                               at.x() + 1, at.y() - 1);
            }
            break;
        }
        case 2:
            for (int i = 0; i < 3; ++i) {
                const double ph = std::fmod(t + 0.5 * i, 1.5) / 1.5, g = 0.6 * ph * r;
                strokeEllipse(p, box(x - 0.7 * r - g, cy - 0.25 * g, 1.4 * r + 2 * g, 0.35 * r + 0.5 * g),
                              rgba(0.3, 0.7, 1, 0.85 * (1 - ph)), 1.5);
            }
            break;
        case 3: {
            const QRectF e = box(x - 0.85 * r, cy, 1.7 * r, 0.4 * r);
            strokeEllipse(p, e, rgba(1, 1, 1, 0.85), 1.8);
            strokeEllipse(p, e.translated(-1.5, -0.3), rgba(1, 0.55, 0.55, 0.6), 1);
            strokeEllipse(p, e, rgba(0.55, 0.85, 1, 0.6), 1);
            strokeEllipse(p, e.translated(1.5, 0.3), rgba(0.95, 0.85, 0.4, 0.6), 1);
            break;
        }
        case 4:
            strokeEllipse(p, box(x - 1.2 * r, cy, 2.4 * r, 0.5 * r), NS::withAlpha(NS::systemOrange(), 0.7), 2.5);
            strokeEllipse(p, box(x - 1.05 * r, cy + 0.07 * r, 2.1 * r, 0.36 * r),
                          NS::withAlpha(NS::systemOrange(), 0.45), 1);
            fillEllipse(p, disc(x + 1.2 * r * std::cos(3 * t), cy + 0.25 * r + 0.25 * r * std::sin(3 * t), 2.5),
                        NS::white());
            break;
        case 5: {
            const double pulse = 0.6 + 0.4 * std::sin(1.8 * t);
            QPainterPath e;
            e.addEllipse(ring(x, cy, r));
            QPainterPathStroker stroker;
            stroker.setWidth(2);
            Gadgets::glowBehind(p, stroker.createStroke(e), rgba(1, 0.8, 0.3, pulse), 4);
            strokePath(p, e, rgba(0.95, 0.78, 0.25, 1), 2);
            const QColor gold = rgba(1, 0.85, 0.3, 0.85);
            Gadgets::glyph(p, QStringLiteral("∆"), 10, gold, x + 0.78 * r, yc);
            Gadgets::glyph(p, QStringLiteral("Ω"), 10, gold, x, yc + 0.18 * r);
            Gadgets::glyph(p, QStringLiteral("Φ"), 10, gold, x - 0.78 * r, yc);
            Gadgets::glyph(p, QStringLiteral("Ψ"), 10, gold, x, yc - 0.18 * r);
            break;
        }
        case 6: {
            QPainterPath star;
            polygonAround(star, x, yc, 16, 9, 4, -M_PI / 2);
            fillPath(p, star, rgba(1, 0.85, 0.2, 1));
            strokePath(p, star, NS::black(), 2.5);
            QPainterPath lines;
            for (int j = 0; j < 6; ++j) {
                const double a = 0.3 * t + j * M_PI / 3;
                lines.moveTo(x + 12 * std::cos(a), yc + 12 * std::sin(a));
                lines.lineTo(x + 17 * std::cos(a), yc + 17 * std::sin(a));
            }
            strokePath(p, lines, NS::black(), 1.6);
            break;
        }
        case 7: {
            p.save();
            p.translate(x, yc);
            rotateRad(p, 0.8 * t);
            QPainterPath g;
            polygonAround(g, 0, 0, 20, 11, 7, 0);
            fillPath(p, g, rgba(0.85, 0.65, 0.2, 1));
            strokePath(p, g, rgba(0.45, 0.3, 0.1, 1), 1.2);
            fillEllipse(p, disc(0, 0, 2.5), gray(0.15, 1));
            p.restore();
            break;
        }
        case 8: {
            QPainterPath e;
            e.addEllipse(ring(x, cy, r));
            QPainterPathStroker stroker;
            stroker.setWidth(2.5);
            Gadgets::glowBehind(p, stroker.createStroke(e), rgba(0.3, 1, 0.45, 0.95), 10);
            strokePath(p, e, rgba(0.4, 1, 0.55, 0.85), 2.5);
            strokeEllipse(p, box(x - 0.65 * r, cy + 0.08 * r + 2 * std::sin(3 * t), 1.3 * r, 0.28 * r),
                          rgba(0.55, 1, 0.65, 0.5), 1);
            break;
        }
        case 9: {
            strokeEllipse(p, box(x - 0.9 * r, cy, 1.8 * r, 0.3 * r), rgba(0.5, 0.5, 0.5, 0.5), 2);
            p.save();
            p.translate(x + 0.9 * r * std::cos(2.5 * t), cy + 0.15 * r + 0.15 * r * std::sin(2.5 * t));
            rotateRad(p, 2.5 * t);
            fillRect(p, box(-6, -1.5, 12, 3), NS::systemYellow());
            QPainterPath tip;
            tip.moveTo(6, -1.5);
            tip.lineTo(9, 0);
            tip.lineTo(6, 1.5);
            tip.closeSubpath();
            fillPath(p, tip, NS::black());
            fillRect(p, box(-7, -1.5, 3, 3), rgba(0.95, 0.55, 0.55, 1));
            p.restore();
            break;
        }
        case 10: {
            QPainterPath e;
            e.addEllipse(box(x - 0.95 * r, cy - 0.05 * r, 1.9 * r, 0.5 * r));
            QPainterPathStroker stroker;
            stroker.setWidth(1.2);
            Gadgets::glowBehind(p, stroker.createStroke(e), rgba(1, 0.45, 0.1, 0.55), 6);
            strokePath(p, e, rgba(1, 0.55, 0.15, 0.35), 1.2);
            for (int k = 0; k < 8; ++k) {
                const double a = 0.6 * t + k * M_PI / 4, h = 0.85 + 0.3 * std::sin(7 * t + 2.1 * k);
                p.save();
                p.translate(x + 0.95 * r * std::cos(a), yc + 0.22 * r * std::sin(a));
                rotateRad(p, 0.25 * std::sin(4 * t + 1.3 * k));
                p.scale(1, h * m);
                QPainterPath outer;
                outer.moveTo(-3.2, 0);
                outer.cubicTo(-3.2, 4, -0.8, 7.5, 0, 9);
                outer.cubicTo(0.8, 7.5, 3.2, 4, 3.2, 0);
                outer.quadTo(0, -1, -3.2, 0);
                outer.closeSubpath();
                fillPath(p, outer, rgba(1, 0.45, 0.1, 0.88));
                QPainterPath inner;
                inner.moveTo(-1.3, 1);
                inner.cubicTo(-1.3, 3.5, 0, 5.8, 0, 6.5);
                inner.cubicTo(0, 5.8, 1.3, 3.5, 1.3, 1);
                inner.quadTo(0, 0, -1.3, 1);
                inner.closeSubpath();
                fillPath(p, inner, rgba(1, 0.92, 0.45, 0.92));
                fillEllipse(p, box(-0.6, 7.5, 1.2, 1.8), rgba(1, 1, 0.85, 0.85));
                p.restore();
            }
            break;
        }
        case 11: {
            const double tilt = 0.04 * std::sin(1.6 * t);
            QPainterPath yarn, thread;
            for (int k = 0; k <= 28; ++k) {
                const double th = 2 * M_PI * k / 28, a = tilt + th, w = 0.6 * std::sin(3 * t + 4 * th);
                const QPointF v(x + std::cos(a) * (0.85 * r + 0.15 * w), yc + std::sin(a) * (0.22 * r + 0.05 * w));
                k == 0 ? yarn.moveTo(v) : yarn.lineTo(v);
                const double b = tilt + 0.18 + th;
                const QPointF u(x + (0.85 * r - 0.6) * std::cos(b), yc + (0.22 * r - 0.2) * std::sin(b));
                k == 0 ? thread.moveTo(u) : thread.lineTo(u);
            }
            strokePath(p, yarn, rgba(0.91, 0.71, 0.71, 0.95), 2.2, Qt::RoundCap);
            strokePath(p, thread, rgba(1, 0.92, 0.92, 0.55), 0.8);
            const QColor buttons[5] = {rgba(0.91, 0.71, 0.71, 1), rgba(0.61, 0.72, 0.61, 1), rgba(0.95, 0.85, 0.45, 1),
                                       rgba(0.55, 0.65, 0.85, 1), rgba(0.83, 0.65, 0.27, 1)};
            for (int k = 0; k < 5; ++k) {
                const double phi = 0.4 * t + 2 * M_PI * k / 5;
                const QPointF b(x + 0.85 * r * std::cos(phi),
                                yc + 0.22 * r * std::sin(phi) + 0.8 * m * std::sin(3 * t + 1.5 * k));
                fillEllipse(p, disc(b.x(), b.y(), 2.4), buttons[k]);
                strokeEllipse(p, disc(b.x(), b.y(), 2.1), rgba(0.15, 0.1, 0.08, 0.75), 0.5);
                fillEllipse(p, disc(b.x() - 0.96, b.y(), 0.3), rgba(0.1, 0.08, 0.06, 1));
                fillEllipse(p, disc(b.x() + 0.96, b.y(), 0.3), rgba(0.1, 0.08, 0.06, 1));
                strokeLine(p, {b.x() - 0.96, b.y()}, {b.x() + 0.96, b.y()}, rgba(0.95, 0.92, 0.85, 0.85), 0.4);
                fillEllipse(p, box(b.x() - 1.2, b.y() + 0.6, 0.96, 0.432), rgba(1, 1, 1, 0.55));
            }
            const double sigma = 0.35 * std::sin(2.2 * t);
            const QPointF n0(x, yc + 0.22 * r), n1(n0.x() + 9 * std::sin(sigma), n0.y() + 9 * m * std::cos(sigma));
            strokeLine(p, n0, n1, rgba(0.95, 0.92, 0.85, 0.85), 0.7);
            p.save();
            p.translate(n1);
            rotateRad(p, sigma);
            strokeLine(p, {0, 0}, {0, 7 * m}, rgba(0.85, 0.85, 0.92, 1), 1.4, Qt::RoundCap);
            strokeLine(p, {-0.4, m}, {-0.4, 5.5 * m}, rgba(1, 1, 1, 0.85), 0.5);
            strokeEllipse(p, box(-1.2, -1.2, 2.4, 2), rgba(0.55, 0.55, 0.65, 1), 0.8);
            p.restore();
            break;
        }
        default: break;
    }
}

}  // namespace gadget_halo

void Gadgets::drawHalo(QPainter& p, const Frame& f, int style) {
    const double cy = f.y + 2.2 * f.r * f.m + 3 * std::sin(2 * f.t);
    gadget_halo::draw(p, style, f.x, f.r, cy, f.t, f.m);
}
