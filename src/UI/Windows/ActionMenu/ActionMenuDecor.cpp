#include <cmath>
#include <numbers>

#include <QPainter>

#include "UI/Windows/ActionMenu/ActionMenuView.h"

namespace {

using Decor = ActionMenuView::ButtonDecor;

QColor decorRgb(double r, double g, double b, double a) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }
QColor withAlpha(const QColor& k, double a) {
    QColor c = k;
    c.setAlphaF(float(a));
    return c;
}
QColor white(double a) { return QColor::fromRgbF(1, 1, 1, float(a)); }
QColor grey(double g, double a) { return QColor::fromRgbF(float(g), float(g), float(g), float(a)); }

void stroke(QPainter& p, const QPainterPath& path, const QColor& c, double width,
            Qt::PenCapStyle cap = Qt::FlatCap) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, width, Qt::SolidLine, cap, Qt::MiterJoin));
    p.drawPath(path);
}
void fill(QPainter& p, const QPainterPath& path, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
}
QPainterPath line(QPointF a, QPointF b) {
    QPainterPath p;
    p.moveTo(a);
    p.lineTo(b);
    return p;
}
QPainterPath ellipseIn(double x, double y, double w, double h) {
    QPainterPath p;
    p.addEllipse(QRectF(x, y, w, h));
    return p;
}
QPainterPath polygon(std::initializer_list<QPointF> pts) {
    QPainterPath p;
    bool first = true;
    for (const QPointF& v : pts) {
        first ? p.moveTo(v) : p.lineTo(v);
        first = false;
    }
    p.closeSubpath();
    return p;
}
QPointF atAngle(QPointF c, double r, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    return c + QPointF(r * std::cos(a), r * std::sin(a));
}

void sparkle(QPainter& p, double x, double y, double s, double a) {
    fill(p,
         polygon({{x, y + s}, {x + 0.28 * s, y + 0.28 * s}, {x + s, y}, {x + 0.28 * s, y - 0.28 * s}, {x, y - s},
                  {x - 0.28 * s, y - 0.28 * s}, {x - s, y}, {x - 0.28 * s, y + 0.28 * s}}),
         white(a));
}

}  // namespace

void ActionMenuView::drawButtonDecor(ButtonDecor decor, QPointF c, double r, const QColor& k, QPainter& p) {
    const double cx = c.x(), cy = c.y();
    switch (decor) {
    case Decor::none:
        return;
    case Decor::circuit: {
        const QPointF a(cx - 0.52 * r, cy + 0.5 * r), b(cx + 0.52 * r, cy - 0.5 * r);
        fill(p, ellipseIn(a.x() - 1.6, a.y() - 1.6, 3.2, 3.2).united(ellipseIn(b.x() - 1.6, b.y() - 1.6, 3.2, 3.2)),
             withAlpha(k, 0.9));
        QPainterPath t;
        t.moveTo(a);
        t.lineTo(cx - 0.52 * r, cy - 0.15 * r);
        t.lineTo(b);
        stroke(p, t, withAlpha(k, 0.7), 1);
        return;
    }
    case Decor::facets: {
        QPainterPath t;
        for (double deg : {30.0, 150.0, 270.0}) {
            t.moveTo(c);
            t.lineTo(atAngle(c, 0.92 * r, deg));
        }
        stroke(p, t, withAlpha(k, 0.5), 0.8);
        return;
    }
    case Decor::star: {
        const QPointF m(cx + 0.48 * r, cy + 0.48 * r);
        const double a = 0.3 * r, b = 0.09 * r;
        fill(p, polygon({m + QPointF(0, a), m + QPointF(b, b), m + QPointF(a, 0), m + QPointF(b, -b), m + QPointF(0, -a),
                         m + QPointF(-b, -b), m + QPointF(-a, 0), m + QPointF(-b, b)}),
             white(0.92));
        return;
    }
    case Decor::rune: {
        const double s = 0.42 * r;
        const QPointF m(cx, cy - 0.5 * r);
        QPainterPath t = line({cx, m.y() - 0.35 * s}, {cx, m.y() + 0.35 * s});
        t.moveTo(m);
        t.lineTo(cx - 0.4 * s, m.y() + 0.45 * s);
        t.moveTo(m);
        t.lineTo(cx + 0.4 * s, m.y() + 0.45 * s);
        stroke(p, t, k, 1.6, Qt::RoundCap);
        return;
    }
    case Decor::ruled: {
        QPainterPath t = line({cx - 0.5 * r, cy - 0.42 * r}, {cx + 0.5 * r, cy - 0.42 * r});
        t.moveTo(cx - 0.5 * r, cy - 0.62 * r);
        t.lineTo(cx + 0.5 * r, cy - 0.62 * r);
        stroke(p, t, withAlpha(k, 0.45), 0.7);
        return;
    }
    case Decor::stitch: {
        QPainterPath t;
        t.addRoundedRect(QRectF(cx - 0.68 * r, cy - 0.68 * r, 1.36 * r, 1.36 * r), 0.272 * r, 0.272 * r);
        QPen pen(white(0.85), 1);
        // Qt's dash lengths are in pen widths; the width is 1 here, so they are points.
        pen.setDashPattern({2, 1.8});
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        p.drawPath(t);
        return;
    }
    case Decor::vein: {
        QPainterPath t = line({cx, cy + 0.8 * r}, {cx, cy - 0.8 * r});
        for (double y0 : {0.32, -0.06})
            for (double sgn : {-1.0, 1.0}) {
                t.moveTo(cx, cy + y0 * r);
                t.lineTo(cx + sgn * 0.42 * r, cy + (y0 + 0.22) * r);
            }
        stroke(p, t, withAlpha(k, 0.55), 1, Qt::RoundCap);
        return;
    }
    case Decor::burstRing: {
        QPainterPath t;
        t.addEllipse(c, 0.82 * r, 0.82 * r);
        stroke(p, t, white(0.95), 2.4);
        return;
    }
    case Decor::scales: {
        QPainterPath horns;
        horns.moveTo(cx - 0.49 * r, cy + 0.62 * r);
        horns.quadTo(cx - 0.54 * r, cy + 0.82 * r, cx - 0.42 * r, cy + r);
        horns.quadTo(cx - 0.38 * r, cy + 0.74 * r, cx - 0.31 * r, cy + 0.62 * r);
        horns.closeSubpath();
        horns.moveTo(cx + 0.31 * r, cy + 0.62 * r);
        horns.quadTo(cx + 0.54 * r, cy + 0.82 * r, cx + 0.42 * r, cy + r);
        horns.quadTo(cx + 0.38 * r, cy + 0.74 * r, cx + 0.49 * r, cy + 0.62 * r);
        horns.closeSubpath();
        fill(p, horns, decorRgb(0.95, 0.92, 0.78, 0.95));
        QPainterPath sc;
        for (int j = -2; j <= 2; ++j) {
            const QPointF m = atAngle(c, 0.8 * r, 270 + j * 34.2);
            sc.addEllipse(m, 0.09 * r, 0.065 * r);
        }
        fill(p, sc, decorRgb(0.34, 0.78, 0.62, 0.85));
        return;
    }
    case Decor::embers: {
        fill(p, ellipseIn(cx - 0.62 * r, cy - 0.92 * r, 1.24 * r, 0.46 * r), decorRgb(0.92, 0.47, 0.25, 0.55));
        const double f[4] = {0, 0.37, 0.74, 0.11};
        for (int i = 0; i < 4; ++i) {
            const QPointF m(cx + (i - 1.5) * 0.32 * r, cy - 0.55 * r + 1.1 * r * f[i]);
            const double d = i % 2 == 0 ? 0.07 * r : 0.1 * r;
            QPainterPath e;
            e.addEllipse(m, d / 2, d / 2);
            fill(p, e, i % 2 == 0 ? decorRgb(1, 0.85, 0.4, 0.9) : decorRgb(0.8, 0.31, 0.16, 0.9));
        }
        return;
    }
    case Decor::whiskers: {
        for (double s : {-1.0, 1.0}) {
            const QPainterPath outer = polygon({{cx + s * 0.59 * r, cy + 0.64 * r}, {cx + s * 0.42 * r, cy + 1.06 * r},
                                                {cx + s * 0.25 * r, cy + 0.64 * r}});
            fill(p, outer, decorRgb(0.95, 0.66, 0.32, 1));
            stroke(p, outer, k, 1.3);
            fill(p,
                 polygon({{cx + s * 0.5 * r, cy + 0.71 * r}, {cx + s * 0.42 * r, cy + 0.94 * r},
                          {cx + s * 0.34 * r, cy + 0.71 * r}}),
                 decorRgb(0.99, 0.78, 0.78, 0.9));
        }
        QPainterPath w;
        for (double s : {-1.0, 1.0}) {
            w.moveTo(cx + s * 0.46 * r, cy - 0.06 * r);
            w.lineTo(cx + s * 0.9 * r, cy - 0.06 * r);
            w.moveTo(cx + s * 0.46 * r, cy - 0.19 * r);
            w.lineTo(cx + s * 0.9 * r, cy - 0.21 * r);
            w.moveTo(cx + s * 0.46 * r, cy - 0.32 * r);
            w.lineTo(cx + s * 0.9 * r, cy - 0.36 * r);
        }
        stroke(p, w, withAlpha(k, 0.75), 1, Qt::RoundCap);
        return;
    }
    case Decor::visor: {
        const QPainterPath glass = ellipseIn(cx - 0.6 * r, cy - 0.02 * r, 1.2 * r, 0.76 * r);
        fill(p, glass, decorRgb(0.55, 0.72, 0.92, 0.42));
        stroke(p, glass, withAlpha(k, 0.9), 1.4);
        fill(p, ellipseIn(cx - 0.4 * r, cy + 0.28 * r, 0.26 * r, 0.34 * r), white(0.55));
        fill(p,
             polygon({{cx + 0.6 * r, cy + 0.72 * r}, {cx + 0.65 * r, cy + 0.61 * r}, {cx + 0.76 * r, cy + 0.56 * r},
                      {cx + 0.65 * r, cy + 0.51 * r}, {cx + 0.6 * r, cy + 0.4 * r}, {cx + 0.55 * r, cy + 0.51 * r},
                      {cx + 0.44 * r, cy + 0.56 * r}, {cx + 0.55 * r, cy + 0.61 * r}}),
             decorRgb(0.95, 0.55, 0.18, 0.95));
        return;
    }
    case Decor::mushroomCap: {
        QPainterPath cap;
        cap.moveTo(cx - 0.9 * r, cy + 0.04 * r);
        cap.quadTo(cx - 0.9 * r, cy + 0.9 * r, cx, cy + 0.9 * r);
        cap.quadTo(cx + 0.9 * r, cy + 0.9 * r, cx + 0.9 * r, cy + 0.04 * r);
        cap.closeSubpath();
        fill(p, cap, decorRgb(0.86, 0.22, 0.2, 1));
        QPainterPath spots = ellipseIn(cx - 0.5 * r, cy + 0.4 * r, 0.24 * r, 0.2 * r);
        spots.addEllipse(QRectF(cx + 0.18 * r, cy + 0.5 * r, 0.28 * r, 0.22 * r));
        spots.addEllipse(QRectF(cx - 0.06 * r, cy + 0.18 * r, 0.2 * r, 0.16 * r));
        fill(p, spots, decorRgb(1, 0.97, 0.92, 0.95));
        stroke(p, line({cx - 0.9 * r, cy + 0.04 * r}, {cx + 0.9 * r, cy + 0.04 * r}), withAlpha(k, 0.8), 1.2);
        QPainterPath gills;
        for (double x : {-0.18, 0.0, 0.18}) {
            gills.moveTo(cx + x * r, cy - 0.9 * r);
            gills.lineTo(cx + x * r, cy - 0.62 * r);
        }
        stroke(p, gills, grey(0.15, 0.35), 1.4, Qt::RoundCap);
        return;
    }
    case Decor::ki: {
        QPainterPath ring;
        ring.addEllipse(c, 0.86 * r, 0.86 * r);
        stroke(p, ring, decorRgb(1, 0.82, 0.3, 0.8), 1.6);
        QPainterPath tongues;
        for (double x0 : {cx - 0.64 * r, cx - 0.14 * r, cx + 0.36 * r}) {
            tongues.moveTo(x0, cy + 0.72 * r);
            tongues.quadTo(x0 + 0.04 * r, cy + r, x0 + 0.14 * r, cy + 1.14 * r);
            tongues.quadTo(x0 + 0.24 * r, cy + r, x0 + 0.28 * r, cy + 0.72 * r);
            tongues.closeSubpath();
        }
        fill(p, tongues, decorRgb(1, 0.82, 0.3, 0.9));
        return;
    }
    case Decor::lightning: {
        QPainterPath cheeks = ellipseIn(cx - 0.78 * r, cy - 0.44 * r, 0.32 * r, 0.26 * r);
        cheeks.addEllipse(QRectF(cx + 0.46 * r, cy - 0.44 * r, 0.32 * r, 0.26 * r));
        fill(p, cheeks, decorRgb(0.95, 0.25, 0.25, 0.92));
        const QPainterPath bolt =
            polygon({{cx + 0.584 * r, cy + 0.81 * r}, {cx + 0.374 * r, cy + 0.6 * r}, {cx + 0.5084 * r, cy + 0.6 * r},
                     {cx + 0.395 * r, cy + 0.39 * r}, {cx + 0.647 * r, cy + 0.621 * r}, {cx + 0.5126 * r, cy + 0.621 * r}});
        fill(p, bolt, decorRgb(1, 0.9, 0.2, 1));
        stroke(p, bolt, decorRgb(0.45, 0.28, 0.05, 1), 0.8);
        return;
    }
    case Decor::paw: {
        QPainterPath paw = ellipseIn(cx - 0.24 * r, cy - 0.44 * r, 0.48 * r, 0.38 * r);
        for (QPointF o : {QPointF(cx - 0.39 * r, cy - 0.04 * r), QPointF(cx - 0.09 * r, cy + 0.02 * r),
                          QPointF(cx + 0.21 * r, cy - 0.04 * r)})
            paw.addEllipse(QRectF(o.x(), o.y(), 0.18 * r, 0.2 * r));
        fill(p, paw, withAlpha(k, 0.85));
        return;
    }
    case Decor::web: {
        const QPointF o(cx - 0.66 * r, cy + 0.66 * r);
        const double len = 1.05 * r;
        const double angles[3] = {-9, -45, -81};
        QPainterPath spokes;
        for (double a : angles) {
            spokes.moveTo(o);
            spokes.lineTo(atAngle(o, len, a));
        }
        stroke(p, spokes, white(0.85), 0.8);
        QPainterPath threads;
        for (double f : {0.42, 0.74}) {
            const QPointF p0 = atAngle(o, len * f, angles[0]);
            const QPointF p1 = atAngle(o, len * f, angles[1]);
            const QPointF p2 = atAngle(o, len * f, angles[2]);
            const QPointF shift(-0.05 * r, -0.05 * r);
            threads.moveTo(p0);
            threads.quadTo((p0 + p1) / 2 + shift, p1);
            threads.quadTo((p1 + p2) / 2 + shift, p2);
        }
        stroke(p, threads, white(0.85), 0.8);
        return;
    }
    case Decor::scope: {
        QPainterPath ring;
        ring.addEllipse(c, 0.82 * r, 0.82 * r);
        stroke(p, ring, withAlpha(k, 0.9), 1.4, Qt::RoundCap);
        QPainterPath axes, diagonals;
        for (double a : {0.0, 90.0, 180.0, 270.0}) {
            axes.moveTo(atAngle(c, 0.82 * r, a));
            axes.lineTo(atAngle(c, 0.52 * r, a));
            axes.moveTo(atAngle(c, 0.82 * r, a));
            axes.lineTo(atAngle(c, 0.98 * r, a));
        }
        stroke(p, axes, withAlpha(k, 0.9), 1.6, Qt::RoundCap);
        for (double a : {45.0, 135.0, 225.0, 315.0}) {
            diagonals.moveTo(atAngle(c, 0.82 * r, a));
            diagonals.lineTo(atAngle(c, 0.68 * r, a));
        }
        stroke(p, diagonals, withAlpha(k, 0.9), 1, Qt::RoundCap);
        return;
    }
    case Decor::boxingLaces: {
        QPainterPath t = line({cx, cy - 0.05 * r}, {cx, cy - 0.62 * r});
        for (double top : {0.05, 0.24, 0.43}) {
            const double y0 = cy - top * r, y1 = cy - (top + 0.19) * r;
            t.moveTo(cx - 0.16 * r, y0);
            t.lineTo(cx + 0.16 * r, y1);
            t.moveTo(cx + 0.16 * r, y0);
            t.lineTo(cx - 0.16 * r, y1);
        }
        stroke(p, t, grey(0.98, 0.92), 1.4, Qt::RoundCap);
        return;
    }
    case Decor::led: {
        QPainterPath t;
        t.moveTo(cx - 0.6 * r, cy - 0.5 * r);
        t.lineTo(cx - 0.2 * r, cy - 0.5 * r);
        t.lineTo(cx - 0.2 * r, cy - 0.15 * r);
        t.moveTo(cx + 0.6 * r, cy + 0.5 * r);
        t.lineTo(cx + 0.2 * r, cy + 0.5 * r);
        stroke(p, t, withAlpha(k, 0.55), 1);
        fill(p, ellipseIn(cx - 0.6 * r - 2, cy - 0.5 * r - 2, 4, 4), decorRgb(0.3, 1, 0.5, 1));
        fill(p, ellipseIn(cx + 0.6 * r - 2, cy + 0.5 * r - 2, 4, 4), k);
        fill(p, ellipseIn(cx + 0.55 * r - 2, cy - 0.55 * r - 2, 4, 4), decorRgb(1, 0.5, 0.4, 1));
        return;
    }
    case Decor::sparkleMagic:
        sparkle(p, cx + 0.52 * r, cy + 0.52 * r, 0.3 * r, 0.95);
        sparkle(p, cx - 0.55 * r, cy + 0.28 * r, 0.2 * r, 0.8);
        sparkle(p, cx - 0.3 * r, cy - 0.55 * r, 0.16 * r, 0.7);
        sparkle(p, cx + 0.42 * r, cy - 0.44 * r, 0.13 * r, 0.6);
        return;
    }
}
