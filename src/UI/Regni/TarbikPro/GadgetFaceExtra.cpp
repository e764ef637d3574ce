// The worn face ornament: on the pet's face, mirrored with it on a ceiling, one form per realm.

#include <cmath>

#include <QPainter>

#include "UI/Regni/TarbikPro/Gadgets.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

using namespace RealmPaint;

namespace gadget_face {

using Gadgets::box;
using Gadgets::disc;

void button(QPainter& p, QPointF c, double rho, const QColor& fill) {
    fillEllipse(p, disc(c.x(), c.y(), rho), fill);
    strokeEllipse(p, disc(c.x(), c.y(), rho).adjusted(0.4, 0.4, -0.4, -0.4), rgba(0.15, 0.1, 0.08, 0.7), 0.6);
}

void draw(QPainter& p, int style, double x, double fy, double r, double t, double m) {
    switch (style) {
        case 0: {
            p.save();
            p.translate(x + 0.45 * r, fy + 0.3 * r * m);
            rotateRad(p, -0.5 * m);
            QPainterPath leaf;
            leaf.moveTo(0, 0);
            leaf.quadTo(0.25 * r, 0.2 * r * m, 0, 0.4 * r * m);
            leaf.quadTo(-0.25 * r, 0.2 * r * m, 0, 0);
            fillPath(p, leaf, rgba(0.3, 0.7, 0.3, 0.95));
            strokeLine(p, {0, 0}, {0, 0.4 * r * m}, rgba(0.15, 0.4, 0.18, 1), 0.6);
            p.restore();
            fillEllipse(p, box(x + 0.4 * r, fy + 0.55 * r * m, 5, 5), rgba(1, 0.75, 0.85, 0.95));
            fillEllipse(p, box(x + 0.41 * r, fy + 0.56 * r * m, 3, 3), rgba(1, 0.55, 0.3, 1));
            break;
        }
        case 1: {
            const QRectF visor = box(x - 0.7 * r, fy - 0.2 * r, 1.4 * r, 0.4 * r);
            fillRect(p, visor, rgba(0.1, 0.1, 0.1, 0.9));
            fillRect(p, box(x - 0.7 * r + std::fmod(40 * t, 1.4 * r), fy - 0.2 * r, 2, 0.4 * r), NS::systemRed());
            QPainterPath rim;
            rim.addRect(visor);
            strokePath(p, rim, NS::cyan(), 1);
            break;
        }
        case 2: {
            p.save();
            p.translate(x + 0.45 * r, fy - 0.1 * r * m);
            p.scale(1, m);
            QPainterPath drop;
            drop.moveTo(0, 0.25 * r);
            drop.cubicTo(-0.12 * r, 0.15 * r, -0.18 * r, 0.05 * r, -0.18 * r, -0.05 * r);
            // The round bottom of the drop, through its lowest point (Qt's angles run against y up).
            drop.arcTo(box(-0.18 * r, -0.23 * r, 0.36 * r, 0.36 * r), 180, -180);
            drop.cubicTo(0.18 * r, 0.05 * r, 0.12 * r, 0.15 * r, 0, 0.25 * r);
            drop.closeSubpath();
            fillPath(p, drop, rgba(0.3, 0.65, 1, 0.9));
            strokePath(p, drop, rgba(0.15, 0.4, 0.65, 1), 0.6);
            fillEllipse(p, box(-0.1 * r, -0.03 * r, 2, 3), rgba(1, 1, 1, 0.7));
            p.restore();
            break;
        }
        case 3: {
            const double c = fy + 0.6 * r * m;
            QPainterPath gem;
            gem.moveTo(x, c + 0.25 * r * m);
            gem.lineTo(x + 0.18 * r, c);
            gem.lineTo(x, c - 0.25 * r * m);
            gem.lineTo(x - 0.18 * r, c);
            gem.closeSubpath();
            fillPath(p, gem, rgba(0.95, 0.5, 0.8, 0.95));
            strokePath(p, gem, NS::white(), 1.2);
            strokeLine(p, {x - 0.18 * r, c}, {x + 0.18 * r, c}, rgba(1, 1, 1, 0.7), 0.6);
            strokeLine(p, {x, c + 0.25 * r * m}, {x, c - 0.25 * r * m}, rgba(1, 1, 1, 0.7), 0.6);
            fillEllipse(p, box(x + 0.08 * r, c + 0.08 * r * m, 2, 2), rgba(1, 1, 1, 0.6 + 0.4 * std::sin(4 * t)));
            break;
        }
        case 4: {
            const double c = fy + 0.55 * r * m;
            QPainterPath eye;
            eye.addEllipse(dotRect(x, c, 0.36 * r, 0.2 * r));
            Gadgets::glowBehind(p, eye, rgba(0.85, 0.55, 1, 0.9), 6);
            fillPath(p, eye, rgba(0.2, 0.05, 0.3, 1));
            fillEllipse(p, disc(x, c, 0.07 * r), rgba(0.85, 0.55, 1, 0.6 + 0.4 * std::sin(2 * t)));
            fillEllipse(p, dotRect(x, c, 0.06 * r, 0.08 * r), NS::black());
            break;
        }
        case 5: {
            const double c = fy + 0.55 * r * m;
            const QColor ink = rgba(0.45, 0.3, 0.08, 1);
            fillEllipse(p, dotRect(x, c, 0.4 * r, 0.28 * r), rgba(0.95, 0.78, 0.25, 1));
            strokeEllipse(p, dotRect(x, c, 0.4 * r, 0.28 * r), ink, 0.8);
            strokeLine(p, {x, c - 0.14 * r * m}, {x, c + 0.14 * r * m}, ink, 0.8);
            for (const double s : {-1.0, 1.0}) {
                strokeLine(p, {x + s * 0.18 * r, c + 0.04 * r * m}, {x + s * 0.28 * r, c + 0.08 * r * m}, ink, 0.6);
                strokeLine(p, {x + s * 0.18 * r, c - 0.04 * r * m}, {x + s * 0.28 * r, c - 0.08 * r * m}, ink, 0.6);
            }
            break;
        }
        case 6: {
            const double angles[5] = {-90, 54, 198, -18, 126};
            QPainterPath stars;
            stars.setFillRule(Qt::WindingFill);
            for (const double cx : {x - 0.4 * r, x + 0.4 * r}) {
                for (int i = 0; i < 5; ++i) {
                    const double a = angles[i] * M_PI / 180;
                    const QPointF v(cx + 0.35 * r * std::cos(a), fy + 0.35 * r * m * std::sin(a));
                    i == 0 ? stars.moveTo(v) : stars.lineTo(v);
                }
                stars.closeSubpath();
            }
            fillPath(p, stars, NS::black());
            strokeLine(p, {x - 0.1 * r, fy}, {x + 0.1 * r, fy}, NS::black(), 2.5);
            break;
        }
        case 7: {
            const QRectF lens = disc(x + 0.42 * r, fy, 0.3 * r);
            strokeEllipse(p, lens, rgba(0.85, 0.65, 0.2, 1), 2);
            fillEllipse(p, lens, rgba(0.9, 0.9, 0.9, 0.3));
            fillEllipse(p, box(x + 0.47 * r, fy + 0.1 * r * m, 3, 3), rgba(1, 1, 1, 0.6));
            QPainterPath chain;
            chain.moveTo(x + 0.6 * r, fy - 0.3 * r * m);
            chain.quadTo(x + 0.67 * r, fy - 0.5 * r * m, x + 0.7 * r, fy - 0.6 * r * m);
            strokePath(p, chain, rgba(0.85, 0.65, 0.2, 0.85), 0.7);
            break;
        }
        case 8: {
            const double my = fy - 0.2 * r * m;
            strokeLine(p, {x - 0.35 * r, my}, {x + 0.35 * r, my}, rgba(0.2, 0.45, 0.2, 1), 1.4);
            QPainterPath ticks;
            for (int k = -3; k <= 3; ++k) {
                ticks.moveTo(x + k * 0.11 * r, my - 3 * m);
                ticks.lineTo(x + k * 0.11 * r, my + 3 * m);
            }
            strokePath(p, ticks, rgba(0.2, 0.45, 0.2, 1), 0.9);
            break;
        }
        case 9: {
            strokeEllipse(p, disc(x - 0.4 * r, fy, 0.3 * r), NS::black(), 1.5);
            strokeEllipse(p, disc(x + 0.4 * r, fy, 0.3 * r), NS::black(), 1.5);
            const double l = x + 0.1 * r;
            strokeLine(p, {l + 2, fy + 2 * m}, {l + 0.6 * r - 2, fy - (0.6 * r - 2) * m}, NS::black(), 1.5);
            strokeLine(p, {x - 0.1 * r, fy}, {x + 0.1 * r, fy}, NS::black(), 1.5);
            fillRect(p, box(x - 3, fy - 4, 6, 8), NS::white());
            break;
        }
        case 10: {
            const double k0 = 1 + 0.15 * std::sin(6 * t), k1 = 1 + 0.15 * std::sin(6 * t + 1.3);
            for (const double sigma : {-1.0, 1.0}) {
                const double k = sigma < 0 ? k0 : k1, cx = x + 0.38 * r * sigma, b = fy + 0.3 * r * m;
                const double w = 0.32 * r, h = 0.16 * r * m;
                QPainterPath outer;
                outer.moveTo(cx - w / 2, b);
                outer.quadTo(cx - w / 4, b + 1.05 * h * k, cx, b + 0.55 * h * k);
                outer.quadTo(cx + w / 4, b + 1.1 * h * k, cx + w / 2, b);
                outer.quadTo(cx, b - 0.15 * h, cx - w / 2, b);
                outer.closeSubpath();
                Gadgets::glowBehind(p, outer, rgba(1, 0.55, 0.1, 0.85), 5);
                fillPath(p, outer, rgba(1, 0.5, 0.1, 0.95));
                const double b2 = b + 0.05 * h;
                QPainterPath inner;
                inner.moveTo(cx - 0.28 * w, b2);
                inner.quadTo(cx - 0.12 * w, b + 0.7 * h * k, cx, b + 0.35 * h * k);
                inner.quadTo(cx + 0.12 * w, b + 0.75 * h * k, cx + 0.28 * w, b2);
                inner.quadTo(cx, b - 0.05 * h, cx - 0.28 * w, b2);
                inner.closeSubpath();
                fillPath(p, inner, rgba(1, 0.85, 0.2, 0.95));
                fillEllipse(p, disc(cx, b + 0.4 * h * k, 1.2), rgba(1, 0.97, 0.7, 0.95));
            }
            break;
        }
        case 11: {
            const double rho = 0.13 * r;
            const QPointF pl(x - 0.55 * r, fy - 0.05 * r * m);
            button(p, pl, rho, rgba(0.95, 0.72, 0.78, 1));
            for (const double sx : {-1.0, 1.0})
                for (const double sy : {-1.0, 1.0})
                    fillEllipse(p, disc(pl.x() + sx * 0.35 * rho, pl.y() + sy * 0.35 * rho, 0.4), rgba(0.1, 0.08, 0.06, 1));
            const QColor thread = rgba(0.95, 0.92, 0.85, 0.85);
            const double d = 0.35 * rho;
            strokeLine(p, {pl.x() - d, pl.y() - d * m}, {pl.x() + d, pl.y() + d * m}, thread, 0.5);
            strokeLine(p, {pl.x() + d, pl.y() - d * m}, {pl.x() - d, pl.y() + d * m}, thread, 0.5);
            const double rho2 = 0.92 * 0.13 * r, d2 = 0.35 * rho2;
            const QPointF q(x + 0.55 * r, fy - 0.05 * r * m - m);
            button(p, q, rho2, rgba(0.72, 0.9, 0.8, 1));
            fillEllipse(p, disc(q.x() - d2, q.y(), 0.4), rgba(0.1, 0.08, 0.06, 1));
            fillEllipse(p, disc(q.x() + d2, q.y(), 0.4), rgba(0.1, 0.08, 0.06, 1));
            strokeLine(p, {q.x() - d2, q.y()}, {q.x() + d2, q.y()}, thread, 0.5);
            const double my = fy - 0.5 * r * m;
            strokeLine(p, {x - 0.3 * r, my}, {x + 0.3 * r, my}, thread, 0.7);
            QPainterPath crosses;
            for (const double f : {0.1, 0.3, 0.5, 0.7, 0.9}) {
                const double cx = x - 0.3 * r + 0.6 * r * f;
                crosses.moveTo(cx - 1.1, my - 1.1 * m);
                crosses.lineTo(cx + 1.1, my + 1.1 * m);
                crosses.moveTo(cx + 1.1, my - 1.1 * m);
                crosses.lineTo(cx - 1.1, my + 1.1 * m);
            }
            strokePath(p, crosses, rgba(0.55, 0.2, 0.18, 0.9), 0.9);
            break;
        }
        default: break;
    }
}

}  // namespace gadget_face

void Gadgets::drawFaceExtra(QPainter& p, const Frame& f, int style) {
    gadget_face::draw(p, style, f.x, f.y + 1.1 * f.r * f.m, f.r, f.t, f.m);
}
