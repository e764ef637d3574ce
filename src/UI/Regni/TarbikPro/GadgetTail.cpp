// The worn tail: it leaves the body on its −x side and swings on the pet's clock, one form per realm.

#include <cmath>

#include <QPainter>

#include "UI/Regni/TarbikPro/Gadgets.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

using namespace RealmPaint;

namespace gadget_tail {

using Gadgets::box;
using Gadgets::disc;

void draw(QPainter& p, int style, double r, double t, double m) {
    const double s = 0.3 * std::sin(4 * t);
    switch (style) {
        case 0:
            fillEllipse(p, disc(0, 0, 5), NS::white());
            strokeEllipse(p, disc(0, 0, 5), gray(0.7, 1), 0.8);
            break;
        case 1: {
            const QPointF e(-r, 0.5 * r + 20 * s);
            QPainterPath cable;
            cable.moveTo(0, 0);
            cable.quadTo(-0.5 * r, -0.2 * r, e.x(), e.y());
            strokePath(p, cable, NS::darkGray(), 3);
            fillRect(p, box(e.x() - 4, e.y() - 4, 8, 8), NS::cyan());
            break;
        }
        case 2: {
            const QPointF e(-1.1 * r, 0.5 * r + 12 * s);
            QPainterPath stream;
            stream.moveTo(0, 0);
            stream.cubicTo(-0.3 * r, 0.6 * r + 6 * s, -0.8 * r, -0.1 * r + 8 * s, e.x(), e.y());
            strokePath(p, stream, rgba(0.3, 0.65, 0.95, 0.85), 3.5, Qt::RoundCap);
            fillEllipse(p, box(e.x() - 3, e.y() - 4, 6, 8), rgba(0.45, 0.8, 1, 0.95));
            fillEllipse(p, box(e.x() - 1.5, e.y() - 1, 2, 3), rgba(1, 1, 1, 0.6));
            break;
        }
        case 3: {
            const QPointF k(4 * s - 0.6 * r, 0.4 * r);
            strokeLine(p, {0, 0}, k, rgba(0.7, 0.85, 1, 0.6), 0.8);
            p.save();
            p.translate(k);
            rotateRad(p, 1.2 * t * m);
            QPainterPath d;
            d.moveTo(0, 0.45 * r);
            d.lineTo(0.25 * r, 0);
            d.lineTo(0, -0.45 * r);
            d.lineTo(-0.25 * r, 0);
            d.closeSubpath();
            fillPath(p, d, rgba(0.85, 0.95, 1, 0.9));
            strokePath(p, d, NS::white(), 1);
            p.restore();
            break;
        }
        case 4: {
            const QPointF e(-1.2 * r, 0.5 * r + 10 * s);
            QPainterPath trail;
            trail.moveTo(0, 0);
            trail.quadTo(-0.5 * r, -0.3 * r, e.x(), e.y());
            strokePath(p, trail, rgba(0.65, 0.4, 1, 0.7), 2.5, Qt::RoundCap);
            for (int i = 0; i < 4; ++i) {
                const double u = i / 4.0;
                fillEllipse(p, disc(-1.2 * r * u, e.y() * u - 1.2 * r * u * (1 - u), 1.5),
                            rgba(1, 1, 1, 0.5 + 0.5 * std::abs(std::sin(3 * t + i))));
            }
            break;
        }
        case 5: {
            const double beads[3][3] = {{7, -0.2, 0.1}, {5.5, -0.55, 0.3}, {4, -0.9, 0.5}};
            const double swing[3] = {0, 4, 7};
            for (int i = 0; i < 3; ++i) {
                const QRectF b = disc(beads[i][1] * r, beads[i][2] * r + swing[i] * s, beads[i][0]);
                fillEllipse(p, b, rgba(0.95, 0.78, 0.25, 1));
                strokeEllipse(p, b, rgba(0.55, 0.35, 0.08, 1), 0.8);
            }
            break;
        }
        case 6: {
            const QPointF st(-0.85 * r, 0.4 * r + 8 * s);
            QPainterPath zig;
            zig.moveTo(0, 0);
            zig.lineTo(-0.35 * r, 0.4 * r);
            zig.lineTo(-0.55 * r, -0.1 * r);
            zig.lineTo(st);
            QPen pen(NS::black(), 3.5);
            pen.setJoinStyle(Qt::MiterJoin);
            p.strokePath(zig, pen);
            const QPainterPath star = Gadgets::starPath(st.x(), st.y(), 5, 6, 2.5, -M_PI / 2);
            fillPath(p, star, NS::systemYellow());
            strokePath(p, star, NS::black(), 1.5);
            break;
        }
        case 7: {
            fillRect(p, box(-0.4 * r, -2, 0.8 * r, 4), rgba(0.5, 0.4, 0.2, 1));
            const double f = std::fmod(5 * t, 10);
            // The ring's width is fixed here rather than inherited from whatever drew before.
            if (f > 0) strokeEllipse(p, box(-0.4 * r - 2 * f, -f, 2 * f, 2 * f), rgba(1, 1, 1, 0.3), 1);
            break;
        }
        case 8: {
            const struct {
                double e, a;
            } layers[3] = {{0.1 * r, 0.18}, {0.04 * r, 0.3}, {0, 0.45}};
            for (const auto& l : layers) {
                QPainterPath w;
                w.moveTo(0.2 * r, 0.15 * r + l.e);
                w.cubicTo(0.1 * r, -0.2 * r + l.e, -0.3 * r, -0.55 * r + 3 * s, -0.6 * r, 6 * s - 0.8 * r);
                w.quadTo(-0.55 * r, 6 * s - 0.92 * r, -0.4 * r, 6 * s - 0.95 * r);
                w.cubicTo(-0.25 * r, -0.6 * r + 2.4 * s, 0, -0.1 * r - l.e, 0.2 * r, 0.05 * r - l.e);
                w.closeSubpath();
                fillPath(p, w, rgba(0.05, 0.05, 0.05, l.a));
            }
            break;
        }
        case 9: {
            p.save();
            rotateRad(p, (0.2 * s - 0.3) * m);
            fillRect(p, box(-0.9 * r, -2, 0.8 * r, 4), rgba(0.95, 0.85, 0.2, 1));
            QPainterPath point;
            point.moveTo(-0.1 * r, -2);
            point.lineTo(0.05 * r, 0);
            point.lineTo(-0.1 * r, 2);
            point.closeSubpath();
            fillPath(p, point, NS::black());
            fillRect(p, box(-0.95 * r, -2, 4, 4), rgba(0.95, 0.55, 0.55, 1));
            fillRect(p, box(-0.85 * r, -2, 2, 4), gray(0.65, 1));
            p.restore();
            break;
        }
        case 10: {
            const double a = 0.5 * std::sin(9 * t) + 0.3 * std::sin(14 * t), b = 0.4 * std::cos(11 * t);
            const QPointF tip(3 * s - 0.95 * r, 4 * a - 0.15 * r);
            QPainterPath outer;
            outer.moveTo(0, 0.2 * r);
            outer.quadTo(-0.45 * r, 0.45 * r + 3 * b, tip.x(), tip.y());
            outer.quadTo(-0.45 * r, -0.3 * r + 2 * b, 0, -0.2 * r);
            outer.closeSubpath();
            fillPath(p, outer, rgba(1, 0.5, 0.1, 0.85));
            QPainterPath middle;
            middle.moveTo(0, 0.13 * r);
            middle.quadTo(-0.3 * r, 0.28 * r + 2 * a, 0.78 * tip.x(), 0.85 * tip.y());
            middle.quadTo(-0.3 * r, -0.2 * r + b, 0, -0.13 * r);
            middle.closeSubpath();
            fillPath(p, middle, rgba(1, 0.85, 0.2, 0.92));
            QPainterPath inner;
            inner.moveTo(-0.05 * r, 0.07 * r);
            inner.quadTo(-0.2 * r, 0.14 * r + a, 0.55 * tip.x(), 0.6 * tip.y());
            inner.quadTo(-0.2 * r, -0.1 * r, -0.05 * r, -0.07 * r);
            inner.closeSubpath();
            fillPath(p, inner, rgba(1, 0.97, 0.7, 0.95));
            for (int i = 0; i < 3; ++i) {
                const double v = 1.8 * t + 0.66 * i, f = v - std::floor(v), d = f * r;
                const QPointF c(tip.x() - 0.35 * d + 2 * std::sin(4 * t + i), tip.y() - 0.55 * d);
                const double rho = 1.5 + 1.5 * (1 - f);
                fillEllipse(p, disc(c.x(), c.y(), rho), rgba(1, 0.55, 0.1, 0.5 * (1 - f)));
                fillEllipse(p, disc(c.x(), c.y(), rho / 2), rgba(1, 0.92, 0.45, 1 - f));
            }
            break;
        }
        case 11: {
            const QPointF c(-0.75 * r, 0.35 * r + 3 * s);
            const double R = 0.32 * r;
            for (const double u : {0.0, 1.0 / 3, 2.0 / 3, 1.0}) {
                const double cx = -0.4 * r * u, cy = -0.05 * r + 0.5 * u * (0.3 * r + 3 * s);
                strokeLine(p, {cx - 1.6, cy - 1.6}, {cx + 1.6, cy + 1.6}, rgba(0.15, 0.1, 0.08, 0.85), 1.2, Qt::RoundCap);
                strokeLine(p, {cx - 1.6, cy + 1.6}, {cx + 1.6, cy - 1.6}, rgba(0.15, 0.1, 0.08, 0.85), 1.2, Qt::RoundCap);
            }
            fillEllipse(p, disc(c.x(), c.y(), R), rgba(0.91, 0.71, 0.71, 1));
            for (int i = 0; i < 8; ++i) {
                p.save();
                p.translate(c);
                rotateRad(p, (0.1 * s + i * M_PI / 8) * m);
                QPainterPath strand;
                strand.moveTo(-0.95 * R, 0);
                strand.quadTo(0, -0.3 * R, 0.95 * R, 0);
                strokePath(p, strand, i % 2 == 0 ? rgba(0.55, 0.3, 0.3, 0.9) : rgba(0.55, 0.65, 0.78, 0.9), 1.4,
                           Qt::RoundCap);
                p.restore();
            }
            strokeEllipse(p, disc(c.x(), c.y(), R), rgba(0.3, 0.2, 0.18, 1), 1);
            fillEllipse(p, box(c.x() - 0.5 * R, c.y() - 0.55 * R, 0.5 * R, 0.35 * R), rgba(1, 1, 1, 0.45));
            const QPointF e(c.x() - 0.2 * R + 5 * s, c.y() + R + 0.35 * r + 4 * s);
            QPainterPath loose;
            loose.moveTo(c.x(), c.y() + 0.85 * R);
            loose.cubicTo(c.x() + 0.1 * r, c.y() + R + 0.1 * r, c.x() - 0.15 * r, c.y() + R + 0.22 * r, e.x(), e.y());
            strokePath(p, loose, rgba(0.55, 0.3, 0.3, 0.95), 1.6, Qt::RoundCap);
            fillEllipse(p, disc(e.x(), e.y(), 2.2), rgba(0.55, 0.3, 0.3, 1));
            strokeEllipse(p, disc(e.x(), e.y(), 2.2), rgba(0.3, 0.2, 0.18, 1), 0.7);
            break;
        }
        default: break;
    }
}

}  // namespace gadget_tail

void Gadgets::drawTail(QPainter& p, const Frame& f, int style) {
    p.translate(f.x - 0.8 * f.r, f.y + 0.3 * f.r * f.m);
    p.scale(1, f.m);
    gadget_tail::draw(p, style, f.r, f.t, f.m);
}
