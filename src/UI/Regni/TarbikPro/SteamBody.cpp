// Realm 7: a small brass boiler with gears, a puffing chimney and goggle eyes.

#include <cmath>
#include <numbers>

#include "Core/Pet/Pet.h"
#include "UI/Regni/TarbikPro/RealmBodies.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

using namespace RealmPaint;

namespace {

constexpr double kSteamPi = std::numbers::pi;

QRectF steamCircle(double a, double b, double rho) {
    return {a - rho, b - rho, 2 * rho, 2 * rho};
}
QColor steamBrass() {
    return rgba(0.85, 0.65, 0.25, 1);
}
QColor steamCopper() {
    return rgba(0.55, 0.35, 0.15, 1);
}

QPainterPath steamPath(double bw) {
    QPainterPath path(QPointF(-bw, 0));
    path.quadTo(QPointF(-bw, 1.05 * bw), QPointF(0, 1.05 * bw));
    path.quadTo(QPointF(bw, 1.05 * bw), QPointF(bw, 0));
    path.quadTo(QPointF(bw, -0.95 * bw), QPointF(0, -0.95 * bw));
    path.quadTo(QPointF(-bw, -0.95 * bw), QPointF(-bw, 0));
    path.closeSubpath();
    return path;
}

// Radial teeth from `inner` to `outer` every 2π/n.
void steamTeeth(QPainter& p, int n, double inner, double outer, const QColor& c, double width) {
    QPainterPath teeth;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kSteamPi * i / n;
        teeth.moveTo(inner * std::cos(a), inner * std::sin(a));
        teeth.lineTo(outer * std::cos(a), outer * std::sin(a));
    }
    strokePath(p, teeth, c, width);
}

void steamGearWheel(QPainter& p, const Frame& f) {
    const double R = 1.4 * f.r;
    p.save();
    p.translate(f.x, f.y + 0.55 * R);
    rotateRad(p, -2.5 * f.phi);
    strokeEllipse(p, steamCircle(0, 0, R), steamCopper(), 3);
    strokeEllipse(p, steamCircle(0, 0, 0.75 * R), rgba(0.4, 0.25, 0.1, 1), 1.5);
    for (int i = 0; i < 12; ++i) {
        const double a = i * kSteamPi / 6;
        p.save();
        p.translate(R * std::cos(a), R * std::sin(a));
        rotateRad(p, a);
        fillRect(p, QRectF(-3, -5, 8, 10), rgba(0.5, 0.32, 0.13, 1));
        p.restore();
    }
    steamTeeth(p, 4, 0, 0.72 * R, rgba(0.5, 0.32, 0.13, 1), 2.5);
    fillEllipse(p, steamCircle(0, 0, 0.12 * R), gray(0.2, 1));
    p.restore();
}

void steamAnvils(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, x = f.x, u = f.flip;
    const double e = (std::sin(f.phi) + 1) / 2;
    const double hy = cy + u * (0.85 * r + 0.75 * r * e) + 0.08 * r * u * (1 - e), sy = cy + 0.15 * r * u;
    for (const double s : {-1.0, 1.0}) {
        strokeLine(p, {x + s * 0.35 * r, sy}, {x + s * 0.95 * r, hy}, steamCopper(), 5, Qt::RoundCap);
        strokeLine(p, {x + s * 0.35 * r, sy}, {x + s * 0.95 * r, hy}, gray(0.85, 1), 1.6, Qt::RoundCap);
    }
    for (const double s : {-1.0, 1.0}) {
        p.save();
        p.translate(x + s * 0.95 * r, hy);
        const double w = 0.85 * r, h = 0.45 * r;
        QPainterPath anvil(QPointF(-0.5 * w, 0.5 * h));
        for (const QPointF pt :
             {QPointF(0.5 * w, 0.5 * h), QPointF(0.35 * w, 0.15 * h), QPointF(0.25 * w, -0.15 * h),
              QPointF(0.35 * w, -0.5 * h), QPointF(-0.35 * w, -0.5 * h), QPointF(-0.25 * w, -0.15 * h),
              QPointF(-0.35 * w, 0.15 * h)})
            anvil.lineTo(pt);
        anvil.closeSubpath();
        fillPath(p, anvil, gray(0.18, 1));
        fillRect(p, QRectF(-0.45 * w, 0.35 * h, 0.9 * w, 2), gray(0.45, 0.9));
        strokePath(p, anvil, NS::black(), 1.2);
        p.restore();
    }
}

void steamYogaGears(QPainter& p, const Frame& f, double cy) {
    for (int i = 0; i < 4; ++i) {
        const double a = 0.5 * f.phi + i * kSteamPi / 2, g = 0.18 * f.r;
        p.save();
        p.translate(f.x + 1.6 * f.r * std::cos(a), cy + 0.88 * f.r * std::sin(a));
        rotateRad(p, 3 * a);
        fillEllipse(p, steamCircle(0, 0, g), rgba(0.65, 0.45, 0.18, 0.85));
        steamTeeth(p, 6, 0.85 * g, 1.35 * g, rgba(0.45, 0.3, 0.12, 1), 1.5);
        p.restore();
    }
}

void steamPot(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, face = f.face, u = f.flip;
    const double sip = std::abs(std::sin(1.5 * f.t));
    const QPointF P(f.x + 0.95 * r * face, cy + u * (0.1 * r - 0.1 * r * sip));
    p.save();
    p.translate(P);
    rotateRad(p, -face * (0.2 + 0.1 * sip));
    const double W = 0.55 * r, H = 0.65 * r;
    fillRect(p, QRectF(-W / 2, -H / 2, W, H), steamCopper());
    fillEllipse(p, QRectF(-W / 2, 0.3 * H, W, 0.4 * H), steamCopper());
    fillRect(p, QRectF(-0.3 * W, -0.4 * H, 0.15 * W, 0.8 * H), rgba(0.95, 0.75, 0.35, 0.55));
    QPainterPath spout(QPointF(-W / 2, 0.45 * H));
    spout.quadTo(QPointF(-W / 2 - 0.4675 * r, 0.65 * H), QPointF(-0.85 * r, 0.1 * H));
    strokePath(p, spout, rgba(0.45, 0.28, 0.1, 1), 4, Qt::RoundCap);
    strokePath(p, spout, rgba(0.85, 0.85, 0.85, 0.75), 1.2, Qt::RoundCap);
    strokeEllipse(p, QRectF(0.05 * W, 0.55 * H, 0.3 * W, 0.3 * H), rgba(0.45, 0.28, 0.1, 1), 2.5);
    QPainterPath outline;
    outline.addRect(QRectF(-W / 2, -H / 2, W, H));
    strokePath(p, outline, rgba(0.3, 0.18, 0.06, 1), 1.4);
    p.restore();
    if (sip > 0.4) {
        const double dx = P.x() + r * face * std::cos(0.2), dy = P.y() - 0.15 * r;
        fillEllipse(p, QRectF(dx - 2, dy - 3, 4, 6), rgba(0.2, 0.12, 0.05, 0.85));
    }
}

void steamPistonArms(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, face = f.face, u = f.flip, x = f.x;
    for (int j = 0; j < 2; ++j) {
        const double e = (std::sin(4.5 * f.t + j * kSteamPi) + 1) / 2;
        const double hx = x + face * (0.55 * r + 0.6 * r * e);
        const double hy = j == 0 ? cy + u * (0.3 * r + 0.55 * r * e) : cy + u * (0.55 * r * e - 0.25 * r);
        const double s = hy > cy ? u : -u;
        const QPointF shoulder(x + 0.25 * r * face, cy + 0.2 * r * s), hand(hx, hy);
        strokeLine(p, shoulder, hand, steamCopper(), 6, Qt::RoundCap);
        strokeLine(p, shoulder, hand, gray(0.85, 1), 2, Qt::RoundCap);
        const QPointF mid = (shoulder + hand) / 2;
        fillEllipse(p, steamCircle(mid.x(), mid.y(), 3), gray(0.15, 1));
        p.save();
        p.translate(hand);
        if (face < 0) rotateRad(p, kSteamPi);
        const double m = 0.6 + 0.6 * (1 - e), tip = 0.22 * r * (0.85 + 0.2 * e);
        const double o = 0.121 * r * (1 - e) + 0.18 * r * m + 0.05 * r * e;
        QPainterPath claw(QPointF(0, -0.18 * r * m));
        claw.lineTo(tip, -o);
        claw.moveTo(0, 0);
        claw.lineTo(tip, 0);
        claw.moveTo(0, 0.18 * r * m);
        claw.lineTo(tip, o);
        strokePath(p, claw, gray(0.2 + 0.2 * (1 - e), 1), 2.2 + 0.8 * e, Qt::RoundCap);
        fillEllipse(p, steamCircle(0, 0, 4), rgba(0.45, 0.3, 0.12, 1));
        if (e > 0.7) {
            const QColor mark = gray(0.1, 3 * (e - 0.7));
            strokeLine(p, {0.22 * r + 1, -0.08 * r}, {0.22 * r + 4, -0.14 * r}, mark, 1.2);
            strokeLine(p, {0.22 * r + 1, 0.08 * r}, {0.22 * r + 4, 0.14 * r}, mark, 1.2);
        }
        p.restore();
    }
}

void steamRelaxing(QPainter& p, const Frame& f) {
    const double r = f.r, x = f.x, y = f.y, t = f.t, W = 2.2 * r, H = 1.5 * r;
    fillRect(p, QRectF(x - 1.4 * r, y - 3, 2.8 * r, 5), rgba(0.3, 0.2, 0.1, 1));
    for (int i = 0; i < 5; ++i)
        fillEllipse(p, QRectF(x - 1.2 * r + 0.6 * r * i - 1.5, y - 2, 3, 3), gray(0.2, 1));
    const double b = 0.97 + 0.03 * std::sin(0.8 * t);
    const QRectF body(x - 1.1 * r, y + 2, W, H);
    fillEllipse(p, body, rgba(0.72 * b, 0.5 * b, 0.2 * b, 1));
    fillEllipse(p, QRectF(x - 0.66 * r, y + 0.9 * r, 1.1 * r, 0.3 * r), rgba(0.95, 0.8, 0.4, 0.45));
    strokeEllipse(p, body, rgba(0.4, 0.25, 0.1, 1), 2.2);
    for (int i = 0; i < 10; ++i) {
        const double a = i * kSteamPi / 5;
        fillEllipse(p, steamCircle(x + 0.42 * W * std::cos(a), y + 0.75 * r + 0.42 * H * std::sin(a), 1.5),
                    gray(0.12, 0.55));
    }
    p.save();
    p.translate(x, y + 0.6 * r);
    rotateRad(p, 0.8 * t);
    strokeEllipse(p, steamCircle(0, 0, 0.3 * r), gray(0.18, 0.7), 2);
    steamTeeth(p, 6, 0.255 * r, 0.405 * r, gray(0.18, 0.7), 2);
    fillEllipse(p, steamCircle(0, 0, 0.075 * r), gray(0.3, 1));
    p.restore();
    for (const double s : {-1.0, 1.0}) {
        const double ex = x + s * 0.4 * r, ey = y + 0.975 * r;
        strokeEllipse(p, steamCircle(ex, ey, 0.18 * r), rgba(0.55, 0.4, 0.18, 1), 2.5);
        strokeLine(p, {ex - 0.1 * r, ey}, {ex + 0.1 * r, ey}, gray(0.1, 1), 2);
    }
    fillRect(p, QRectF(x + 0.34 * r, y + 1.425 * r, 0.2 * r, 0.35 * r), gray(0.2, 1));
    fillEllipse(p, QRectF(x + 0.28 * r, y + 1.725 * r, 0.32 * r, 0.14 * r), steamCopper());
    for (int i = 0; i < 5; ++i) {
        const double pp = std::fmod(0.6 * t + 0.5 * i, 2.5) / 2.5;
        fillEllipse(p,
                    steamCircle(x + 0.44 * r + 0.15 * r * std::sin(0.7 * t + i), y + 1.925 * r + 1.4 * r * pp,
                                r * (0.1 + 0.15 * pp)),
                    rgba(1, 1, 1, std::min(0.75 * (1 - pp), 0.85)));
    }
    const double q = std::fmod(0.4 * t, 3.0) / 3;
    p.save();
    p.translate(x - 0.66 * r, y + 2.025 * r + r * q);
    rotateRad(p, 1.2 * t);
    strokeEllipse(p, steamCircle(0, 0, 0.1 * r), rgba(0.55, 0.4, 0.18, 0.9 * (1 - q)), 1.4);
    p.restore();
}

}  // namespace

namespace RealmBodies {

void drawSteam(QPainter& p, const Pet& pet, double radius) {
    using K = PetState::Kind;
    drawRealmBody(p, pet, radius, steamRelaxing, [&](const Frame& f) {
        const auto kind = pet.state.kind();
        [[maybe_unused]] const auto [k, closed, ordinary] = poseFor(pet, f,
                                                                    {.stretch = 1.2,
                                                                     .sit = 0.75,
                                                                     .sleep = 0.9,
                                                                     .collapsed = 0.65,
                                                                     .yoga = {1, 0.04},
                                                                     .exercise = {1, 0.05},
                                                                     .running = {1, 0.06, 2}});
        const double r = f.r, x = f.x, u = f.flip, t = f.t, cy = f.centerY(k), bw = 1.15 * r;

        if (kind == K::exercise)
            steamAnvils(p, f, cy);
        else if (kind == K::running)
            steamGearWheel(p, f);
        else if (kind == K::yoga)
            steamYogaGears(p, f, cy);

        p.save();
        p.translate(x, cy);
        const QPainterPath body = steamPath(bw);
        fillPath(p, body.translated(2, -3), rgba(0, 0, 0, 0.28));
        const double b = 0.97 + 0.03 * std::sin(1.2 * t);
        fillPath(p, body, rgba(0.85 * b, 0.65 * b, 0.25 * b, 1));
        fillEllipse(p, QRectF(-0.7 * bw, 0.05 * bw, 0.65 * bw, 0.45 * bw), rgba(1, 1, 1, 0.32));
        fillEllipse(p, QRectF(-0.6 * bw, 0.15 * bw, 0.42 * bw, 0.28 * bw), rgba(1, 1, 1, 0.45));
        fillEllipse(p, QRectF(-0.5 * bw, 0.22 * bw, 0.22 * bw, 0.14 * bw), rgba(1, 0.95, 0.7, 0.55));
        fillRect(p, QRectF(-1.02 * bw, -0.12 * bw, 2.04 * bw, 0.18 * bw), rgba(0.35, 0.22, 0.08, 0.85));
        fillRect(p, QRectF(-1.02 * bw, 0.05 * bw, 2.04 * bw, 1.5), rgba(0.95, 0.75, 0.35, 0.75));
        for (int i = 0; i < 10; ++i) {
            const double a = 2 * kSteamPi * i / 10, px = 0.86 * bw * std::cos(a),
                         py = 0.86 * bw * std::sin(a);
            fillEllipse(p, steamCircle(px, py, 2.8), gray(0.05, 0.85));
            fillEllipse(p, QRectF(px - 1.4, py - 0.4, 2, 2), rgba(0.95, 0.8, 0.45, 0.95));
        }
        p.save();
        rotateRad(p, 2 * t);
        const double g = 0.38 * bw;
        strokeEllipse(p, steamCircle(0, 0, g), rgba(0.08, 0.08, 0.08, 0.9), 2.4);
        steamTeeth(p, 6, 0.85 * g, 1.35 * g, rgba(0.08, 0.08, 0.08, 0.9), 2.4);
        fillEllipse(p, steamCircle(0, 0, 0.3 * g), gray(0.2, 1));
        fillEllipse(p, steamCircle(0, 0, 0.12 * g), steamBrass());
        p.restore();
        p.save();
        p.translate(0.75 * bw, -0.55 * bw);
        rotateRad(p, -3.5 * t);
        const double sg = 0.18 * bw;
        strokeEllipse(p, steamCircle(0, 0, sg), rgba(0.08, 0.08, 0.08, 0.85), 1.8);
        steamTeeth(p, 5, 0.8 * sg, 1.4 * sg, rgba(0.08, 0.08, 0.08, 0.85), 1.8);
        p.restore();
        const QRectF chimney(0.3 * bw, 0.75 * bw, 0.2 * bw, 0.34 * bw);
        fillRect(p, chimney, gray(0.18, 1));
        QPainterPath chimneyPath;
        chimneyPath.addRect(chimney);
        strokePath(p, chimneyPath, gray(0.02, 1), 1.6);
        fillRect(p, QRectF(0.27 * bw, 1.04 * bw, 0.26 * bw, 0.07 * bw), steamBrass());
        p.restore();

        const double sx = x + 0.4 * bw, sy = cy + u * 1.3 * r;
        for (int i = 0; i < 4; ++i) {
            const double pp = std::fmod(0.8 * t + 0.4 * i, 2.0) / 2;
            fillEllipse(p,
                        steamCircle(sx + 0.15 * r * std::sin(0.7 * t + i), sy + 1.4 * r * u * pp,
                                    r * (0.1 + 0.15 * pp)),
                        rgba(1, 1, 1, std::min(0.75 * (1 - pp), 0.85)));
        }
        const double ey = cy + 0.05 * r * u;
        for (const double ex : {x - 0.32 * r, x + 0.32 * r}) {
            if (closed) {
                strokeLine(p, {ex - 0.1 * r, ey}, {ex + 0.1 * r, ey}, NS::black(), 2);
            } else {
                fillEllipse(p, steamCircle(ex, ey, 0.13 * r), rgba(0.1, 0.18, 0.25, 0.95));
                fillEllipse(p, steamCircle(ex, ey, 0.06 * r), rgba(1, 0.85, 0.4, 0.9));
                strokeEllipse(p, steamCircle(ex, ey, 0.13 * r), steamBrass(), 1.5);
            }
        }
        if (kind == K::drinking)
            steamPot(p, f, cy);
        else if (kind == K::climb)
            steamPistonArms(p, f, cy);
    });
}

}  // namespace RealmBodies
