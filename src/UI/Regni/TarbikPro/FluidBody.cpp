// Realm 2: a drop of living water with drifting blobs, and its water props.

#include <cmath>
#include <numbers>

#include <QLinearGradient>

#include "Core/Pet/Pet.h"
#include "UI/Regni/TarbikPro/RealmBodies.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

using namespace RealmPaint;

namespace {

constexpr double kFluidPi = std::numbers::pi;

double fluidFrac(double v) {
    return v - std::floor(v);
}

QRectF circleAt(double a, double b, double rho) {
    return {a - rho, b - rho, 2 * rho, 2 * rho};
}

QBrush fluidGradient(double y0, double y1, std::initializer_list<std::pair<double, QColor>> stops) {
    QLinearGradient g(QPointF(0, y0), QPointF(0, y1));
    for (const auto& [at, c] : stops) g.setColorAt(at, c);
    return QBrush(g);
}

void fillWith(QPainter& p, const QPainterPath& path, const QBrush& brush) {
    p.fillPath(path, brush);
}

QPainterPath ellipsePath(const QRectF& r) {
    QPainterPath path;
    path.addEllipse(r);
    return path;
}

void fluidHalo(QPainter& p, const QRectF& r, double G, const QColor& c) {
    for (const auto& [s, alpha] : {std::pair{1.4, 0.07}, std::pair{0.9, 0.16}, std::pair{0.45, 0.32}})
        fillEllipse(p, r.adjusted(-G * s, -G * s, G * s, G * s), scaledAlpha(c, alpha));
}

void fluidWave(QPainter& p, const Frame& f) {
    const double r = f.r, x = f.x, y = f.y, t = f.t;
    const double W = 3 * r, H = 0.55 * r, b = y - 0.3025 * r;
    QPainterPath water(QPointF(x - 1.5 * r, b));
    QPainterPath crest;
    for (double s = 0; s <= W + 1e-9; s += 4) {
        const QPointF c(x - 1.5 * r + s, y + 4 * std::sin(0.3 * f.phi + 6 * t + 1.4 * s / r));
        water.lineTo(c);
        if (s == 0)
            crest.moveTo(c);
        else
            crest.lineTo(c);
    }
    water.lineTo(QPointF(x + 1.5 * r, b));
    water.closeSubpath();
    fillWith(p, water,
             fluidGradient(b + H, b, {{0, rgba(0.3, 0.55, 0.95, 0.85)}, {1, rgba(0.2, 0.4, 0.85, 0.55)}}));
    strokePath(p, crest, rgba(1, 1, 1, 0.75), 1.6, Qt::RoundCap);
    for (int j = 0; j < 4; ++j) {
        const double q = fluidFrac(3 * t + 0.5 * j);
        fillEllipse(p,
                    circleAt(x + f.face * (0.45 * r + 1.05 * r * q),
                             y + 0.0275 * r + 0.25 * r * std::sin(kFluidPi * q), 3 - 1.5 * q),
                    rgba(1, 1, 1, 0.7));
    }
}

void fluidWaterBalls(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, x = f.x, u = f.flip;
    const double l = (std::sin(f.phi) + 1) / 2, h = cy + u * r * (0.85 + 0.75 * l), b = 0.32 * r;
    for (const double s : {-1.0, 1.0}) {
        const double hx = x + s * 0.95 * r;
        strokeLine(p, {x + s * 0.35 * r, cy + 0.15 * r * u}, {hx, h}, rgba(0.45, 0.7, 1, 0.85), 3.2,
                   Qt::RoundCap);
        fillEllipse(p, circleAt(hx, h, 1.4 * b), rgba(0, 1, 1, 0.25));
        fillEllipse(p, circleAt(hx, h, b), rgba(0.45, 0.7, 1, 0.85));
        fillEllipse(p,
                    circleAt(hx + 0.4 * b * std::cos(2 * f.phi), h + 0.4 * b * std::sin(2 * f.phi), 0.25 * b),
                    rgba(1, 1, 1, 0.75));
        strokeEllipse(p, circleAt(hx, h, b), rgba(1, 1, 1, 0.5), 1.2);
    }
}

void fluidYogaDroplets(QPainter& p, const Frame& f, double cy) {
    const QColor colors[4] = {rgba(0, 1, 1, 0.85), rgba(0.55, 0.75, 1, 0.85), rgba(0.7, 0.55, 0.95, 0.85),
                              rgba(1, 1, 1, 0.85)};
    for (int i = 0; i < 4; ++i) {
        const double th = 0.5 * f.phi + i * kFluidPi / 2;
        p.save();
        p.translate(f.x + 1.6 * f.r * std::cos(th), cy + 0.88 * f.r * std::sin(th));
        rotateRad(p, th);
        fillEllipse(p, QRectF(-0.14 * f.r, -0.1 * f.r, 0.28 * f.r, 0.22 * f.r), colors[i]);
        fillEllipse(p, QRectF(-0.04 * f.r, 0, 0.06 * f.r, 0.06 * f.r), rgba(1, 1, 1, 0.85));
        p.restore();
    }
}

void fluidShellCup(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, x = f.x, u = f.flip, face = f.face, t = f.t;
    const double hx = x + 0.95 * r * face, hy = cy - 0.1 * r * u;
    const double w3 = std::sin(3 * t), a2 = std::abs(std::sin(2 * t));
    for (const double s : {-1.0, 1.0}) {
        const QPointF start(x + 0.4 * r * face, cy + s * 0.25 * r * u);
        const QPointF end(hx - 0.2 * r * face, hy - 0.05 * r * u + 0.06 * r * w3);
        const double mx = (start.x() + hx) / 2, my = (start.y() + hy) / 2;
        const double dx = 0.06 * r * w3, dy = 0.08 * r * u + 0.05 * r * std::sin(3 * t + s);
        QPainterPath arm(start);
        arm.cubicTo(QPointF(mx + dx, my + dy), QPointF(mx + 1.8 * dx, my + dy + 0.05 * r * u), end);
        strokePath(p, arm, rgba(0.45, 0.7, 1, 0.8), 3, Qt::RoundCap);
    }
    const QRectF orb(hx - 0.5 * r, hy - 0.35 * r, r, 0.7 * r);
    fluidHalo(p, orb, 18 + 6 * a2, rgba(0, 1, 1, 0.55 + 0.25 * a2));
    fillEllipse(p, orb, rgba(0, 1, 1, 0.3 + 0.2 * a2));
    p.save();
    p.translate(hx, hy);
    rotateRad(p, -0.25 * face);
    fluidHalo(p, QRectF(-0.35 * r, -0.18 * r - 1, 0.7 * r, 0.36 * r), 4, rgba(0, 1, 1, 0.7));
    fillEllipse(p, QRectF(-0.35 * r, -0.18 * r, 0.7 * r, 0.36 * r), rgba(0.95, 0.92, 0.85, 1));
    fillEllipse(p, QRectF(-0.22 * r, -0.1 * r, 0.44 * r, 0.22 * r), rgba(0.7, 0.92, 1, 0.85));
    p.save();
    rotateRad(p, 4 * t);
    strokeEllipse(p, QRectF(-0.16 * r, -0.06 * r, 0.32 * r, 0.12 * r), rgba(1, 1, 1, 0.85), 1.4);
    fillEllipse(p, circleAt(0.14 * r, 0, 0.035 * r), rgba(1, 1, 1, 0.95));
    p.restore();
    p.save();
    rotateRad(p, -2.8 * t);
    strokeEllipse(p, QRectF(-0.1 * r, -0.04 * r, 0.2 * r, 0.08 * r), rgba(0, 1, 1, 0.65), 1);
    p.restore();
    for (const double th : {-0.35, 0.0, 0.35})
        strokeLine(p, {0, 0}, {0.32 * r * std::cos(th), 0.16 * r * std::sin(th)}, rgba(0.85, 0.8, 0.7, 1), 1);
    p.restore();
    for (int i = 0; i < 3; ++i) {
        const double pp = fluidFrac(1.5 * t + 0.55 * i), e = 2.5 - pp;
        const double dx = x + 0.3 * r * face + 0.65 * r * face * pp + 1.5 * std::sin(4 * t + i);
        const double dy = hy - 0.08 * r * u * std::sin(kFluidPi * pp);
        const double alpha = 0.85 - 0.45 * pp;
        fillEllipse(p, QRectF(dx - e, dy - 1.1 * e, 2 * e, 2.2 * e), rgba(0.45, 0.8, 1, alpha));
        fillEllipse(p, QRectF(dx - 0.3 * e, dy - 0.2 * e, 0.5 * e, 0.5 * e), rgba(1, 1, 1, 0.8 * alpha));
    }
    for (int c = 0; c < 4; ++c) {
        const double xc = hx + 0.1 * r * (c - 2);
        for (int k = 0; k < 6; ++k) {
            const double s = fluidFrac(fluidFrac(0.8 * t + 0.35 * c) + k / 6.0);
            const double alpha = 0.65 * (1 - s) * (0.5 + k / 12.0), rho = 2.2 + 2.5 * s;
            const double px = xc + 0.1 * r * std::sin(t * (2 + 0.7 * c) + 0.7 * k + c),
                         py = hy + 1.4 * r * u * s;
            fillEllipse(p, circleAt(px, py, rho), rgba(1, 1, 1, alpha));
            if (rho > 3) fillEllipse(p, circleAt(px, py, 0.6 * rho), rgba(0, 1, 1, 0.4 * alpha));
        }
    }
}

void fluidWaterfall(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, x = f.x, face = f.face, t = f.t;
    const double X = x + 0.8 * r * face, Y0 = cy - 0.1 * r, L = 2.5 * r, w = 0.25 * r;
    QPainterPath column;
    for (int i = 0; i <= 24; ++i) {
        const double yi = Y0 + L * i / 24;
        const QPointF pt(X + w + std::sin(kFluidPi * i / 24) * 3 * std::sin(4 * t + 0.18 * yi), yi);
        if (i == 0)
            column.moveTo(pt);
        else
            column.lineTo(pt);
    }
    for (int i = 24; i >= 0; --i) {
        const double yi = Y0 + L * i / 24;
        column.lineTo(QPointF(
            X - w - std::sin(kFluidPi * i / 24) * 3 * std::sin(4 * t + 0.18 * yi + 0.6 * kFluidPi), yi));
    }
    column.closeSubpath();
    fillWith(
        p, column,
        fluidGradient(
            Y0, Y0 + L,
            {{0, rgba(0.35, 0.75, 1, 0.45)}, {0.6, rgba(0.65, 0.92, 1, 0.75)}, {1, rgba(1, 1, 1, 0.55)}}));
    strokePath(p, column, rgba(1, 1, 1, 0.55), 1.2);
    for (int i = 0; i < 6; ++i) {
        const double pp = fluidFrac(0.65 * t + i / 6.0), g = std::sin(kFluidPi * pp), rho = 1.8 + 2.4 * g;
        const double bx = X + 0.15 * r * std::sin(3 * t + 1.3 * i), by = Y0 + L * pp;
        const double alpha = 0.55 + 0.35 * g;
        fillEllipse(p, circleAt(bx, by, rho),
                    i == 0 || i == 3 ? rgba(1, 1, 1, alpha) : rgba(0.45, 0.85, 1, alpha));
        fillEllipse(p, circleAt(bx, by - 2.2 * rho, 0.55 * rho), rgba(0, 1, 1, alpha / 2));
    }
    const double T = Y0 + L;
    const QRectF crown(X - 0.425 * r, T + 0.05 * r - 0.225 * r, 0.85 * r, 0.45 * r);
    fluidHalo(p, crown, 6, rgba(1, 1, 1, 0.75));
    fillEllipse(p, crown, rgba(1, 1, 1, 0.8));
    fillEllipse(p, QRectF(X - 0.275 * r, T - 0.075 * r, 0.55 * r, 0.275 * r), rgba(0, 1, 1, 0.45));
    for (int i = 0; i < 4; ++i) {
        const double q = fluidFrac(0.9 * t + 0.27 * i), e = 2.2 - 1.4 * q, alpha = 0.85 - 0.65 * q;
        const double sx = X + face * (0.2 * r + 0.5 * r * q),
                     sy = T + 0.25 * r * std::sin(kFluidPi * q) - 0.1 * r * q;
        fillEllipse(p, circleAt(sx, sy, e), rgba(1, 1, 1, alpha));
        fillEllipse(p, circleAt(sx, sy, 0.55 * e), rgba(0, 1, 1, 0.6 * alpha));
    }
    for (int i = 0; i < 3; ++i) {
        const double b = fluidFrac(0.8 * t + 0.33 * i);
        const double ew = 0.5 * r * (0.6 + 1.8 * b), eh = 0.5 * r * (0.25 + 0.5 * b);
        const double alpha = 0.55 * (1 - b);
        strokeEllipse(p, dotRect(X, Y0, ew, eh), rgba(0, 1, 1, alpha), 1.4);
        strokeEllipse(p, dotRect(X, Y0, 0.65 * ew, 0.65 * eh), rgba(1, 1, 1, 0.7 * alpha), 0.9);
    }
    const double e = 0.5 + 0.5 * std::sin(4.5 * t), a = 0.225 * r + 2 * e;
    fillEllipse(p, QRectF(X - a, Y0 - a / 2, 2 * a, a), rgba(0, 1, 1, 0.55));
    const double o = 0.5 + 0.5 * std::sin(2.8 * t), D = r * (0.7 + 0.35 * o);
    const QRectF orb = dotRect(X + 0.275 * r * face, T - 0.1 * r, D, D);
    fluidHalo(p, orb, 10, rgba(0, 1, 1, 0.6 + 0.3 * o));
    fillEllipse(p, orb, rgba(0, 1, 1, 0.25 + 0.25 * o));
    fillEllipse(p, dotRect(orb.center().x(), orb.center().y(), 0.45 * D, 0.45 * D),
                rgba(0.3, 0.7, 1, 0.8 * (0.25 + 0.25 * o)));
    for (int j = 0; j < 2; ++j) {
        const double g = j == 0 ? 0.5 - 0.5 * std::sin(3.5 * t) : 0.5 + 0.5 * std::sin(3.5 * t);
        const QPointF A(X, Y0 + L * (j == 0 ? 0.32 : 0.78));
        const QPointF H(X + 0.1 * r * face + face * r * (0.1 + 0.3 * g), A.y() + 0.15 * r * (1 - g));
        const double rh = 0.22 * r * (0.55 + 0.6 * g), wob = 0.05 * r * std::sin(4 * t);
        const QPointF end(H.x() - 0.6 * rh * face, H.y());
        QPainterPath arm(A);
        arm.cubicTo(QPointF(A.x() + (end.x() - A.x()) / 3, A.y() + wob),
                    QPointF(A.x() + 2 * (end.x() - A.x()) / 3, end.y() - wob), end);
        strokePath(p, arm, rgba(0.45, 0.75, 1, 0.55 + 0.3 * g), 2.4 + g, Qt::RoundCap);
        const QRectF hand = circleAt(H.x(), H.y(), rh);
        fluidHalo(p, hand, 5 + 4 * g, rgba(0, 1, 1, 0.6 * g));
        fillEllipse(p, hand, rgba(0.55, 0.85, 1, 0.55 + 0.35 * g));
        strokeEllipse(p, hand, rgba(1, 1, 1, 0.6 * (0.5 + 0.5 * g)), 1.2);
        fillEllipse(p, dotRect(H.x(), H.y() + 0.3 * rh, 0.3 * rh, 0.3 * rh), rgba(1, 1, 1, 0.25 + 0.75 * g));
        if (g > 0.55)
            fillEllipse(p, circleAt(H.x() + 0.6 * rh * face, H.y() + 0.5 * rh, 0.35 * rh),
                        rgba(0.2, 0.55, 0.95, 0.55 * g));
    }
}

void fluidRelaxing(QPainter& p, const Frame& f) {
    const double r = f.r, x = f.x, y = f.y, t = f.t;
    const QRectF pool(x - 1.5 * r, y - 4, 3 * r, 0.95 * r);
    fillWith(p, ellipsePath(pool),
             fluidGradient(y - 4 + 0.95 * r, y - 4,
                           {{0, rgba(0.4, 0.75, 1, 0.85)}, {1, rgba(0.6, 0.45, 0.95, 0.65)}}));
    strokeEllipse(p, pool, rgba(1, 1, 1, 0.55), 1.5);
    const double widths[3] = {1.5, 2.04, 2.58};
    for (int i = 0; i < 3; ++i)
        strokeEllipse(p, dotRect(x, pool.bottom() - 3 - 2 * i, widths[i] * r, 5), rgba(1, 1, 1, 0.4), 1);
    const double fy = y + 0.5225 * r + 3 * std::sin(1.2 * t);
    p.save();
    p.translate(x, fy);
    p.scale(1.25, 0.75);
    for (int i = 0; i < 3; ++i) {
        const double a = 1.2 * t + 2.09 * i;
        const double ox = 0.1275 * r * std::sin(a), oy = 0.102 * r * std::cos(0.9 * a);
        p.save();
        p.translate(ox, oy);
        fillWith(p, ellipsePath(circleAt(0, 0, 0.85 * r)),
                 fluidGradient(0.85 * r, -0.85 * r,
                               {{0, rgba(0.55, 0.75, 1, 0.7)}, {1, rgba(0.65, 0.5, 0.95, 0.55)}}));
        p.restore();
    }
    strokeEllipse(p, circleAt(0, 0, 0.85 * r), rgba(1, 1, 1, 0.5), 1.2);
    p.restore();
    strokeLine(p, {x - 0.4 * r, fy + 0.1 * r}, {x - 0.2 * r, fy + 0.1 * r}, rgba(1, 1, 1, 0.9), 2);
    strokeLine(p, {x + 0.2 * r, fy + 0.1 * r}, {x + 0.4 * r, fy + 0.1 * r}, rgba(1, 1, 1, 0.9), 2);
    for (int i = 0; i < 6; ++i) {
        const double q = fluidFrac(0.6 * t + 0.45 * i), rho = 2.5 + 1.5 * q, alpha = 0.75 - 0.5 * q;
        const QRectF b =
            circleAt(x - 1.05 * r + 0.42 * r * i + 2.5 * std::sin(t + i), y + 0.9025 * r * q, rho);
        fillEllipse(p, b, rgba(1, 1, 1, alpha));
        strokeEllipse(p, b, rgba(0, 1, 1, 0.6 * alpha), 0.8);
    }
    const double q = std::fmod(0.5 * t, 3.0) / 3;
    for (int i = 0; i < 3; ++i)
        fillEllipse(p,
                    dotRect(x - 0.3 * r + 0.3 * r * i + 3 * std::sin(t + i),
                            fy + 0.9 * r + 0.55 * r * i + r * q, 6, 6),
                    rgba(0, 1, 1, 0.75 - 0.5 * q));
}

}  // namespace

namespace RealmBodies {

void drawFluid(QPainter& p, const Pet& pet, double radius) {
    using K = PetState::Kind;
    drawRealmBody(p, pet, radius, fluidRelaxing, [&](const Frame& f) {
        const auto kind = pet.state.kind();
        [[maybe_unused]] const auto [k, closed, ordinary] = poseFor(pet, f,
                                                                    {.stretch = 1.2,
                                                                     .sit = 0.75,
                                                                     .sleep = 0.9,
                                                                     .collapsed = 0.55,
                                                                     .yoga = {1, 0.04},
                                                                     .exercise = {1, 0.05},
                                                                     .running = {1, 0.08, 2}});
        const double r = f.r, x = f.x, u = f.flip, t = f.t, cy = f.centerY(k);

        if (kind == K::yoga)
            fluidYogaDroplets(p, f, cy);
        else if (kind == K::exercise)
            fluidWaterBalls(p, f, cy);
        else if (kind == K::running)
            fluidWave(p, f);
        else if (kind == K::walk)
            fillEllipse(p, QRectF(x - r, f.y - 2, 2 * r, 4), rgba(0, 0.48, 1, 0.25));

        p.save();
        p.translate(x, cy);
        for (int i = 0; i < 4; ++i) {
            const double a = 1.5 * t + i * kFluidPi / 2;
            const double rho = r * (0.78 + 0.1 * std::sin(t + 1.3 * i));
            p.save();
            p.translate(0.22 * r * std::sin(a), 0.18 * r * std::cos(0.8 * a));
            fillWith(
                p, ellipsePath(circleAt(0, 0, rho)),
                fluidGradient(r, -r, {{0, rgba(0.45, 0.65, 1, 0.75)}, {1, rgba(0.55, 0.4, 0.95, 0.55)}}));
            p.restore();
        }
        strokeEllipse(p, circleAt(0, 0, r), rgba(1, 1, 1, 0.45), 1.8);
        fillEllipse(p, QRectF(-0.5 * r, 0.25 * r, 0.3 * r, 0.18 * r), rgba(1, 1, 1, 0.55));
        for (int j = 0; j < 3; ++j) {
            const double b = 1.2 * t + 2.1 * j;
            fillEllipse(
                p,
                circleAt(0.35 * r * std::cos(b), 0.45 * r * std::sin(1.4 * b), 2.2 + 0.8 * std::sin(2 * b)),
                rgba(1, 1, 1, 0.5));
        }
        p.restore();

        const double ey = cy + 0.1 * r * u;
        for (const double ex : {x - 0.35 * r, x + 0.35 * r}) {
            if (closed) {
                strokeLine(p, {ex - 0.1 * r, ey}, {ex + 0.1 * r, ey}, rgba(1, 1, 1, 0.9), 2);
            } else {
                fillEllipse(p, QRectF(ex - 0.14 * r, ey - 0.16 * r, 0.28 * r, 0.32 * r), rgba(1, 1, 1, 0.95));
                fillEllipse(p, QRectF(ex - 0.07 * r, ey - 0.1 * r, 0.14 * r, 0.2 * r),
                            rgba(0.1, 0.15, 0.45, 1));
            }
        }
        if (kind == K::exercise) {
            const double my = cy - 0.15 * r * u;
            QPainterPath smile(QPointF(x - 0.2 * r, my));
            smile.quadTo(QPointF(x, my - 0.06 * r * u), QPointF(x + 0.2 * r, my));
            strokePath(p, smile, rgba(1, 1, 1, 0.85), 1.8);
        }
        fillEllipse(p, QRectF(x - 0.65 * r, ey - 0.4 * r, 0.4 * r, 0.2 * r), rgba(0, 1, 1, 0.3));
        fillEllipse(p, QRectF(x + 0.25 * r, ey - 0.4 * r, 0.4 * r, 0.2 * r), rgba(0, 1, 1, 0.3));

        if (kind == K::drinking)
            fluidShellCup(p, f, cy);
        else if (kind == K::climb)
            fluidWaterfall(p, f, cy);
    });
}

}  // namespace RealmBodies
