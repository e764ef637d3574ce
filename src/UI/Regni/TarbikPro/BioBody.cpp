// Realm 0: a breathing leaf-green blob with fireflies, and its garden props.

#include <cmath>
#include <numbers>

#include "Core/Pet/Pet.h"
#include "UI/Regni/TarbikPro/RealmBodies.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

using namespace RealmPaint;

namespace {

constexpr double kBioPi = std::numbers::pi;

QColor bioBodyColor(double b) {
    return rgba(0.5 * b, 0.8 * b, 0.3 * b, 1);
}
const QColor bioOutline() {
    return rgba(0.3, 0.5, 0.1, 1);
}

void bioYogaPetals(QPainter& p, const Frame& f, double cy) {
    const QColor colors[4] = {NS::withAlpha(NS::systemPink(), 0.85), rgba(0.95, 0.6, 0.7, 0.85),
                              rgba(0.8, 0.5, 0.85, 0.85), rgba(1, 1, 1, 0.9)};
    for (int i = 0; i < 4; ++i) {
        const double a = 0.5 * f.phi + i * kBioPi / 2;
        p.save();
        p.translate(f.x + 1.6 * f.r * std::cos(a), cy + 1.6 * f.r * std::sin(a) * 0.55);
        rotateRad(p, a);
        fillEllipse(p, QRectF(-0.18 * f.r, -0.1 * f.r, 0.36 * f.r, 0.2 * f.r), colors[i]);
        p.restore();
    }
}

void bioMossyTreadmill(QPainter& p, const Frame& f) {
    const double r = f.r, x = f.x, y = f.y;
    const double W = 2.8 * r, H = 0.55 * r, left = x - W / 2, m = y - 0.25 * H;
    const double ph = f.phi - std::floor(f.phi);
    fillRect(p, QRectF(left, y - 0.9 * H, W, H), rgba(0.42, 0.28, 0.16, 1));
    for (int i = 0; i < 8; ++i) {
        const double lx = left + W * i / 8;
        strokeLine(p, {lx, y - 0.9 * H}, {lx, y - 0.1 * H}, rgba(0.3, 0.18, 0.08, 0.55), 0.8);
    }
    fillRect(p, QRectF(left, m - 0.135 * H, W, 0.45 * H), rgba(0.3, 0.58, 0.22, 1));
    for (int i = 0; i < 20; ++i)
        fillEllipse(
            p, QRectF(left + std::fmod(W * (2 * ph + i) / 20, W) - 1.2, m, 2.4, 4 + 2.5 * std::sin(1.7 * i)),
            rgba(0.22, 0.55, 0.18, 1));
    for (int i = 0; i < 10; ++i)
        fillEllipse(p, QRectF(left + std::fmod(W * (2 * ph + i + 0.5) / 10, W) - 1, m, 2, 3),
                    rgba(0.14, 0.38, 0.1, 1));
    const double us[3] = {0.15, 0.55, 0.82};
    for (int i = 0; i < 3; ++i) {
        const double mx = left + W * std::fmod(us[i] + ph, 1.0);
        fillRect(p, QRectF(mx - 1, m + 2, 2, 3), rgba(0.95, 0.92, 0.82, 1));
        fillEllipse(p, QRectF(mx - 2.5, m + 4, 5, 3),
                    i == 1 ? rgba(0.95, 0.75, 0.2, 1) : rgba(0.85, 0.25, 0.2, 1));
        fillRect(p, QRectF(mx - 1.5, m + 5.2, 1, 1), rgba(1, 1, 1, 0.85));
        fillRect(p, QRectF(mx + 0.5, m + 5.5, 1, 1), rgba(1, 1, 1, 0.85));
    }
    for (int j = 0; j < 2; ++j) {
        const double a = 1.5 * f.phi + j * kBioPi;
        glowDot(p, x + 1.4 * r * std::cos(a), y + H + r * (0.4 + 0.3 * std::sin(1.3 * a)), 4, 4,
                rgba(1, 0.83, 0.05, 0.9), rgba(1, 1, 0, 0.7), 5);
    }
    for (int j = 0; j < 3; ++j) {
        const double q = std::fmod(0.8 * f.phi + 0.9 * j, 2.0) / 2;
        p.save();
        p.translate(x - f.face * r * (0.55 + 1.5 * q), y + H + 0.5 * r + 0.25 * r * std::sin(2 * f.phi + j));
        rotateRad(p, 4 * q + j);
        fillEllipse(p, QRectF(-3.5, -1.5, 7, 3), rgba(0.35, 0.65, 0.2, 0.75));
        p.restore();
    }
}

void bioLogWeights(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, x = f.x, u = f.flip;
    const double l = (std::sin(f.phi) + 1) / 2;
    const double hy = cy + u * r * (0.9 + 0.85 * l);
    for (const double side : {-1.0, 1.0}) {
        const QPointF start(x + side * 0.4 * r, cy + 0.2 * r * u);
        const QPointF ctrl(x + side * 0.75 * r, cy + u * r * (0.55 + 0.4 * l));
        const QPointF hand(x + side * 0.95 * r, hy);
        QPainterPath arm(start);
        arm.quadTo(ctrl, hand);
        strokePath(p, arm, rgba(0.28, 0.52, 0.14, 1), 4 + 1.5 * l, Qt::RoundCap);
        if (l > 0.35)
            strokeLine(p, {ctrl.x() - 4, ctrl.y() - 2 * u}, {ctrl.x() + 4, ctrl.y() + 2 * u},
                       rgba(0.18, 0.38, 0.08, 1), 1);
        const QRectF slice = dotRect(hand.x(), hand.y(), 0.75 * r, 0.55 * r);
        fillEllipse(p, slice, rgba(0.48, 0.32, 0.18, 1));
        fillEllipse(p, QRectF(slice.left() + 2, slice.top() + 2, 0.75 * r - 4, 0.2475 * r),
                    rgba(0.62, 0.45, 0.28, 1));
        for (const double s : {0.25, 0.5, 0.75})
            strokeEllipse(p, dotRect(hand.x(), hand.y(), 0.75 * r * s, 0.55 * r * s), rgba(0.32, 0.2, 0.1, 1),
                          1);
        strokeEllipse(p, slice, rgba(0.32, 0.2, 0.1, 1), 1.4);
        if (l > 0.6) {
            const double q1 = std::fmod(0.7 * f.phi, 1.5) / 1.5, q2 = std::fmod(0.7 * f.phi + 1.4, 1.5) / 1.5;
            const std::pair<QPointF, double> leaves[2] = {
                {{hand.x() - 0.2 * r + 0.15 * r * std::sin(f.phi), hy - 1.2 * r * q1 * u}, q1},
                {{hand.x() + 0.2 * r + 0.15 * r * std::sin(f.phi + 1), hy - 1.2 * r * q2 * u}, q2}};
            for (const auto& [at, q] : leaves) {
                p.save();
                p.translate(at);
                rotateRad(p, 2.5 * q);
                fillEllipse(p, QRectF(-3, -1.5, 6, 3), rgba(0.35, 0.65, 0.2, 0.85));
                p.restore();
            }
        }
    }
}

QPointF bioCubicAt(QPointF a, QPointF b, QPointF c, QPointF d, double t) {
    const double m = 1 - t;
    return m * m * m * a + 3 * m * m * t * b + 3 * m * t * t * c + t * t * t * d;
}

void bioVines(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, x = f.x, u = f.flip, face = f.face;
    const double s = (std::sin(3 * f.t) + 1) / 2;
    const QColor stem = rgba(0.2, 0.45, 0.12, 1), inner = rgba(0.12, 0.3, 0.06, 1);
    for (int i = 0; i < 2; ++i) {
        const double si = i == 0 ? s : 1 - s;
        const double g = std::sin(kBioPi * si), o = 1 - g;
        const QPointF S(x + 0.3 * r * face, cy + 0.05 * r * u + 0.2 * r * i);
        const QPointF H(x + face * r * (1.15 - 0.18 * g), cy + u * r * (0.2 + 0.9 * si));
        const QPointF c1(x + face * r * (0.85 - 0.15 * g), cy + u * r * (0.1 + 0.63 * si));
        const QPointF c2(H.x() - 0.15 * r * face, H.y() + 0.05 * r * u);
        QPainterPath vine(S);
        vine.cubicTo(c1, c2, H);
        strokePath(p, vine, stem, 3.6, Qt::RoundCap);
        strokePath(p, vine, inner, 1.2, Qt::RoundCap);
        for (const auto& [tp, rot] : {std::pair{0.35, 0.3 * face - 0.4}, std::pair{0.65, 0.3 * face + 0.3}}) {
            p.save();
            p.translate(bioCubicAt(S, c1, c2, H, tp));
            rotateRad(p, rot);
            fillEllipse(p, QRectF(-3.5, -1.5, 7, 3), rgba(0.4, 0.75, 0.25, 1));
            strokeLine(p, {-3.5, 0}, {3.5, 0}, rgba(0.22, 0.5, 0.12, 1), 0.8);
            p.restore();
        }
        fillEllipse(p, dotRect(H.x(), H.y(), 8, 8), stem);
        strokeEllipse(p, dotRect(H.x(), H.y(), 8, 8), inner, 1);
        for (const auto& [e, c] :
             {std::pair{-1.0, -0.3}, std::pair{-0.35, -0.105}, std::pair{0.35, 0.105}, std::pair{1.0, 0.3}}) {
            const QPointF ctrl(H.x() + face * (6.5 * g - 1.5), H.y() + c * r);
            QPainterPath tendril(H);
            tendril.quadTo(ctrl, QPointF(H.x() + face * (2 + g), H.y() + e * r * (0.18 + 0.1 * g)));
            strokePath(p, tendril, stem, 1.8, Qt::RoundCap);
            if (o > 0.3) fillEllipse(p, dotRect(ctrl.x(), ctrl.y(), 2.4, 2.4), rgba(0.22, 0.5, 0.12, 1));
        }
    }
}

void bioLeafCup(QPainter& p, const Frame& f, double cy) {
    const double r = f.r;
    p.save();
    p.translate(f.x + 0.85 * r * f.face, cy - 0.05 * r * f.flip);
    rotateRad(p, -0.35 * f.face);
    fillEllipse(p, QRectF(-0.45 * r, -0.18 * r, 0.9 * r, 0.36 * r), rgba(0.35, 0.65, 0.2, 1));
    strokeLine(p, {-0.45 * r, 0}, {0.45 * r, 0}, rgba(0.18, 0.4, 0.1, 1), 1.2);
    p.restore();
    const QColor drop = rgba(0.7, 0.92, 1, 0.7 + 0.3 * std::abs(std::sin(2 * f.t)));
    for (int i = 0; i < 3; ++i)
        fillEllipse(p, dotRect(f.x + 0.85 * r * f.face - 0.25 * r + 0.22 * r * i, cy, 4, 4), drop);
}

void bioRelaxing(QPainter& p, const Frame& f) {
    const double r = f.r, x = f.x, y = f.y, t = f.t;
    for (int i = 0; i < 12; ++i)
        fillEllipse(p, QRectF(x - 1.5 * r + 0.3 * r * i, y - 2, 3, 5 + 2 * std::sin(1.3 * i)),
                    rgba(0.35, 0.65, 0.2, 1));
    const QRectF body(x - 1.1 * r, y + 2, 2.2 * r, 0.7 * r);
    fillEllipse(p, body, bioBodyColor(0.95 + 0.05 * std::sin(2 * t)));
    strokeEllipse(p, body, bioOutline(), 2);
    strokeLine(p, {x - 0.4 * r, y + 0.49 * r}, {x - 0.2 * r, y + 0.49 * r}, NS::black(), 2);
    strokeLine(p, {x + 0.2 * r, y + 0.49 * r}, {x + 0.4 * r, y + 0.49 * r}, NS::black(), 2);
    p.save();
    p.translate(x, y + r);
    rotateRad(p, 0.15 + 0.05 * std::sin(0.8 * t));
    fillEllipse(p, QRectF(-r, -0.25 * r, 2 * r, 0.5 * r), rgba(0.3, 0.65, 0.22, 0.9));
    strokeLine(p, {-r, 0}, {r, 0}, rgba(0.15, 0.35, 0.08, 1), 1.5);
    p.restore();
    const double q = std::fmod(0.5 * t, 3.0) / 3;
    const QColor pollen = NS::withAlpha(NS::systemPink(), 0.8 - 0.5 * q);
    for (int i = 0; i < 3; ++i)
        fillEllipse(
            p,
            dotRect(x - 0.3 * r + 0.3 * r * i + 3 * std::sin(t + i), y + 1.5 * r + 0.6 * r * i + r * q, 6, 6),
            pollen);
}

}  // namespace

namespace RealmBodies {

void drawBio(QPainter& p, const Pet& pet, double radius) {
    using K = PetState::Kind;
    drawRealmBody(p, pet, radius, bioRelaxing, [&](const Frame& f) {
        const auto kind = pet.state.kind();
        [[maybe_unused]] const auto [k, eyesClosed, ordinary] = poseFor(pet, f,
                                                                        {.stretch = 1.25,
                                                                         .sit = 0.7,
                                                                         .sleep = 0.85,
                                                                         .collapsed = 0.6,
                                                                         .yoga = {1, 0.04},
                                                                         .exercise = {1, 0.05},
                                                                         .running = {1, 0.08, 2}});
        const double r = f.r, x = f.x, cy = f.centerY(k), t = f.t;

        if (kind == K::yoga)
            bioYogaPetals(p, f, cy);
        else if (kind == K::exercise)
            bioLogWeights(p, f, cy);
        else if (kind == K::running)
            bioMossyTreadmill(p, f);

        p.save();
        p.translate(x, cy);
        QPainterPath body(QPointF(-r, 0));
        body.quadTo(QPointF(-r, r), QPointF(0, 1.05 * r));
        body.quadTo(QPointF(r, r), QPointF(r, 0));
        body.quadTo(QPointF(r, -r), QPointF(0, -0.9 * r));
        body.quadTo(QPointF(-r, -r), QPointF(-r, 0));
        body.closeSubpath();
        fillPath(p, body, bioBodyColor(0.95 + 0.05 * std::sin(2.5 * t)));
        for (int i = 0; i < 3; ++i) {
            const double a = 1.8 * t + 2.1 * i;
            glowDot(p, 1.3 * r * std::cos(a), 0.8 * r * std::sin(1.2 * a), 4, 4, rgba(1, 0.95, 0.25, 1),
                    rgba(1, 0.85, 0.2, 0.9), 4);
        }
        strokePath(p, body, bioOutline(), 2.5);
        p.restore();

        const double ey = cy + 0.1 * r * f.flip;
        for (const double ex : {x - 0.35 * r, x + 0.35 * r}) {
            if (eyesClosed)
                strokeLine(p, {ex - 0.1 * r, ey}, {ex + 0.1 * r, ey}, NS::black(), 2);
            else
                fillEllipse(p, QRectF(ex - 0.12 * r, ey - 0.15 * r, 0.24 * r, 0.3 * r), NS::black());
        }
        if (kind == K::exercise) {
            const double my = cy - 0.15 * r * f.flip;
            QPainterPath smile(QPointF(x - 0.2 * r, my));
            smile.quadTo(QPointF(x, my - 0.072 * r * f.flip), QPointF(x + 0.2 * r, my));
            strokePath(p, smile, NS::black(), 1.8);
        }
        const QColor cheek = NS::withAlpha(NS::systemPink(), 0.3);
        fillEllipse(p, QRectF(x - 0.65 * r, ey - 0.4 * r, 0.4 * r, 0.2 * r), cheek);
        fillEllipse(p, QRectF(x + 0.25 * r, ey - 0.4 * r, 0.4 * r, 0.2 * r), cheek);

        if (kind == K::drinking)
            bioLeafCup(p, f, cy);
        else if (kind == K::climb)
            bioVines(p, f, cy);
    });
}

}  // namespace RealmBodies
