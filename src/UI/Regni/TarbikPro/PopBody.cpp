// Realm 6: a flat, bright pop-art disc with a star, big eyes and platform boots.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Core/Pet/Pet.h"
#include "UI/Regni/TarbikPro/RealmBodies.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

using namespace RealmPaint;

namespace {

constexpr double kPopPi = std::numbers::pi;

QPainterPath popStar(double cx, double cy, double R, double rho) {
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const double a = (-90 + 36 * i) * kPopPi / 180, rad = i % 2 == 0 ? R : rho;
        const QPointF at(cx + rad * std::cos(a), cy + rad * std::sin(a));
        if (i == 0) star.moveTo(at);
        else star.lineTo(at);
    }
    star.closeSubpath();
    return star;
}

void popStarShape(QPainter& p, double cx, double cy, double R, double rho, const QColor& fill, const QColor& ink, double width) {
    const QPainterPath star = popStar(cx, cy, R, rho);
    fillPath(p, star, fill);
    strokePath(p, star, ink, width);
}

QPainterPath popLines(std::initializer_list<std::pair<QPointF, QPointF>> segments) {
    QPainterPath path;
    for (const auto& [a, b] : segments) {
        path.moveTo(a);
        path.lineTo(b);
    }
    return path;
}

void popRelaxing(QPainter& p, const Frame& f) {
    const double r = f.r, x = f.x, y = f.y, t = f.t;
    const double pulse = 1 + 0.04 * std::sin(1.8 * t);
    const struct {
        QColor fill;
        double w, h;
    } mats[3] = {{NS::withAlpha(NS::cyan(), 0.55), 2.5, 0.55}, {NS::withAlpha(NS::systemPink(), 0.65), 2.2, 0.45},
                 {NS::withAlpha(NS::systemYellow(), 0.75), 1.8, 0.35}};
    for (const auto& m : mats) {
        const QRectF mat = dotRect(x, y, m.w * r * pulse, m.h * r);
        fillEllipse(p, mat, m.fill);
        strokeEllipse(p, mat, NS::black(), 1.8);
    }
    const double by = y + 0.255 * r;
    fillEllipse(p, QRectF(x - r - 3, by - 0.425 * r - 3, 2 * r + 6, 0.85 * r + 6), NS::white());
    fillEllipse(p, dotRect(x, by, 2 * r, 0.85 * r), NS::systemPink());
    strokeEllipse(p, dotRect(x, by, 2 * r, 0.85 * r), NS::black(), 3);
    popStarShape(p, x - 0.4 * r, by + 0.085 * r, 0.22 * r, 0.09 * r, NS::systemYellow(), NS::black(), 1.2);
    const double ey = by + 0.255 * r;
    QPainterPath eyes;
    for (const double ex : {x - 0.32 * r, x + 0.32 * r}) {
        eyes.moveTo(ex - 0.1 * r, ey);
        eyes.quadTo(QPointF(ex, ey + 0.1 * r), QPointF(ex + 0.1 * r, ey));
    }
    strokePath(p, eyes, NS::black(), 2.5, Qt::RoundCap);
    const double mY = by + 0.0425 * r;
    QPainterPath mouth(QPointF(x - 0.22 * r, mY));
    mouth.quadTo(QPointF(x, mY - 0.18 * r), QPointF(x + 0.22 * r, mY));
    strokePath(p, mouth, NS::black(), 2.5, Qt::RoundCap);
    fillEllipse(p, QRectF(x - 0.55 * r, ey - 0.3 * r, 0.3 * r, 0.15 * r), rgba(1, 0.18, 0.55, 0.7));
    fillEllipse(p, QRectF(x + 0.25 * r, ey - 0.3 * r, 0.3 * r, 0.15 * r), rgba(1, 0.18, 0.55, 0.7));
    for (int i = 0; i < 6; ++i) {
        const double q = std::fmod(0.6 * t + 1.3 * i, 3.5) / 3.5, a = std::max(1 - q, 0.0);
        const double tx = x + 0.35 * r * (i - 3) + 4 * std::sin(1.2 * t + i), ty = by + 0.4675 * r + 1.6 * r * q;
        if (i % 2 == 0) {
            QPainterPath heart;
            heart.addEllipse(QRectF(tx - 0.108 * r, ty + 0.009 * r, 0.108 * r, 0.108 * r));
            heart.addEllipse(QRectF(tx, ty + 0.009 * r, 0.108 * r, 0.108 * r));
            heart.moveTo(tx - 0.099 * r, ty + 0.054 * r);
            heart.lineTo(tx + 0.099 * r, ty + 0.054 * r);
            heart.lineTo(tx, ty - 0.09 * r);
            heart.closeSubpath();
            heart.setFillRule(Qt::WindingFill);
            fillPath(p, heart, rgba(1, 0.18, 0.55, 0.95 * a));
        } else {
            popStarShape(p, tx, ty, 0.14 * r, 0.06 * r, rgba(1, 0.83, 0.05, 0.95 * a), rgba(0, 0, 0, 0.85 * a), 1);
        }
    }
}

void popRainbowTrack(QPainter& p, const Frame& f) {
    const double r = f.r, cx = f.x, footY = f.y;
    const QColor stripes[6] = {NS::systemRed(), NS::systemOrange(), NS::systemYellow(), NS::systemGreen(), NS::systemBlue(), NS::systemPurple()};
    for (int i = 0; i < 6; ++i) fillRect(p, QRectF(cx - 1.5 * r, footY - 1 - 3.5 * i, 3 * r, 3), stripes[i]);
    for (int j = 0; j < 5; ++j) {
        const double u = std::fmod(2 * f.phi + 1.6 * j, 3.0) / 3, s = 3 * r * u - 1.5 * r;
        const double R = 0.1 * r + 0.03 * r * std::sin(3 * f.t + j);
        popStarShape(p, f.face > 0 ? cx - s : cx + s, footY + 0.25 * r + 0.2 * r * std::sin(f.t + 2.3 * j), R, 0.4 * R, NS::white(),
                     NS::black(), 1);
    }
}

void popBoombox(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, cx = f.x, u = f.flip, phi = f.phi;
    const double lambda = (std::sin(phi) + 1) / 2, by = cy + u * (0.95 * r + 0.85 * r * lambda), d = 0.06 * r * (1 - lambda);
    strokePath(p,
               popLines({{{cx - 0.35 * r, cy + 0.2 * r * u}, {cx - 1.1 * r + d, by}}, {{cx + 0.35 * r, cy + 0.2 * r * u}, {cx + 1.1 * r - d, by}}}),
               NS::black(), 4, Qt::RoundCap);
    const QRectF casing(cx - 1.3 * r, by - 0.5 * r, 2.6 * r, r);
    fillRect(p, casing, gray(0.15, 1));
    QPainterPath casingPath;
    casingPath.addRect(casing);
    strokePath(p, casingPath, NS::black(), 2.5, Qt::RoundCap);
    for (const double sigma : {-1.0, 1.0}) {
        const double sx = cx + 0.728 * sigma * r;
        fillEllipse(p, dotRect(sx, by, 0.72 * r, 0.72 * r), gray(0.35, 1));
        strokeEllipse(p, dotRect(sx, by, 0.612 * r, 0.612 * r), NS::cyan(), 2);
        const double cone = 0.36 * r * (0.6 + 0.4 * std::abs(std::sin(4 * phi + sigma)));
        fillEllipse(p, dotRect(sx, by, cone, cone), NS::black());
        fillEllipse(p, QRectF(sx - 0.108 * r, by + 0.072 * r, 0.072 * r, 0.072 * r), NS::white());
    }
    const QRectF window(cx - 0.442 * r, by - 0.15 * r, 0.884 * r, 0.3 * r);
    fillRect(p, window, gray(0.85, 1));
    QPainterPath windowPath;
    windowPath.addRect(window);
    strokePath(p, windowPath, NS::black(), 1.5, Qt::RoundCap);
    for (const double s : {-1.0, 1.0}) fillEllipse(p, dotRect(cx + s * 0.19448 * r, by, 0.108 * r, 0.108 * r), gray(0.3, 1));
    strokeLine(p, {cx - 1.3 * r + 4, by + 0.5 * r}, {cx - 1.3 * r, by + 1.05 * r}, NS::black(), 2, Qt::RoundCap);
    fillEllipse(p, dotRect(cx - 1.3 * r, by + 1.05 * r, 6, 6), NS::systemYellow());
    for (int j = 0; j < 2; ++j) {
        const double q = std::fmod(phi + 1.5 * j, 2.0) / 2;
        const double nx = cx + (2 * j - 1) * 0.78 * r + 0.15 * r * std::sin(2 * kPopPi * q), ny = by + 0.6 * r + q * r;
        fillEllipse(p, QRectF(nx - 4, ny - 3, 7, 5), NS::withAlpha(NS::systemPurple(), 0.5 + 0.5 * std::abs(std::sin(3 * phi))));
        strokeLine(p, {nx + 3, ny - 1}, {nx + 3, ny + 0.2 * r}, NS::systemPurple(), 1.5, Qt::RoundCap);
    }
}

void popGroovyAura(QPainter& p, const Frame& f, double cy) {
    for (const auto& [colour, offset] : {std::pair{NS::systemPink(), 0.0}, std::pair{NS::systemYellow(), 0.7}, std::pair{NS::cyan(), 1.4}}) {
        const double q = std::fmod(0.8 * f.phi + offset, 2.0) / 2, R = 1.1 * f.r * (1 + q);
        strokeEllipse(p, QRectF(f.x - R, cy - 0.6 * R, 2 * R, 1.2 * R), NS::withAlpha(colour, 0.7 * (1 - q)), 3);
    }
}

void popBobaTea(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, cx = f.x, u = f.flip, face = f.face, t = f.t;
    const double kx = cx + 1.05 * r * face, ky = cy - 0.05 * r * u;
    strokeLine(p, {cx + 0.3 * r * face, cy + 0.05 * r * u}, {kx - 0.3825 * r * face, ky}, NS::black(), 4, Qt::RoundCap);
    const QRectF cup(kx - 0.425 * r, ky - 0.55 * r, 0.85 * r, 1.1 * r);
    fillRect(p, cup, rgba(1, 0.85, 0.92, 0.85));
    QPainterPath cupPath;
    cupPath.addRect(cup);
    strokePath(p, cupPath, NS::black(), 2.5, Qt::RoundCap);
    const QRectF lid(kx - 0.425 * r - 2, ky + 0.55 * r - 0.0825 * r, 0.85 * r + 4, 0.165 * r);
    fillRect(p, lid, NS::white());
    QPainterPath lidPath;
    lidPath.addRect(lid);
    strokePath(p, lidPath, NS::black(), 2, Qt::RoundCap);
    const double bob = 1.5 * std::abs(std::sin(2.2 * t));
    const std::pair<double, double> pearls[5] = {{-0.238, 0.11}, {-0.0425, 0.165}, {0.17, 0.11}, {-0.1275, 0.22}, {0.0425, 0.242}};
    for (const auto& [a, b] : pearls) fillEllipse(p, QRectF(kx + a * r - 3, ky - 0.55 * r + b * r + bob, 7, 6), rgba(0.2, 0.1, 0.08, 1));
    fillRect(p, QRectF(kx - 0.2975 * r, ky - 0.11 * r, 0.085 * r, 0.495 * r), rgba(1, 1, 1, 0.6));
    const QPointF base(kx - 0.1275 * r * face, ky + 0.55 * r + 0.0825 * r), tip(base.x() - 0.5 * r * face, base.y() + 0.95 * r);
    strokeLine(p, base, tip, NS::systemPink(), 8, Qt::RoundCap);
    QPainterPath ticks;
    for (const double s : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        const QPointF at = base + s * (tip - base);
        ticks.moveTo(at.x() - 3, at.y() - 1);
        ticks.lineTo(at.x() + 3, at.y() + 1);
    }
    strokePath(p, ticks, NS::white(), 2, Qt::RoundCap);
    strokeLine(p, base, tip, NS::black(), 1.5, Qt::RoundCap);
}

void popGlovedHands(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, cx = f.x, u = f.flip, face = f.face;
    const double sigma = std::sin(2.2 * f.walkPhase), gamma = std::cos(2.2 * f.walkPhase);
    const double hx = cx + 0.95 * r * face, mid = cy + 0.5 * r * u, half = 0.45 * r * u;
    const QPointF A(hx - 0.22 * r * face * std::max(gamma, 0.0), mid + half * sigma);
    const QPointF B(hx - 0.22 * r * face * std::max(-gamma, 0.0), mid - half * sigma);
    strokePath(p, popLines({{{cx + 0.2 * r * face, cy + 0.2 * r * u}, A}, {{cx + 0.2 * r * face, cy - 0.1 * r * u}, B}}), NS::black(), 4,
               Qt::RoundCap);
    const double g = 0.32 * r;
    const auto glove = [&](QPointF h, bool upper) {
        fillEllipse(p, dotRect(h.x(), h.y(), 2 * g, 2 * g), NS::white());
        strokeEllipse(p, dotRect(h.x(), h.y(), 2 * g, 2 * g), NS::black(), 2.5);
        QPainterPath fingers;
        for (const double dx : {-0.3 * g, 0.0, 0.3 * g}) {
            fingers.moveTo(h.x() + dx, h.y() + 0.15 * g);
            fingers.lineTo(h.x() + dx, h.y() + 0.55 * g);
        }
        strokePath(p, fingers, NS::black(), 1.5, Qt::RoundCap);
        if (!upper) return;
        strokePath(p,
                   popLines({{{h.x() + 1.05 * g * face, h.y() - 0.2 * g}, {h.x() + 1.45 * g * face, h.y() - 0.2 * g}},
                             {{h.x() + 1.05 * g * face, h.y() + 0.2 * g}, {h.x() + 1.45 * g * face, h.y() + 0.2 * g}}}),
                   rgba(0, 0, 0, 0.45), 1.2, Qt::RoundCap);
    };
    glove(A, sigma > 0);
    glove(B, sigma <= 0);
}

void popBoot(QPainter& p, double bx, double by, double r, double u, double face) {
    const double tau = 0.06 * r * face;
    const double soleLeft = bx - 0.45 * r + tau, soleA = by - 0.365 * r * u, soleB = by - 0.185 * r * u;
    const QRectF sole(soleLeft, std::min(soleA, soleB), 0.9 * r, std::abs(soleA - soleB));
    fillRect(p, sole, NS::systemYellow());
    QPainterPath solePath;
    solePath.addRect(sole);
    strokePath(p, solePath, NS::black(), 2, Qt::RoundCap);
    const double ly = sole.top() + 0.09 * r + 0.018 * r * u;
    strokeLine(p, {sole.left() + 2, ly}, {sole.right() - 2, ly}, rgba(0, 0, 0, 0.7), 1, Qt::RoundCap);
    const double l = bx - 0.375 * r, rt = bx + 0.375 * r, bot = by - 0.185 * r, top = by + 0.185 * r, cxr = 0.24 * r, cyr = 0.1776 * r;
    QPainterPath shaft(QPointF(l + cxr, bot));
    shaft.lineTo(rt - cxr, bot);
    shaft.quadTo(QPointF(rt, bot), QPointF(rt, bot + cyr));
    shaft.lineTo(rt, top - cyr);
    shaft.quadTo(QPointF(rt, top), QPointF(rt - cxr, top));
    shaft.lineTo(l + cxr, top);
    shaft.quadTo(QPointF(l, top), QPointF(l, top - cyr));
    shaft.lineTo(l, bot + cyr);
    shaft.quadTo(QPointF(l, bot), QPointF(l + cxr, bot));
    shaft.closeSubpath();
    fillPath(p, shaft, gray(0.08, 1));
    strokePath(p, shaft, NS::black(), 2.5, Qt::RoundCap);
    {
        QPen stitch(NS::systemYellow(), 1.5);
        stitch.setCapStyle(Qt::RoundCap);
        stitch.setDashPattern({3 / 1.5, 1.5 / 1.5});
        p.save();
        p.setPen(stitch);
        p.drawLine(QPointF(l + 2, by - 0.1665 * r * u), QPointF(rt - 2, by - 0.1665 * r * u));
        p.restore();
    }
    const double e = std::max(0.0375 * r, 1.2);
    QPointF L[3], R[3];
    const double rows[3] = {0.05, 0.23, 0.41};
    for (int c = 0; c < 3; ++c) {
        L[c] = {bx - 0.135 * r, by + rows[c] * 0.37 * r * u};
        R[c] = {bx + 0.135 * r, by + rows[c] * 0.37 * r * u};
        fillEllipse(p, dotRect(L[c].x(), L[c].y(), 2 * e, 2 * e), gray(0.85, 1));
        fillEllipse(p, dotRect(R[c].x(), R[c].y(), 2 * e, 2 * e), gray(0.85, 1));
    }
    strokePath(p, popLines({{L[0], R[1]}, {R[0], L[1]}, {L[1], R[2]}, {R[1], L[2]}}), NS::white(), 1.2, Qt::RoundCap);
    fillRect(p, QRectF(l + 0.1125 * r, bot + 0.074 * r, 0.06 * r, 0.2035 * r), rgba(1, 1, 1, 0.25));
    const double heelX = face > 0 ? sole.left() - 0.02925 * r : sole.right() - 0.16575 * r;
    const QRectF heel(heelX, std::min(soleA, soleA + 0.108 * r * u), 0.195 * r, 0.108 * r);
    fillRect(p, heel, gray(0.1, 1));
    QPainterPath heelPath;
    heelPath.addRect(heel);
    strokePath(p, heelPath, NS::black(), 1.2, Qt::RoundCap);
}

void popBoots(QPainter& p, const Pet& pet, const Frame& f, double cx, double footY) {
    using K = PetState::Kind;
    const double r = f.r, u = f.flip;
    double dL = 0, dR = 0, liftL = 0, liftR = 0;
    const auto kind = pet.state.kind();
    if (kind == K::walk) {
        const double s = std::sin(f.walkPhase);
        dL = 0.4125 * r * s, dR = -dL, liftL = 0.1375 * r * std::max(s, 0.0), liftR = 0.1375 * r * std::max(-s, 0.0);
    } else if (kind == K::running) {
        const double s = std::sin(1.6 * f.phi);
        dL = 0.6375 * r * s, dR = -dL, liftL = 0.275 * r * std::max(s, 0.0), liftR = 0.275 * r * std::max(-s, 0.0);
    } else if (kind == K::exercise) {
        liftL = liftR = 0.044 * r * std::abs(std::sin(f.phi));
    } else if (kind == K::yoga) {
        dL = dR = 0.075 * r * std::sin(0.7 * f.phi);
    } else if (pet.state.isIdle() && pet.state.idleAction() == IdleAction::stretch) {
        dL = -0.075 * r, dR = 0.075 * r;
    } else if (pet.state.isIdle() && pet.state.idleAction() == IdleAction::sit) {
        dL = 0.075 * r, dR = -0.075 * r;
    }
    const auto left = [&] { popBoot(p, cx - 0.35 * r + dL, footY + u * (0.365 * r + liftL), r, u, f.face); };
    const auto right = [&] { popBoot(p, cx + 0.35 * r + dR, footY + u * (0.365 * r + liftR), r, u, f.face); };
    if (dR > dL) left(), right();
    else right(), left();
}

}  // namespace

namespace RealmBodies {

void drawPop(QPainter& p, const Pet& pet, double radius) {
    using K = PetState::Kind;
    drawRealmBody(p, pet, radius, popRelaxing, [&](const Frame& f) {
        const auto kind = pet.state.kind();
        const double r = f.r, x = f.x, y = f.y, u = f.flip, t = f.t;
        const auto pose = poseFor(pet, f, {.stretch = 1.25, .sit = 0.7, .sleep = 0.85, .collapsed = 0.6, .yoga = {1, 0.04},
                                           .exercise = {1, 0.06}, .running = {1, 0.1, 2}});
        const bool airborne = kind == K::sleep || kind == K::collapsed || kind == K::swinging || kind == K::fall ||
                              kind == K::jump || kind == K::climb;
        const bool boots = kind == K::carried || (!airborne && pet.orientation == Orientation::floor);
        double m = 0.4;
        if (kind == K::running) m = 0.9;
        else if (kind == K::exercise) m = 0.8;
        else if (kind == K::drinking) m = 0.6;
        else if (kind == K::sleep) m = 0;
        else if (kind == K::collapsed) m = -0.3;
        const double bob = kind == K::walk ? 0.04 * r * std::sin(2 * f.walkPhase) : kind == K::running ? 0.06 * r * std::sin(3.2 * f.phi) : 0;
        const double cy = y + u * (pose.k * r + (boots ? 0.8 * r : 0) + bob);

        if (kind == K::running) popRainbowTrack(p, f);
        else if (kind == K::exercise) popBoombox(p, f, cy);
        else if (kind == K::yoga) popGroovyAura(p, f, cy);

        QColor body = rgba(1, 0.18, 0.55, 1);
        if (kind == K::yoga) body = rgba(0.95, 0.6, 0.9, 1);
        else if (kind == K::sleep || kind == K::collapsed) body = rgba(0.95, 0.55, 0.75, 1);
        else if (kind == K::drinking) body = rgba(0.3, 0.85, 0.95, 1);
        else if (kind == K::exercise) body = NS::systemYellow();
        else if (kind == K::running) body = NS::systemPink();
        p.save();
        p.translate(x, cy);
        fillEllipse(p, QRectF(-r - 3, -r - 3, 2 * r + 6, 2 * r + 6), NS::white());
        fillEllipse(p, dotRect(0, 0, 2 * r, 2 * r), body);
        popStarShape(p, 0.35 * r, 0.35 * r, 0.32 * r * (0.85 + 0.15 * std::sin(3 * t)), 0.13 * r, rgba(1, 0.83, 0.05, 1), NS::black(), 1.5);
        strokeEllipse(p, dotRect(0, 0, 2 * r, 2 * r), NS::black(), 3);
        p.restore();

        const double ey = cy + 0.15 * r * u;
        if (pose.closed) {
            QPainterPath lids;
            for (const double ex : {x - 0.3 * r, x + 0.3 * r}) {
                lids.moveTo(ex - 0.18 * r, ey);
                lids.quadTo(QPointF(ex, ey + 0.1 * r * u), QPointF(ex + 0.18 * r, ey));
            }
            strokePath(p, lids, NS::black(), 3);
        } else {
            for (const double ex : {x - 0.3 * r, x + 0.3 * r}) {
                const QRectF white(ex - 0.2 * r, ey - 0.22 * r, 0.4 * r, 0.44 * r);
                fillEllipse(p, white, NS::white());
                strokeEllipse(p, white, NS::black(), 2);
            }
            for (const double ex : {x - 0.3 * r, x + 0.3 * r}) fillEllipse(p, QRectF(ex - 0.08 * r, ey - 0.12 * r, 0.16 * r, 0.24 * r), NS::black());
        }
        if (m != 0) {
            const double my = cy - 0.3 * r * u;
            QPainterPath mouth(QPointF(x - 0.22 * r, my));
            mouth.quadTo(QPointF(x, my - 0.18 * r * u * m), QPointF(x + 0.22 * r, my));
            strokePath(p, mouth, NS::black(), 2.5);
        }
        if (kind == K::drinking) popBobaTea(p, f, cy);
        else if (kind == K::climb) popGlovedHands(p, f, cy);
        if (boots) {
            if (kind == K::carried) {
                const double d = pet.feetDragX;
                popBoots(p, pet, f, x + d, cy - 2 * r * u - 0.18 * u * r * std::abs(d) / std::max(r, 1.0));
            } else {
                popBoots(p, pet, f, x, y);
            }
        }
    });
}

}  // namespace RealmBodies
