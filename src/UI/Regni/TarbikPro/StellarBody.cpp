// Realm 4: a small black hole in a violet corona, circled by satellite stars, with cosmic props.

#include <cmath>
#include <numbers>

#include "Core/Pet/Pet.h"
#include "UI/PetView/StampCache.h"
#include "UI/Regni/TarbikPro/RealmBodies.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

using namespace RealmPaint;

namespace {

constexpr double kStellarPi = std::numbers::pi;

QColor stellarWhite() { return rgba(1, 1, 1, 1); }
QColor stellarPurpleGlow() { return NS::systemPurple(); }
double stellarFract(double v) { return v - std::floor(v); }

void stellarSpacetimeGrid(QPainter& p, double cx, double footY, double r, double phi) {
    const double W = 3.2 * r, H = 0.85 * r, L = cx - 1.6 * r, B = footY - 0.9 * H;
    const double o = std::fmod(0.15 * phi, 0.125);
    QPainterPath vertical;
    for (int i = 0; i <= 8; ++i) {
        const double v = i / 8.0, lx = L + W * (o + v);
        if (lx < L || lx > L + W) continue;
        const double bend = 0.4 * H * (1 - 2 * std::abs(v - 0.5));
        vertical.moveTo(lx, B);
        vertical.quadTo(QPointF(lx + 0.2 * bend, B + H / 2 - bend), QPointF(lx, B + H));
    }
    strokePath(p, vertical, rgba(0.55, 0.45, 0.95, 0.7), 1);
    QPainterPath horizontal;
    for (const double v : {0.0, 1.0 / 3, 2.0 / 3, 1.0}) {
        horizontal.moveTo(L + 0.1 * W * (1 - v), B + v * H);
        horizontal.lineTo(L + W - 0.1 * W * (1 - v), B + v * H);
    }
    strokePath(p, horizontal, rgba(0.65, 0.5, 1, 0.55), 1);
    radialFill(p, {cx, footY}, 0, 0.9 * r, {{0, rgba(0.85, 0.55, 1, 0.4)}, {1, rgba(0.85, 0.55, 1, 0)}});
}

void stellarSaturn(QPainter& p, QPointF P, double R, double spin) {
    radialFill(p, P, 0.9 * R, 1.6 * R, {{0, rgba(1, 0.85, 0.55, 0.4)}, {1, rgba(1, 0.85, 0.55, 0)}});
    QPainterPath disc;
    disc.addEllipse(P, R, R);
    p.save();
    p.setClipPath(disc, Qt::IntersectClip);
    radialFill(p, {P.x() - 0.3 * R, P.y() + 0.3 * R}, 0, R, {{0, rgba(1, 0.92, 0.72, 1)}, {1, rgba(0.85, 0.65, 0.4, 1)}});
    QPainterPath bands;
    for (int j = -2; j <= 2; ++j) {
        bands.moveTo(P.x() - R, P.y() + 0.28 * R * j);
        bands.lineTo(P.x() + R, P.y() + 0.28 * R * j);
    }
    strokePath(p, bands, rgba(0.7, 0.5, 0.3, 0.45), 0.8);
    p.restore();
    strokePath(p, disc, rgba(1, 0.95, 0.75, 0.7), 0.8);
    p.save();
    p.translate(P);
    rotateRad(p, -0.35);
    strokeEllipse(p, dotRect(0, 0, 2.6 * R, 0.55 * R), rgba(1, 0.88, 0.65, 0.85), 2.2);
    strokeEllipse(p, dotRect(0, 0, 0.82 * 2.6 * R, 0.78 * 0.55 * R), rgba(1, 1, 1, 0.65), 0.9);
    haloDot(p, 1.3 * R * std::cos(2 * spin), 0.275 * R * std::sin(2 * spin), 1.5, 4, stellarWhite(), stellarWhite());
    p.restore();
}

void stellarJupiter(QPainter& p, QPointF P, double R, double spin) {
    radialFill(p, P, 0.9 * R, 1.6 * R, {{0, rgba(0.95, 0.55, 0.85, 0.4)}, {1, rgba(0.95, 0.55, 0.85, 0)}});
    QPainterPath disc;
    disc.addEllipse(P, R, R);
    p.save();
    p.setClipPath(disc, Qt::IntersectClip);
    radialFill(p, {P.x() - 0.3 * R, P.y() + 0.3 * R}, 0, R, {{0, rgba(0.85, 0.55, 1, 1)}, {1, rgba(0.4, 0.2, 0.65, 1)}});
    const QColor bands[5] = {rgba(0.95, 0.75, 1, 0.55), rgba(0.55, 0.3, 0.85, 0.65), rgba(0.95, 0.55, 0.95, 0.5),
                             rgba(0.45, 0.25, 0.7, 0.6), rgba(1, 0.8, 0.9, 0.45)};
    for (int i = 0; i < 5; ++i)
        fillRect(p, QRectF(P.x() - R, P.y() + R - 0.4 * R * (i + 1) + 1.2 * std::sin(i + spin), 2 * R, 0.28 * R), bands[i]);
    fillEllipse(p, QRectF(P.x() - 0.15 * R + 0.25 * R * std::cos(0.5 * spin), P.y() - 0.23 * R, 0.3 * R, 0.16 * R),
                rgba(1, 0.65, 0.55, 0.85));
    p.restore();
    strokePath(p, disc, rgba(0.95, 0.8, 1, 0.85), 0.9);
}

void stellarMoonWeights(QPainter& p, const Frame& f, double cx, double cy, double r, double u) {
    const double phi = f.phi, lambda = (std::sin(phi) + 1) / 2, R = 0.46 * r;
    QPainterPath arcs;
    for (int j = 0; j < 3; ++j) {
        const double hj = cy + 1.65 * r * u + 0.18 * r * (j - 1);
        arcs.moveTo(cx - 1.4 * r, hj);
        arcs.quadTo(QPointF(cx, hj - (0.35 * r + 0.1 * r * lambda) * u), QPointF(cx + 1.4 * r, hj));
    }
    glowStroke(p, arcs, 1.2, 8, stellarPurpleGlow(), rgba(0.75, 0.55, 1, 0.45));
    p.save();
    const double a = 0.55 + 0.45 * lambda;
    p.setOpacity(p.opacity() * a);
    radialFill(p, {cx, cy}, 0.9 * r, r * (1.65 + 0.15 * a), {{0, rgba(0.95, 0.75, 1, 0.45)}, {1, rgba(0.95, 0.75, 1, 0)}});
    p.restore();
    const QPointF S(cx - 1.05 * r + 0.18 * r * std::cos(1.6 * phi), cy + (0.85 * r + 0.65 * r * lambda) * u + 0.099 * r * std::sin(1.6 * phi));
    const QPointF J(cx + 1.05 * r + 0.18 * r * std::cos(1.6 * phi + kStellarPi),
                    cy + (0.85 * r + 0.65 * r * lambda) * u + 0.099 * r * std::sin(1.6 * phi + kStellarPi));
    for (const auto& [side, planet] : {std::pair{-1.0, S}, std::pair{1.0, J}}) {
        const QPointF shoulder(cx + side * 0.35 * r, cy + 0.15 * r * u);
        const QPointF ctrl((shoulder.x() + planet.x()) / 2 + side * 0.12 * r, (shoulder.y() + planet.y()) / 2 - 0.18 * r * u);
        QPainterPath arm(shoulder);
        arm.quadTo(ctrl, planet);
        strokePath(p, arm, rgba(0.85, 0.65, 1, 0.32), 5, Qt::RoundCap);
        glowStroke(p, arm, 1.4, 8, stellarWhite(), rgba(1, 1, 1, 0.85));
    }
    stellarSaturn(p, S, R, 0.8 * phi);
    stellarJupiter(p, J, R, 0.8 * phi);
    for (int i = 0; i < 6; ++i) {
        const double an = 2 * phi + i * kStellarPi / 3, b = 0.7 - an, d = 1.6 + 0.6 * (i % 2);
        haloDot(p, S.x() + 1.35 * R * std::cos(an), S.y() + 0.54 * R * std::sin(an), d / 2, 3, stellarWhite(), rgba(1, 1, 1, 0.85));
        haloDot(p, J.x() + 1.35 * R * std::cos(b), J.y() + 0.54 * R * std::sin(b), d / 2, 3, stellarWhite(),
                rgba(1, 0.85, 0.55, 0.85));
    }
}

void stellarYogaConstellation(QPainter& p, double phi, double cx, double cy, double r) {
    QPointF pts[5];
    for (int k = 0; k < 5; ++k) {
        const double a = 0.5 * phi + k * 2 * kStellarPi / 5;
        pts[k] = {cx + 1.7 * r * std::cos(a), cy + 0.935 * r * std::sin(a)};
    }
    QPainterPath lines;
    for (int k = 0; k < 5; ++k) {
        lines.moveTo(pts[k]);
        lines.lineTo(pts[(k + 1) % 5]);
    }
    strokePath(p, lines, rgba(1, 1, 1, 0.35), 0.8);
    for (const QPointF& q : pts) haloDot(p, q.x(), q.y(), 2.5, 4, stellarWhite(), stellarWhite());
}

void stellarStardustSip(QPainter& p, const Frame& f, double cx, double cy, double r, double u) {
    const double t = f.t, face = f.face;
    const double w = 0.42 * r, h = 0.95 * r, b = 0.62 * w, theta = face * (-0.55 + 0.06 * std::sin(0.9 * t));
    const QPointF V(cx + face * 1.05 * r, cy - 0.05 * r * u);
    p.save();
    p.translate(V);
    rotateRad(p, theta);
    radialFill(p, {0, 0}, 0, 0.85 * h, {{0, rgba(0.95, 0.7, 1, 0.5)}, {1, rgba(0.95, 0.7, 1, 0)}});
    QPainterPath vial(QPointF(-b, -0.05 * h));
    vial.cubicTo(QPointF(-b, 0.13 * h), QPointF(-0.48 * w, 0.25 * h), QPointF(-0.3 * w, 0.3 * h));
    vial.lineTo(-0.228 * w, 0.45 * h);
    vial.lineTo(0.228 * w, 0.45 * h);
    vial.lineTo(0.3 * w, 0.3 * h);
    vial.cubicTo(QPointF(0.48 * w, 0.25 * h), QPointF(b, 0.13 * h), QPointF(b, -0.05 * h));
    vial.cubicTo(QPointF(0.6 * b, -0.05 * h - 1.1 * b), QPointF(-0.6 * b, -0.05 * h - 1.1 * b), QPointF(-b, -0.05 * h));
    vial.closeSubpath();
    p.save();
    p.setClipPath(vial, Qt::IntersectClip);
    linearFill(p, {0, 0.45 * h}, {0, -0.05 * h - b},
               {{0, rgba(1, 0.85, 0.55, 0.95)}, {0.5, rgba(0.95, 0.55, 0.95, 0.9)}, {1, rgba(0.45, 0.25, 0.85, 0.95)}});
    const QColor specks[3] = {rgba(1, 1, 1, 0.95), rgba(1, 0.85, 0.55, 0.95), rgba(0.95, 0.65, 1, 0.95)};
    for (int i = 0; i < 7; ++i) {
        const double a = 1.26 * t + i * 2 * kStellarPi / 7, d = 1.8 + 0.6 * (i % 2);
        fillEllipse(p, dotRect(0.55 * b * std::cos(a), -0.05 * h - 0.15 * b + 0.2475 * b * std::sin(1.3 * a), d, d), specks[i % 3]);
    }
    p.restore();
    glowStroke(p, vial, 1.6, 8, stellarWhite(), rgba(1, 1, 1, 0.92));
    fillEllipse(p, QRectF(-0.55 * b, -0.05 * h - 0.45 * b, 0.35 * b, 0.55 * b), rgba(1, 1, 1, 0.55));
    p.restore();

    const QPointF M(cx + face * 0.28 * r, cy - 0.08 * r * u);
    radialFill(p, M, 0, 0.22 * r, {{0, rgba(1, 0.9, 0.65, 0.85)}, {1, rgba(1, 0.9, 0.65, 0)}});
    const double m = 0.5 + 0.5 * std::sin(3.5 * t);
    haloEllipse(p, dotRect(M.x(), M.y(), (0.12 + 0.04 * m) * r, (0.08 + 0.03 * m) * r), 5, stellarWhite(), stellarWhite());
    const QPointF Lp(V.x() - 0.45 * h * std::sin(theta), V.y() + 0.45 * h * std::cos(theta));
    const QPointF C((M.x() + Lp.x()) / 2, (M.y() + Lp.y()) / 2 + 0.12 * r * u);
    QPainterPath stream(Lp);
    stream.quadTo(C, M);
    strokePath(p, stream, rgba(1, 0.85, 0.55, 0.45), 5, Qt::RoundCap);
    glowStroke(p, stream, 1.8, 8, stellarWhite(), rgba(1, 1, 1, 0.95));
    const QColor particles[3] = {rgba(1, 1, 1, 0.95), rgba(0.95, 0.65, 1, 0.95), rgba(1, 0.85, 0.55, 0.95)};
    for (int i = 0; i < 10; ++i) {
        const double s = stellarFract(stellarFract(2.2 * t) + i / 10.0);
        const QPointF B = (1 - s) * (1 - s) * Lp + 2 * s * (1 - s) * C + s * s * M;
        haloDot(p, B.x() - face * 0.04 * r * std::sin(4.4 * t + 4 * kStellarPi * s),
                B.y() + 0.025 * r * std::cos(2.2 * t + 3 * kStellarPi * s), (2.2 + 0.6 * (i % 3)) / 2, 3, particles[i % 3],
                particles[i % 3]);
    }
}

void stellarGravityTethers(QPainter& p, const Frame& f, double cx, double cy, double r, double u) {
    for (const double s : {-1.0, 1.0}) {
        const double pr = (1 + s * std::sin(6 * f.t)) / 2, a = 0.55 + 0.45 * pr;
        const QPointF shoulder(cx + 0.4 * s * r, cy + r * u * (0.05 + 0.18 * pr));
        const QPointF E(cx + f.face * r * (1.15 + 0.18 * pr), cy - 0.05 * r * u + 0.6 * r * u * pr);
        QPainterPath tether(shoulder);
        tether.lineTo(E);
        strokePath(p, tether, rgba(0.85, 0.65, 1, 0.35 * a), 5.5, Qt::RoundCap);
        glowStroke(p, tether, 1.8, 8, stellarWhite(), rgba(1, 1, 1, 0.9 * a));
        haloDot(p, E.x(), E.y(), (4 + 4 * pr) / 2, 5, stellarPurpleGlow(), rgba(1, 1, 1, a));
    }
}

void stellarRelaxing(QPainter& p, const Frame& f) {
    const double r = f.r, x = f.x, t = f.t, cy = f.y + r, bob = 0.06 * r * std::sin(1.2 * t);
    for (int i = 0; i < 14; ++i) {
        const double fi = 1.7 * i, d = 1.5 + 0.5 * std::sin(fi);
        fillEllipse(p, dotRect(x + 2.4 * r * std::cos(3.1 * fi), cy + 1.6 * r * std::sin(2.3 * fi), d, d),
                    rgba(1, 1, 1, 0.4 + 0.6 * std::abs(std::sin(1.2 * t + fi))));
    }
    const QPointF Q[4] = {{x - 1.8 * r, cy + 1.2 * r}, {x - 0.9 * r, cy + 1.7 * r}, {x + 0.6 * r, cy + 1.4 * r}, {x + 1.7 * r, cy + 0.9 * r}};
    QPainterPath lines(Q[0]);
    for (int i = 1; i < 4; ++i) lines.lineTo(Q[i]);
    strokePath(p, lines, rgba(1, 1, 1, 0.4), 0.8);
    for (const QPointF& q : Q) haloDot(p, q.x(), q.y(), 2.5, 4, stellarWhite(), stellarWhite());
    radialFill(p, {x, cy}, 0, 2.8 * r,
               {{0, rgba(0.55, 0.35, 0.95, 0.45)}, {0.5, rgba(0.85, 0.45, 0.95, 0.2)}, {1, rgba(0.85, 0.45, 0.95, 0)}});
    p.save();
    p.translate(x, cy + bob);
    radialFill(p, {0, 0}, 0.95 * r, r * (1.5 + 0.08 * std::sin(2.5 * t)), {{0, rgba(0.85, 0.55, 1, 0.6)}, {1, rgba(0.85, 0.55, 1, 0)}});
    fillEllipse(p, dotRect(0, 0, 2 * r, 2 * r), NS::black());
    strokeEllipse(p, dotRect(0, 0, 2 * r, 2 * r), rgba(0.75, 0.55, 1, 0.85), 1.5);
    p.restore();
    const double e = cy + bob + 0.08 * r;
    QPainterPath eyes(QPointF(x - 0.45 * r, e));
    eyes.quadTo(QPointF(x - 0.31 * r, e + 0.08 * r), QPointF(x - 0.18 * r, e));
    eyes.moveTo(x + 0.18 * r, e);
    eyes.quadTo(QPointF(x + 0.31 * r, e + 0.08 * r), QPointF(x + 0.45 * r, e));
    glowStroke(p, eyes, 2, 6, stellarWhite(), rgba(1, 1, 1, 0.9));
    const double q = std::fmod(0.5 * t, 3.0) / 3;
    for (int i = 0; i < 3; ++i)
        haloDot(p, x - 0.25 * r + 0.28 * r * i + 3 * std::sin(t + i), cy + bob + 1.2 * r + r * q + 0.55 * r * i, 3, 3,
                stellarPurpleGlow(), rgba(0.85, 0.65, 1, 0.85 - 0.55 * q));
}

}  // namespace

namespace RealmBodies {

void drawStellar(QPainter& p, const Pet& pet, double radius) {
    using K = PetState::Kind;
    drawRealmBody(p, pet, radius, stellarRelaxing, [&](const Frame& f) {
        const auto kind = pet.state.kind();
        // Ordinary states float, bobbing, except hanging from a ceiling.
        const double floating = f.flip > 0 ? 1.1 + 0.06 * std::sin(1.5 * f.t) : 1.1;
        const auto pose = poseFor(pet, f, {.stretch = 1.25, .sit = 0.85, .sleep = 0.8, .collapsed = 0.55, .yoga = {1, 0.04},
                                           .exercise = {1, 0.05}, .running = {1, 0.08, 2}, .other = floating});
        const double r = f.r, x = f.x, u = f.flip, t = f.t, cy = f.centerY(pose.k);

        if (kind == K::running) stellarSpacetimeGrid(p, x, f.y, r, f.phi);
        else if (kind == K::exercise) stellarMoonWeights(p, f, x, cy, r, u);
        else if (kind == K::yoga) stellarYogaConstellation(p, f.phi, x, cy, r);

        p.save();
        p.translate(x, cy);
        // The pulsing glow in half-point steps of its reach, which fades to nothing there: the glow
        // and the dark disc are drawn once per step and copied.
        const double reach = std::round(2 * 1.55 * r * (1 + 0.08 * std::sin(3 * t))) / 2;
        StampCache::draw(p, QStringLiteral("stellar-orb|%1|%2").arg(r).arg(reach), QPointF(0, 0),
                         QRectF(-reach - 2, -reach - 2, 2 * reach + 4, 2 * reach + 4), [r, reach](QPainter& q) {
            radialFill(q, {0, 0}, 0.92 * r, reach,
                       {{0, rgba(0.85, 0.55, 1, 0.55)}, {0.55, rgba(0.45, 0.3, 0.85, 0.25)}, {1, rgba(0.45, 0.3, 0.85, 0)}});
            fillEllipse(q, dotRect(0, 0, 2 * r, 2 * r), NS::black());
            strokeEllipse(q, dotRect(0, 0, 2 * r, 2 * r), rgba(0.75, 0.55, 1, 0.85), 1.5);
        });
        for (int i = 0; i < 5; ++i) {
            const double a = 1.6 * t + i * 2 * kStellarPi / 5;
            haloDot(p, 1.25 * r * std::cos(a), 0.62 * r * std::sin(1.3 * a), 1.5, 4, stellarWhite(), stellarWhite());
        }
        p.restore();

        const double ey = cy + 0.1 * r * u;
        if (pose.closed) {
            QPainterPath dashes;
            for (const double ex : {x - 0.38 * r, x + 0.38 * r}) {
                dashes.moveTo(ex - 0.1 * r, ey);
                dashes.lineTo(ex + 0.1 * r, ey);
            }
            glowStroke(p, dashes, 2, 6, stellarWhite(), rgba(1, 1, 1, 0.85));
        } else {
            for (const double ex : {x - 0.38 * r, x + 0.38 * r}) haloDot(p, ex, ey, 0.11 * r, 6, stellarWhite(), stellarWhite());
            for (const double ex : {x - 0.38 * r, x + 0.38 * r})
                fillEllipse(p, dotRect(ex, ey, 0.08 * r, 0.08 * r), rgba(0.55, 0.3, 0.85, 1));
        }
        if (kind == K::exercise) {
            const double my = cy - 0.15 * r * u;
            QPainterPath smile(QPointF(x - 0.2 * r, my));
            smile.quadTo(QPointF(x, my - 0.06 * r * u), QPointF(x + 0.2 * r, my));
            strokePath(p, smile, rgba(0.85, 0.55, 1, 1), 1.8, Qt::RoundCap);
        }
        if (kind == K::drinking) stellarStardustSip(p, f, x, cy, r, u);
        else if (kind == K::climb) stellarGravityTethers(p, f, x, cy, r, u);
    });
}

}  // namespace RealmBodies
