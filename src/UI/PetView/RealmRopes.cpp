// The realms' swing ropes. Every look is drawn in the anchor–grip frame: u runs down the rope,
// n across it, and the phase keys all motion to a one-second period.

#include "UI/PetView/RealmRopes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainterPath>
#include <QPen>

#include "UI/PetView/StrokeGlow.h"

namespace {

constexpr double rrPi = std::numbers::pi;
constexpr double rrTau = 2 * std::numbers::pi;

struct RealmRopeFrame {
    QPointF a, g, d, u, n;
    double len = 1;
    QPointF at(double t) const { return a + t * d; }
};

RealmRopeFrame realmRopeFrame(Point anchor, Point grip) {
    RealmRopeFrame f;
    f.a = QPointF(anchor.x, anchor.y);
    f.g = QPointF(grip.x, grip.y);
    f.d = f.g - f.a;
    f.len = std::max(std::hypot(f.d.x(), f.d.y()), 1.0);
    f.u = f.d / f.len;
    f.n = QPointF(-f.u.y(), f.u.x());
    return f;
}

double rrFrac(double x) { return x - std::trunc(x); }
QColor rrRgb(double r, double g, double b, double a = 1) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }
QColor rrWhite(double level, double a = 1) { return rrRgb(level, level, level, a); }

QPen rrPen(const QColor& c, double width, Qt::PenCapStyle cap = Qt::RoundCap) {
    return QPen(c, width, Qt::SolidLine, cap, Qt::RoundJoin);
}
void rrLine(QPainter& p, const QPointF& a, const QPointF& b, const QPen& pen) {
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawLine(a, b);
}
void rrDisc(QPainter& p, const QPointF& c, double r, const QColor& fill) {
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(c, r, r);
}
void rrFillPath(QPainter& p, const QPainterPath& path, const QColor& fill) {
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
}
void rrStrokePath(QPainter& p, const QPainterPath& path, const QPen& pen) { p.strokePath(path, pen); }
QPainterPath rrPolygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& q : points) {
        if (first) path.moveTo(q);
        else path.lineTo(q);
        first = false;
    }
    path.closeSubpath();
    return path;
}
// The glow under a stroke: a blurred copy of it in the glow's colour. A cable is straight, so its
// glow is blitted from a cache however it swings; a bent line is blurred small each frame.
void rrGlow(QPainter& p, const QPainterPath& path, QColor glow, double width, double blur) {
    StrokeGlow::path(p, path, width, blur, glow);
}
void rrGlowLine(QPainter& p, const QPointF& a, const QPointF& b, QColor glow, double width, double blur) {
    StrokeGlow::segment(p, a, b, width, blur, glow);
}

void drawBio(QPainter& p, const RealmRopeFrame& f, double ph) {
    rrLine(p, f.a, f.g, rrPen(rrRgb(0.18, 0.55, 0.20), 2.2));
    rrLine(p, f.a, f.g, rrPen(rrRgb(0.55, 0.85, 0.40, 0.6), 0.7));
    for (int i = 0; i < 5; ++i) {
        const double s = std::sin(rrTau * ph + i), t = (i + 1) / 6.0, side = i % 2 == 0 ? 1 : -1;
        const QPointF c = f.at(t) + side * (5 + 1.5 * s) * f.n;
        p.save();
        p.translate(c);
        p.rotate((0.15 * s + 0.7 * i) * 180 / rrPi);
        QPainterPath leaf(QPointF(0, 0));
        leaf.quadTo(QPointF(3.5, 3), QPointF(0, 6));
        leaf.quadTo(QPointF(-3.5, 3), QPointF(0, 0));
        rrFillPath(p, leaf, rrRgb(0.30, 0.70, 0.25, 0.95));
        p.restore();
    }
    for (const double a : {rrPi / 2 - 0.6, rrPi / 2, rrPi / 2 + 0.6})
        rrLine(p, f.a, f.a + 5 * QPointF(std::cos(a), std::sin(a)), rrPen(rrRgb(0.30, 0.20, 0.10), 1.8));
    rrDisc(p, f.a, 3, rrRgb(0.25, 0.50, 0.20));
}

void drawCyber(QPainter& p, const RealmRopeFrame& f, double ph) {
    const QColor cyan = rrRgb(0, 1, 1);
    rrGlowLine(p, f.a, f.g, cyan, 2.4, 6);
    rrLine(p, f.a, f.g, rrPen(cyan, 2.4));
    rrLine(p, f.a, f.g, rrPen(rrWhite(1, 0.85), 0.9));
    for (int k = 0; k < 3; ++k) rrDisc(p, f.at(rrFrac(ph + k / 3.0)), 1.8, rrWhite(1, 0.95));
    QPainterPath hex;
    for (int i = 0; i < 6; ++i) {
        const double a = (30 + 60 * i) * rrPi / 180;
        const QPointF q = f.a + 5 * QPointF(std::cos(a), std::sin(a));
        if (i == 0) hex.moveTo(q);
        else hex.lineTo(q);
    }
    hex.closeSubpath();
    rrFillPath(p, hex, rrRgb(0.02, 0.06, 0.12));
    rrStrokePath(p, hex, rrPen(cyan, 1.5));
}

void drawFluid(QPainter& p, const RealmRopeFrame& f, double ph) {
    rrLine(p, f.a, f.g, rrPen(rrRgb(0.45, 0.80, 1.00, 0.45), 4));
    rrLine(p, f.a, f.g, rrPen(rrRgb(0.20, 0.55, 0.95, 0.85), 2));
    rrLine(p, f.a, f.g, rrPen(rrWhite(1, 0.7), 0.6));
    for (const double k : {0.0, 0.25, 0.5, 0.75})
        rrDisc(p, f.at(rrFrac(ph + k)), (k == 0.25 || k == 0.75) ? 2.4 : 1.4, rrWhite(1, 0.8));
    p.save();
    p.translate(f.a);
    // The round-bottomed drop: the arc runs under the anchor and holds the highlight.
    QPainterPath drop(QPointF(0, 7));
    drop.cubicTo(QPointF(-3, 5), QPointF(-4, 1), QPointF(-4, 0));
    drop.arcTo(QRectF(-4, -4, 8, 8), 180, 180);
    drop.cubicTo(QPointF(4, 1), QPointF(3, 5), QPointF(0, 7));
    drop.closeSubpath();
    rrFillPath(p, drop, rrRgb(0.25, 0.60, 1.00, 0.9));
    p.setPen(Qt::NoPen);
    p.setBrush(rrWhite(1, 0.7));
    p.drawEllipse(QRectF(-2, -1, 1.8, 2.4));
    p.restore();
}

void drawCrystal(QPainter& p, const RealmRopeFrame& f, double ph) {
    rrLine(p, f.a, f.g, rrPen(rrRgb(0.80, 0.90, 1.00, 0.45), 0.8));
    for (int i = 0; i < 6; ++i) {
        const QPointF c = f.at((i + 0.5) / 6), a = 0.4 * (f.len / 6) * f.u, b = 2.8 * f.n;
        const double q = 0.6 + 0.4 * std::sin(rrTau * ph + 1.3 * i);
        const QPainterPath diamond = rrPolygon({c - a, c + b, c + a, c - b});
        rrFillPath(p, diamond, rrRgb(0.70, 0.85, 1.00, 0.55 + 0.35 * q));
        rrStrokePath(p, diamond, rrPen(rrWhite(1, 0.85), 0.7));
    }
    p.save();
    p.translate(f.a);
    const QPainterPath gem = rrPolygon({{0, 6}, {5, 0}, {0, -6}, {-5, 0}});
    rrFillPath(p, gem, rrRgb(0.85, 0.95, 1.00, 0.95));
    rrStrokePath(p, gem, rrPen(rrWhite(1), 1.2));
    rrLine(p, {-5, 0}, {5, 0}, rrPen(rrWhite(1, 0.6), 0.6));
    rrLine(p, {0, 6}, {0, -6}, rrPen(rrWhite(1, 0.6), 0.6));
    p.restore();
}

void drawStellar(QPainter& p, const RealmRopeFrame& f, double ph) {
    rrGlowLine(p, f.a, f.g, rrRgb(0.65, 0.35, 1.00, 0.9), 2.4, 7);
    rrLine(p, f.a, f.g, rrPen(rrRgb(0.55, 0.30, 0.95, 0.85), 2.4));
    rrLine(p, f.a, f.g, rrPen(rrWhite(1, 0.9), 0.7));
    for (int k = 0; k < 5; ++k) {
        const QPointF c = f.at(rrFrac(ph + 0.2 * k)) + 2 * std::sin(3 * rrTau * ph + k) * f.n;
        const double alpha = 0.7 + 0.3 * std::sin(2 * rrTau * ph + 2 * k);
        rrDisc(p, c, 1.2 + 0.6 * alpha, rrWhite(1, alpha));
    }
    p.setPen(rrPen(rrRgb(0.75, 0.40, 1.00, 0.8), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(f.a, 7, 7);
    rrDisc(p, f.a, 5, rrWhite(0));
    rrDisc(p, f.a + 7 * QPointF(std::cos(rrTau * ph), std::sin(rrTau * ph)), 1.4, rrWhite(1, 0.9));
}

void drawAncient(QPainter& p, const RealmRopeFrame& f, double ph) {
    for (int i = 0; i < 7; ++i) {
        const QPointF c = f.at((i + 0.5) / 7), a = 0.42 * (f.len / 7) * f.u, b = 2.2 * f.n;
        const QPainterPath stone = rrPolygon({c - a + b, c + a + b, c + a - b, c - a - b});
        rrFillPath(p, stone, rrWhite(i % 2 == 0 ? 0.62 : 0.52));
        rrStrokePath(p, stone, rrPen(rrWhite(0.30), 0.9));
    }
    rrLine(p, f.a, f.g, rrPen(rrRgb(1.00, 0.85, 0.35, 0.4 + 0.4 * (0.5 + 0.5 * std::sin(rrTau * ph))), 0.6));
    p.save();
    p.translate(f.a);
    const QPen gold = rrPen(rrRgb(1.00, 0.82, 0.30), 1.6);
    rrLine(p, {0, 3}, {0, -6}, gold);
    rrLine(p, {-3.5, 0}, {3.5, 0}, gold);
    p.drawEllipse(QRectF(-2.5, 3, 5, 5));
    p.restore();
}

void drawPop(QPainter& p, const RealmRopeFrame& f, double ph) {
    rrLine(p, f.a, f.g, rrPen(rrWhite(0), 4));
    static const QColor palette[6] = {rrRgb(1.00, 0.20, 0.30), rrRgb(1.00, 0.55, 0.10), rrRgb(1.00, 0.90, 0.20),
                                      rrRgb(0.25, 0.85, 0.30), rrRgb(0.20, 0.50, 1.00), rrRgb(0.75, 0.30, 0.95)};
    for (int i = 0; i < 6; ++i) {
        const double a = rrFrac(ph + i / 6.0), b = rrFrac(ph + (i + 1) / 6.0);
        const QPen band = rrPen(palette[i], 2.4);
        if (a < b) {
            rrLine(p, f.at(a), f.at(b), band);
        } else {
            rrLine(p, f.at(a), f.g, band);
            rrLine(p, f.a, f.at(b), band);
        }
    }
    p.save();
    p.translate(f.a);
    QPainterPath star;
    for (int j = 0; j < 10; ++j) {
        const double th = (-90 + 36 * j) * rrPi / 180, r = j % 2 == 0 ? 7 : 3;
        const QPointF q(r * std::cos(th), r * std::sin(th));
        if (j == 0) star.moveTo(q);
        else star.lineTo(q);
    }
    star.closeSubpath();
    rrFillPath(p, star, rrRgb(1.00, 0.85, 0.20));
    rrStrokePath(p, star, rrPen(rrWhite(0), 1.8));
    p.restore();
}

void drawSteam(QPainter& p, const RealmRopeFrame& f, double ph) {
    const double theta = std::atan2(f.u.y(), f.u.x());
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(f.at((i + 0.5) / 8));
        p.rotate((theta + (i % 2 == 1 ? rrPi / 2 : 0)) * 180 / rrPi);
        p.setPen(rrPen(rrWhite(0.15), 0.9));
        p.setBrush(rrWhite(0.35));
        p.drawEllipse(QRectF(-3, -1.7, 6, 3.4));
        p.setPen(rrPen(rrWhite(0.75, 0.7), 0.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(-2, -1.1, 4, 1.9));
        p.restore();
    }
    p.save();
    p.translate(f.a);
    p.rotate(360 * ph);
    QPainterPath gear;
    for (int j = 0; j < 16; ++j) {
        const double r = j % 2 == 0 ? 7 : 4.5, a = j * rrPi / 8;
        const QPointF q(r * std::cos(a), r * std::sin(a));
        if (j == 0) gear.moveTo(q);
        else gear.lineTo(q);
    }
    gear.closeSubpath();
    rrFillPath(p, gear, rrRgb(0.55, 0.40, 0.20));
    rrStrokePath(p, gear, rrPen(rrRgb(0.30, 0.20, 0.10), 1));
    rrDisc(p, {0, 0}, 1.8, rrWhite(0.12));
    p.restore();
}

void drawShadow(QPainter& p, const RealmRopeFrame& f, double ph) {
    QPainterPath tendril(f.a);
    for (int k = 1; k <= 14; ++k) tendril.lineTo(f.at(k / 14.0) + 2 * std::sin(rrTau * ph + 0.5 * k) * f.n);
    rrGlow(p, tendril, rrRgb(0.30, 1.00, 0.45), 2, 8);
    rrStrokePath(p, tendril, rrPen(rrRgb(0.40, 1.00, 0.55, 0.55), 2));
    for (int j = 0; j < 7; ++j) {
        const QPointF c = f.at((2 * j + 1) / 14.0) + 2 * std::sin(rrTau * ph + 0.7 * j) * f.n;
        const double alpha = std::clamp(0.5 + 0.4 * std::sin(3 * rrPi * ph + j), 0.0, 1.0);
        p.setPen(rrPen(rrRgb(0.55, 1.00, 0.65, alpha), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 2, 2);
    }
    p.save();
    p.translate(f.a);
    p.setPen(Qt::NoPen);
    p.setBrush(rrWhite(0.92, 0.95));
    p.drawEllipse(QRectF(-5, -3, 10, 9));
    p.drawRect(QRectF(-3, -6, 6, 3.5));
    p.setBrush(rrWhite(0));
    p.drawEllipse(QRectF(-3.2, 0, 2.4, 2.4));
    p.drawEllipse(QRectF(0.8, 0, 2.4, 2.4));
    p.drawPath(rrPolygon({{0, -1.5}, {-0.8, -3}, {0.8, -3}}));
    p.restore();
}

void drawAcademic(QPainter& p, const RealmRopeFrame& f, double ph) {
    rrLine(p, f.a, f.g, rrPen(rrWhite(0.3, 0.6), 0.6));
    const double theta = std::atan2(f.u.y(), f.u.x()) + rrPi / 2;
    for (int i = 0; i < 9; ++i) {
        const double tilt = i % 2 == 0 ? 0.2 : -0.2;
        p.save();
        p.translate(f.at((i + 0.5) / 9));
        p.rotate((theta + tilt + 0.25 * std::sin(rrTau * ph + 1.7 * i)) * 180 / rrPi);
        p.setPen(rrPen(rrRgb(0.55, 0.45, 0.25, 0.9), 0.5, Qt::FlatCap));
        p.setBrush(rrRgb(0.97, 0.93, 0.82, 0.95));
        p.drawRect(QRectF(-2.6, -2, 5.2, 4));
        for (const double y : {-1.0, 0.0, 1.0}) rrLine(p, {-2, y}, {2, y}, rrPen(rrWhite(0.35, 0.7), 0.35));
        p.restore();
    }
    p.save();
    p.translate(f.a);
    p.setPen(rrPen(rrRgb(0.25, 0.06, 0.10), 0.9, Qt::FlatCap));
    p.setBrush(rrRgb(0.55, 0.12, 0.18));
    p.drawRect(QRectF(-6, -4.5, 12, 9));
    rrLine(p, {0, -4.5}, {0, 4.5}, rrPen(rrRgb(0.30, 0.08, 0.12), 1.2));
    p.setPen(rrPen(rrRgb(1.00, 0.85, 0.30), 0.6, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(-4.5, -3, 4, 6));
    p.drawRect(QRectF(0.5, -3, 4, 6));
    p.restore();
}

// The upright oval of a chain link, sized by the body radius.
QRectF rrOval(const QPointF& c, double R) { return {c.x() - 0.1 * R, c.y() - 0.14 * R, 0.2 * R, 0.28 * R}; }
int rrLinkCount(const RealmRopeFrame& f, double R) {
    return std::max(3, int(std::lround(f.len / (0.36 * R))));
}

void drawDrago(QPainter& p, const RealmRopeFrame& f, double R) {
    const int n = rrLinkCount(f, R);
    const QPen link = rrPen(rrRgb(0.42, 0.16, 0.12), std::max(0.08 * R, 1.5), Qt::FlatCap);
    for (int i = 0; i < n; ++i) {
        const QPointF c = f.at(double(i) / n);
        p.setPen(link);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(rrOval(c, R));
        if (i % 2 != 0) continue;
        for (const double s : {-1.0, 1.0})
            rrFillPath(p, rrPolygon({c, c + s * 0.18 * R * f.n, c + s * 0.1 * R * f.n + 0.1 * R * f.u}),
                       rrRgb(0.70, 0.70, 0.74));
    }
    rrDisc(p, f.a, 0.14 * R, rrRgb(0.55, 0.18, 0.12));
}

void drawBrace(QPainter& p, const RealmRopeFrame& f, double ph, double R) {
    const int n = rrLinkCount(f, R);
    QPainterPath links;
    for (int i = 0; i < n; ++i)
        links.addEllipse(rrOval(f.at(double(i) / n) + QPointF(0, 0.04 * R * std::sin(rrTau * ph + i)), R));
    const double width = std::max(0.08 * R, 1.5);
    rrGlow(p, links, rrRgb(1.00, 0.50, 0.10, 0.9), width, 10);
    rrStrokePath(p, links, rrPen(rrRgb(1.00, 0.55, 0.15, 0.95), width, Qt::FlatCap));
    rrDisc(p, f.a, 0.12 * R, rrRgb(1.00, 0.80, 0.30));
}

void drawGatto(QPainter& p, const RealmRopeFrame& f, double R, double stateTimer) {
    rrLine(p, f.a, f.g, rrPen(rrRgb(0.85, 0.30, 0.45, 0.95), std::max(0.05 * R, 1.0)));
    p.save();
    p.translate(f.a);
    p.rotate(2 * stateTimer * 180 / rrPi);
    rrDisc(p, {0, 0}, 0.26 * R, rrRgb(0.85, 0.30, 0.45));
    for (const double extra : {0.0, 0.8, 1.6, 2.4}) {
        p.save();
        p.rotate(extra * 180 / rrPi);
        p.setPen(rrPen(rrRgb(0.70, 0.20, 0.35), 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(-0.26 * R, -0.13 * R, 0.52 * R, 0.26 * R));
        p.restore();
    }
    p.restore();
}

void drawAstro(QPainter& p, const RealmRopeFrame& f, double ph, double R) {
    const double width = std::max(0.08 * R, 1.5);
    rrGlowLine(p, f.a, f.g, rrRgb(0.40, 0.90, 1.00, 0.9), width, 8);
    rrLine(p, f.a, f.g, rrPen(rrRgb(0.50, 0.95, 1.00, 0.95), width));
    rrLine(p, f.a, f.g, rrPen(rrWhite(1, 0.9), std::max(0.03 * R, 0.6)));
    for (int k = 0; k < 3; ++k) rrDisc(p, f.at(rrFrac(ph + k / 3.0)), 0.05 * R, rrWhite(1, 0.95));
    rrDisc(p, f.a, 0.14 * R, rrRgb(0.20, 0.50, 0.70));
}

void drawFunghi(QPainter& p, const RealmRopeFrame& f, double R) {
    rrLine(p, f.a, f.g, rrPen(rrRgb(0.20, 0.55, 0.22), std::max(0.09 * R, 1.5)));
    rrLine(p, f.a, f.g, rrPen(rrRgb(0.55, 0.85, 0.40, 0.7), std::max(0.03 * R, 0.6)));
    const double ts[4] = {0.2, 0.4, 0.6, 0.8}, sides[4] = {-1, 1, -1, 1};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        const QPointF c = f.at(ts[i]) + sides[i] * 0.16 * R * f.n;
        p.setBrush(rrRgb(0.85, 0.25, 0.25));
        p.drawEllipse(QRectF(c.x() - 0.13 * R, c.y() - 0.06 * R, 0.26 * R, 0.15 * R));
        p.setBrush(rrRgb(1.00, 0.95, 0.90));
        p.drawEllipse(QRectF(c.x() - 0.08 * R, c.y(), 0.16 * R, 0.07 * R));
    }
}

}  // namespace

namespace RealmRopes {

bool hasLook(int k) { return (k >= 0 && k <= 9) || (k >= 12 && k <= 16); }

void draw(QPainter& p, int k, Point anchor, Point grip, double phase, double radius, double stateTimer) {
    if (!hasLook(k)) return;
    const RealmRopeFrame f = realmRopeFrame(anchor, grip);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    switch (k) {
    case 0: drawBio(p, f, phase); break;
    case 1: drawCyber(p, f, phase); break;
    case 2: drawFluid(p, f, phase); break;
    case 3: drawCrystal(p, f, phase); break;
    case 4: drawStellar(p, f, phase); break;
    case 5: drawAncient(p, f, phase); break;
    case 6: drawPop(p, f, phase); break;
    case 7: drawSteam(p, f, phase); break;
    case 8: drawShadow(p, f, phase); break;
    case 9: drawAcademic(p, f, phase); break;
    case 12: drawDrago(p, f, radius); break;
    case 13: drawBrace(p, f, phase, radius); break;
    case 14: drawGatto(p, f, radius, stateTimer); break;
    case 15: drawAstro(p, f, phase, radius); break;
    case 16: drawFunghi(p, f, radius); break;
    default: break;
    }
    p.restore();
}

}  // namespace RealmRopes
