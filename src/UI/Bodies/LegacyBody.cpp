#include "UI/Bodies/LegacyBody.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "Core/Pet/Pet.h"
#include "Platform/Clock.h"

namespace {

using K = PetState::Kind;

QColor rgb(double r, double g, double b, double a = 1) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}
QColor legacyWhite(double w, double a = 1) { return rgb(w, w, w, a); }

const QColor kOutline = rgb(0.35, 0.18, 0.12);

void fillEllipse(QPainter& p, const QRectF& r, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(r);
}
void fillRect(QPainter& p, const QRectF& r, const QColor& c) { p.fillRect(r, c); }
void fillCircle(QPainter& p, QPointF c, double radius, const QColor& color) {
    fillEllipse(p, QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), color);
}
QPen pen(const QColor& c, double width, Qt::PenCapStyle cap = Qt::RoundCap) {
    return QPen(c, width, Qt::SolidLine, cap, cap == Qt::RoundCap ? Qt::RoundJoin : Qt::MiterJoin);
}
void line(QPainter& p, QPointF a, QPointF b) { p.drawLine(a, b); }
void quad(QPainter& p, QPointF from, QPointF control, QPointF to) {
    QPainterPath path(from);
    path.quadTo(control, to);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}
void fillPolygon(QPainter& p, std::initializer_list<QPointF> pts, const QColor& c) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    auto it = pts.begin();
    path.moveTo(*it);
    for (++it; it != pts.end(); ++it) path.lineTo(*it);
    path.closeSubpath();
    p.fillPath(path, c);
}

enum class ArmPose { none, climbing, stretching, lifting, meditating, drinking };
enum class Mouth { curve, yawn, open, openOrCurve };
enum class Legs { still, walking, climbing, running, dangling, none };

struct Pose {
    double lift = 1;
    double tilt = 0;
    ArmPose arms = ArmPose::none;
    Mouth mouth = Mouth::curve;
    bool eyesShut = false;
    Legs legs = Legs::still;
};

double idleFade(double t, double d) {
    if (d <= 0) return 1;
    if (t < 0.35) return t / 0.35;
    if (t > d - 0.35) return std::max((d - t) / 0.35, 0.0);
    return 1;
}

Pose poseFor(const Pet& pet) {
    const double t = pet.stateTimer, f = idleFade(t, pet.stateDuration);
    Pose p;
    switch (pet.state.kind()) {
    case K::climb: p.arms = ArmPose::climbing; p.legs = Legs::climbing; break;
    case K::idle:
        switch (pet.state.idleAction()) {
        case IdleAction::lookAround: break;
        case IdleAction::stretch: p.lift = 1 + 0.15 * f; p.arms = ArmPose::stretching; break;
        case IdleAction::yawn: p.mouth = Mouth::yawn; p.eyesShut = std::sin(5 * t) > 0.4; break;
        case IdleAction::sit:
            p.lift = 1 - 0.35 * f;
            if (BodyStyle::isSittingDeeply(pet)) p.legs = Legs::none;
            break;
        }
        break;
    case K::walk: p.mouth = Mouth::openOrCurve; p.legs = Legs::walking; break;
    case K::fall: case K::jump: p.mouth = Mouth::openOrCurve; break;
    case K::sleep: p.lift = 0.88; p.eyesShut = true; p.legs = Legs::none; break;
    case K::alert: case K::thinking: p.mouth = Mouth::openOrCurve; break;
    case K::carried:
        p.lift = 1.05; p.tilt = 0.12 * std::sin(pet.carryWiggle); p.legs = Legs::dangling; break;
    case K::eat: p.mouth = Mouth::open; break;
    case K::askingFeed: case K::askingSelfSnack: p.mouth = Mouth::openOrCurve; break;
    case K::exercise:
        p.lift = 1 + 0.05 * std::sin(pet.exercisePhase); p.arms = ArmPose::lifting; p.legs = Legs::none;
        break;
    case K::running: p.lift = 1 + 0.08 * std::sin(2 * pet.exercisePhase); p.legs = Legs::running; break;
    case K::yoga:
        p.lift = 1 + 0.04 * std::sin(pet.exercisePhase); p.arms = ArmPose::meditating; p.legs = Legs::none;
        break;
    case K::collapsed: p.lift = 0.4; p.eyesShut = true; p.legs = Legs::none; break;
    case K::drinking: p.arms = ArmPose::drinking; p.mouth = Mouth::open; p.legs = Legs::none; break;
    case K::swinging: case K::phoenixAscension: case K::sageAscension: case K::hiding: case K::relaxing:
        p.mouth = Mouth::openOrCurve;
        break;
    }
    if (p.mouth == Mouth::openOrCurve) p.mouth = pet.openMouth ? Mouth::open : Mouth::curve;
    return p;
}


// What the two highest stages wear over the body: top hat, spectacles and moustache for an emperor,
// halo and flapping wings for an angel. Placed on the standing body, so a sunk pose keeps them high.
void drawStageRegalia(QPainter& p, const Pet& pet, double r, double cx, double footY, double squashV) {
    const double s = pet.orientation == Orientation::ceiling ? -1 : 1;
    const double qy = footY + s * r * squashV;
    const double T = qy + s * r;
    const bool angel = pet.stats.filesEaten >= 500;
    if (!angel && pet.stats.xp < 200) return;
    p.save();
    if (!angel) {
        const QColor ink = legacyWhite(0.06);
        fillEllipse(p, QRectF(cx - 0.8 * r, T - 1.5, 1.6 * r, 6), ink);
        const double yc = s > 0 ? T + 3 : qy - 1.95 * r - 3;
        fillRect(p, QRectF(cx - 0.525 * r, yc, 1.05 * r, 0.95 * r), ink);
        fillEllipse(p, QRectF(cx - 0.525 * r, qy + s * (1.95 * r + 3) - 2, 1.05 * r, 4), ink);
        fillRect(p, QRectF(cx - 0.525 * r, s > 0 ? T + 5 : T - 8, 1.05 * r, 3), rgb(0.78, 0.18, 0.18));
        const double q = std::max(0.2 * r, 4.5), ey = qy + 0.18 * s * r;
        p.setPen(pen(ink, 1.6, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(cx - 0.34 * r, ey), q, q);
        p.drawEllipse(QPointF(cx + 0.34 * r, ey), q, q);
        line(p, {cx - 0.34 * r + q, ey}, {cx + 0.34 * r - q, ey});
        const double my = qy - 0.18 * s * r;
        p.setPen(pen(ink, 2.2, Qt::RoundCap));
        quad(p, {cx - 1, my}, {cx - 0.25 * r, my + 3}, {cx - 0.45 * r, my - 1.5});
        quad(p, {cx + 1, my}, {cx + 0.25 * r, my + 3}, {cx + 0.45 * r, my - 1.5});
        p.restore();
        return;
    }
    const double c = 0.85 * r, hy = qy + 1.25 * s * r;
    p.setPen(pen(rgb(1, 0.85, 0.3, 0.95), 2.6, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(cx - c, hy - 0.28 * c, 2 * c, 0.55 * c));
    fillEllipse(p, QRectF(cx - 1.4 * c, hy - 0.5 * c, 2.8 * c, c), rgb(1, 0.95, 0.65, 0.18));
    const double W = 1.3 * r, H = 0.95 * r, wy = qy + 0.2 * s * r;
    const double flap = M_PI / 10 + 0.18 * std::sin(2.5 * pet.clock().now());
    for (const double side : {-1.0, 1.0}) {
        p.save();
        p.translate(cx + side * 0.55 * r, wy);
        p.rotate(side * flap * 180 / M_PI);
        QPainterPath wing(QPointF(0, 0));
        wing.cubicTo(QPointF(side * 0.3 * W, 0.6 * H), QPointF(side * 0.65 * W, 0.3 * H), QPointF(side * 0.95 * W, 0.1 * H));
        wing.cubicTo(QPointF(side * 0.55 * W, -0.3 * H), QPointF(side * 0.15 * W, -0.15 * H), QPointF(0, 0));
        wing.closeSubpath();
        p.fillPath(wing, rgb(1, 1, 1, 0.88));
        p.strokePath(wing, pen(legacyWhite(0.55, 0.85), 1.3, Qt::FlatCap));
        p.setPen(pen(legacyWhite(0.7, 0.55), 1, Qt::FlatCap));
        for (const double n : {0.4, 0.6, 0.78}) line(p, {side * 0.35 * n * W, -0.1 * H}, {side * n * W, 0.1 * H});
        p.restore();
    }
    p.restore();
}
}  // namespace

namespace LegacyBody {

void drawPet(QPainter& p, const Pet& pet, const LegacyBodyInputs& in) {
    if (pet.state == PetState::hiding) return;
    if (pet.state == PetState::relaxing) {
        drawRelaxingPose(p, pet, in);
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double x = pet.x, y = pet.y, R = in.radius, t = pet.stateTimer;
    const bool onFloor = pet.orientation == Orientation::floor;
    const double s = onFloor ? 1 : -1;
    const double a = pet.facingRight ? 1 : -1;
    const K kind = pet.state.kind();

    double sH = 1, sV = 1;
    if (onFloor && (kind == K::walk || kind == K::fall || kind == K::jump) && in.headroom < 2 * R) {
        sV = std::max(in.headroom / (2 * R), 0.45);
        sH = 1 + (1 - sV) * 0.5;
    }

    Pose pose = poseFor(pet);
    if (kind != K::collapsed && pet.pantIntensity > 0.05) {
        pose.lift += 0.06 * pet.pantIntensity * std::sin(pet.pantPhase);
    }
    if (kind != K::eat && pet.openMouth) sH *= 1.05;
    if (kind == K::eat) {
        sH *= 1.1 + 0.06 * std::abs(std::sin(9 * t)) + (in.hasPendingFiles ? 0.14 : 0);
        sV *= 0.96;
    }
    if (kind == K::collapsed) {
        sH *= 1.45;
        sV *= 0.55;
    }
    double cy = y + s * R * sV * pose.lift;
    // A sunk pose (asleep, collapsed) on the screen's bottom edge would lose its lowest pixels
    // there: the body rests on the edge instead.
    if (onFloor) cy = std::max(cy, in.screenBottomY + R * sV);
    const QPointF C(x, cy);

    double w = 0;
    switch (pose.legs) {
    case Legs::walking: w = 0.45 * R * std::sin(pet.walkPhase); break;
    case Legs::climbing: w = 0.3 * R * std::sin(pet.walkPhase); break;
    case Legs::running: w = 0.65 * R * std::sin(2 * pet.exercisePhase); break;
    default: break;
    }

    // 1. Walking shadow.
    if (kind == K::walk && onFloor) {
        fillEllipse(p, QRectF(x - 0.95 * R * sH, y - 3.5, 1.9 * R * sH, 5), rgb(0, 0, 0, 0.32));
    }
    // 2. Treadmill.
    if (kind == K::running) {
        const QRectF belt(x - 1.4 * R, y - 8, 2.8 * R, 8);
        fillRect(p, belt, legacyWhite(0.18));
        fillEllipse(p, QRectF(belt.left() - 6.8, y - 7.4, 6.8, 6.8), legacyWhite(0.3));
        fillEllipse(p, QRectF(belt.right(), y - 7.4, 6.8, 6.8), legacyWhite(0.3));
        p.setPen(pen(legacyWhite(0.55), 1.6, Qt::FlatCap));
        const double o = std::fmod(24 * pet.exercisePhase, 18.0);
        for (double sx = belt.left() + o; sx < belt.right(); sx += 18) line(p, {sx, y - 6}, {sx, y - 2});
        fillRect(p, QRectF(belt.left() - 14, y, 10, 14), legacyWhite(0.25));
        fillEllipse(p, QRectF(belt.left() - 10, y + 8, 3, 3), rgb(0.95, 0.3, 0.3));
    }
    // 4. Legs.
    const bool legless = kind == K::sleep || kind == K::carried || kind == K::collapsed ||
                         kind == K::exercise || kind == K::drinking || kind == K::yoga ||
                         BodyStyle::isSittingDeeply(pet);
    if (!legless) {
        p.setPen(pen(kOutline, 3.2));
        const double hy = C.y() - 0.55 * s * R;
        line(p, {x - 0.4 * R, hy}, {x - 0.4 * R + w, y});
        line(p, {x + 0.4 * R, hy}, {x + 0.4 * R - w, y});
    }
    // 5. Dangling legs.
    if (kind == K::carried) {
        p.setPen(pen(kOutline, 3));
        const double d = 0.1 * R * std::sin(pet.carryWiggle), ty = C.y() - 0.7 * R;
        line(p, {x - 0.35 * R, ty}, {x - 0.35 * R + d, ty - 0.9 * R});
        line(p, {x + 0.35 * R, ty}, {x + 0.35 * R - d, ty - 0.9 * R});
    }
    // 6. Arms behind the body.
    switch (pose.arms) {
    case ArmPose::climbing: {
        const double q = (std::sin(pet.walkPhase) + 1) / 2;
        const double sx = x + 0.15 * a * R, hx = x + 0.95 * a * R;
        p.setPen(pen(kOutline, 3.2));
        const QPointF upper(hx, C.y() + s * (0.45 * R + 0.35 * R * q));
        const QPointF lower(hx, C.y() + s * (0.05 * R + 0.35 * R * (1 - q)));
        line(p, {sx, C.y() + 0.15 * s * R}, upper);
        line(p, {sx, C.y() - 0.15 * s * R}, lower);
        fillCircle(p, upper, 3.2, kOutline);
        fillCircle(p, lower, 3.2, kOutline);
        break;
    }
    case ArmPose::stretching:
        p.setPen(pen(kOutline, 3));
        line(p, {x - 0.3 * R, C.y()}, {x - 0.85 * R, C.y() + 1.1 * s * R});
        line(p, {x + 0.3 * R, C.y()}, {x + 0.85 * R, C.y() + 1.1 * s * R});
        break;
    case ArmPose::lifting: {
        const double q = (std::sin(pet.exercisePhase) + 1) / 2;
        const double h = C.y() + s * (0.85 * R + 0.75 * R * q);
        for (int side : {-1, 1}) {
            const double X = x + side * 0.95 * R;
            p.setPen(pen(kOutline, 3.2));
            line(p, {x + side * 0.35 * R, C.y() + 0.15 * s * R}, {X, h});
            fillRect(p, QRectF(X - 0.1 * R, h + 0.05 * s * R, 0.2 * R, 0.18 * R), legacyWhite(0.25));
            fillRect(p, QRectF(X - 0.45 * R, h - 0.15 * R, 0.3 * R, 0.3 * R), legacyWhite(0.1));
            fillRect(p, QRectF(X + 0.15 * R, h - 0.15 * R, 0.3 * R, 0.3 * R), legacyWhite(0.1));
        }
        break;
    }
    case ArmPose::meditating: {
        const double q = (std::sin(pet.exercisePhase) + 1) / 2;
        const double hy = C.y() + s * R * (1.1 + 0.2 * q);
        p.setPen(pen(kOutline, 3));
        line(p, {x - 0.3 * R, C.y() + 0.05 * s * R}, {x - 0.1 * R * (1 - q), hy});
        line(p, {x + 0.3 * R, C.y() + 0.05 * s * R}, {x + 0.1 * R * (1 - q), hy});
        fillEllipse(p, QRectF(x - 3, hy + 0.25 * s * R - 3, 6, 6), rgb(0.4, 0.7, 0.95, 0.85));
        break;
    }
    case ArmPose::none:
    case ArmPose::drinking:
        break;
    }
    // 7. Body.
    p.save();
    p.translate(C);
    if (pose.tilt != 0) p.rotate(pose.tilt * 180.0 / M_PI);
    p.scale(sH, sV);
    fillEllipse(p, QRectF(-R, -R, 2 * R, 2 * R), in.colors.body);
    fillEllipse(p, QRectF(-0.55 * R, 0.1 * R, 0.7 * R, 0.5 * R), in.colors.light);
    p.setPen(pen(kOutline, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(-R, -R, 2 * R, 2 * R));
    p.restore();

    // 8. Carrot in the hand.
    if (kind == K::eat && pet.eatingCarrot) {
        const double c = std::abs(std::sin(6 * t));
        const QPointF H(x + a * (0.45 * R + 0.06 * R * (1 - c)), C.y() + s * (0.18 * R + 0.05 * R * c));
        p.setPen(pen(kOutline, 3.2));
        line(p, {x + 0.2 * a * R, C.y() + 0.05 * s * R}, H);
        const double l = std::max(0.7 * R - 0.06 * R * c, 0.35 * R), k = 0.34 * R;
        const double my = H.y() + 0.05 * R, e = H.x() + a * l;
        QPainterPath carrot(H);
        carrot.setFillRule(Qt::WindingFill);
        carrot.lineTo(e, my + k / 2);
        carrot.lineTo(e, my - k / 2);
        carrot.closeSubpath();
        p.fillPath(carrot, rgb(0.95, 0.55, 0.2));
        p.strokePath(carrot, pen(rgb(0.55, 0.28, 0.1), 1.4));
        const double g0 = e + 0.3 * k * a, g1 = g0 + 5 * a;
        for (double n : {-0.25, 0.0, 0.25}) {
            const double yn = my + n * k;
            fillPolygon(p, {{g0, yn - 1.5}, {g0, yn + 1.5}, {g1, yn + 0.5 * n * k}}, rgb(0.3, 0.65, 0.3));
        }
    }
    // 9. Glass in the hand.
    if (kind == K::drinking) {
        const double q = std::abs(std::sin(1.8 * t));
        const QPointF H(x + a * (0.55 * R + 0.05 * R * (1 - q)), C.y() + s * (0.2 * R + 0.1 * R * q));
        p.setPen(pen(kOutline, 3.2));
        line(p, {x + 0.25 * a * R, C.y() + 0.1 * s * R}, H);
        const double gw = 0.5 * R, gh = 0.65 * R;
        p.save();
        p.translate(H.x() + 0.35 * a * gw, H.y() + 0.15 * s * gh);
        p.rotate(-0.35 * a * q * 180.0 / M_PI);
        const QRectF glass(-gw / 2, -gh / 2, gw, gh);
        fillRect(p, glass, legacyWhite(0.97, 0.92));
        fillRect(p, QRectF(-gw / 2 + 2, -gh / 2 + 2, gw - 4, std::max(gh * (0.65 - 0.3 * q), 3.0)),
                 rgb(0.3, 0.65, 0.95, 0.9));
        p.setPen(pen(kOutline, 2, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        p.drawRect(glass);
        p.restore();
    }
    // 10. Eyes.
    {
        const bool blinking = std::fmod(pet.idleBlink, 4.5) < 0.12;
        const EyeExpression ex = pose.eyesShut ? EyeExpression::normal : in.expression;
        const double z = ex == EyeExpression::wide ? 1.25 : 1;
        const double openness = (ex == EyeExpression::sleepy || in.energy < 20) ? 0.55 : 1;
        const double ew = 0.3 * R * sH * z;
        const double eh = (blinking || pose.eyesShut) ? 2 : z * 0.4 * R * sV * openness;
        const double g = 0.18 * a * R;
        const double ey = C.y() + 0.22 * s * R * sV;
        for (double side : {-1.0, 1.0}) {
            const double cx = x + side * 0.34 * R * sH + g;
            if (pose.eyesShut) {
                p.setPen(pen(kOutline, 1.6));
                line(p, {cx - ew / 2, ey}, {cx + ew / 2, ey});
                continue;
            }
            switch (ex) {
            case EyeExpression::normal:
            case EyeExpression::sleepy:
            case EyeExpression::wide: {
                QPointF off(0, 0);
                if (pet.lookTarget) {
                    const double dx = pet.lookTarget->x - cx, dy = pet.lookTarget->y - ey;
                    const double dist = std::max(std::hypot(dx, dy), 1.0);
                    off = QPointF(2.8 * dx / dist, 2.8 * dy / dist);
                }
                const QPointF c(cx + off.x(), ey + off.y());
                fillEllipse(p, QRectF(c.x() - ew / 2, c.y() - eh / 2, ew, eh), Qt::black);
                if (!blinking) fillEllipse(p, QRectF(c.x() + 1.5, c.y() + 1.5, 0.3 * ew, 0.3 * eh), Qt::white);
                break;
            }
            case EyeExpression::happy:
                p.setPen(pen(kOutline, 2.2));
                quad(p, {cx - ew / 2, ey}, {cx, ey + 0.7 * s * eh}, {cx + ew / 2, ey});
                break;
            case EyeExpression::starry: {
                QPainterPath star;
                star.setFillRule(Qt::WindingFill);
                for (int n = 0; n < 10; ++n) {
                    const double ang = (-90.0 + 36.0 * n) * M_PI / 180.0;
                    const double r = n % 2 == 0 ? 0.55 * ew : 0.22 * ew;
                    const QPointF v(cx + r * std::cos(ang), ey + r * std::sin(ang));
                    if (n == 0) star.moveTo(v);
                    else star.lineTo(v);
                }
                star.closeSubpath();
                p.fillPath(star, rgb(1, 0.85, 0.1));
                break;
            }
            case EyeExpression::dizzy: {
                const double m = 0.55 * ew;
                p.setPen(pen(kOutline, 2));
                line(p, {cx - m, ey - m}, {cx + m, ey + m});
                line(p, {cx - m, ey + m}, {cx + m, ey - m});
                break;
            }
            }
        }
    }
    // 11. Mouth.
    {
        const double g = 0.18 * a * R;
        const QPointF M(x + 0.6 * g, C.y() - 0.15 * s * R * sV);
        if (pose.mouth == Mouth::open) {
            const double factor = kind == K::eat ? 0.14 + 0.18 * std::abs(std::sin(9 * t)) : 0.32;
            fillCircle(p, M, R * factor, rgb(0.28, 0.1, 0.1));
            if (factor > 0.22) {
                fillEllipse(p, QRectF(M.x() - 0.14 * R, M.y() - 0.5 * R * factor, 0.28 * R, 0.154 * R),
                            rgb(0.85, 0.35, 0.4));
            }
        } else if (pose.mouth == Mouth::yawn) {
            fillCircle(p, M, 0.22 * R, rgb(0.3, 0.12, 0.1));
        } else {
            const double mood = (in.hunger <= 70 && in.happiness >= 25) ? 1 : -1;
            p.setPen(pen(kOutline, 1.4));
            quad(p, {M.x() - 0.18 * R * sH, M.y()}, {M.x(), M.y() - 0.18 * R * sV * s * mood},
                 {M.x() + 0.18 * R * sH, M.y()});
        }
    }
    drawStageRegalia(p, pet, R, x, y, sV);
    p.restore();
}

void drawRelaxingPose(QPainter& p, const Pet& pet, const LegacyBodyInputs& in) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double x = pet.x, y = pet.y, R = in.radius;
    const double a = pet.facingRight ? 1 : -1;
    const double bw = 2.3 * R, bh = 1.15 * R;
    const QPointF B(x - 0.15 * a * R, y + bh / 2);
    const double hx = x + 0.55 * a * R, ey = B.y() + 0.15 * bh;
    const double gw = std::max(0.85 * R, 14.0), gh = std::max(1.25 * R, 20.0), gx = x + 1.25 * a * R;
    const QRectF G(gx - gw / 2, y, gw, gh);
    const QRectF body(B.x() - bw / 2, y, bw, bh);

    // 1-3. Body with a soft shadow, highlight, outline.
    {
        QPainterPath shadow;
        shadow.addEllipse(body.translated(0, -2));
        for (int i = 3; i >= 1; --i) {
            // A few widening passes stand in for a 4 pt blur.
            QPainterPathStroker st;
            st.setWidth(i * 2.0);
            p.fillPath(st.createStroke(shadow).united(shadow), rgb(0, 0, 0, 0.3 / 3));
        }
        fillEllipse(p, body, in.colors.body);
        fillEllipse(p, QRectF(B.x() - 0.35 * bw, B.y() + 0.18 * bh, 0.6 * bw, 0.3 * bh), in.colors.light);
        p.setPen(pen(rgb(0.55, 0.28, 0.1), 1.4, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(body);
    }
    // 4. Eyes.
    {
        const double xe = hx - 0.05 * a * R;
        const bool open = std::sin(3 * pet.sipPhase) > 0.88;
        for (double ex : {xe + 4 * a, xe - 4 * a}) {
            if (open) {
                fillEllipse(p, QRectF(ex - 1.2, ey - 1.2, 2.4, 2.4), Qt::black);
            } else {
                p.setPen(pen(Qt::black, 1.6, Qt::FlatCap));
                line(p, {ex - 2.4, ey}, {ex + 2.4, ey});
            }
        }
    }
    // 5. Smile.
    const QPointF m(hx + 0.1 * a * R, ey - 5);
    p.setPen(pen(rgb(0.4, 0.18, 0.05), 1.4, Qt::FlatCap));
    quad(p, {m.x() - 3, m.y() + 1}, {m.x(), m.y() - 1.5}, {m.x() + 3, m.y() + 1});
    // 6. Blush.
    fillEllipse(p, QRectF(hx + 4 * a - 1.5, ey - 4, 3, 2.2), rgb(0.98, 0.55, 0.55, 0.55));
    // 7. Glass and juice.
    {
        p.save();
        const double lv = gh * (0.7 - 0.08 * (0.5 * std::sin(1.4 * pet.sipPhase) + 0.5));
        const QRectF J(G.left() + 1.5, y + 1.5, gw - 3, lv);
        fillRect(p, J, rgb(0.97, 0.55, 0.18, 0.95));
        fillRect(p, QRectF(J.left() + 1, J.bottom() - 1.8, J.width() - 2, 1.5), rgb(1, 0.72, 0.32));
        for (const auto& b : pet.juiceBubbles) {
            fillCircle(p, {J.left() + b.x * J.width(), J.top() + b.y * J.height()}, b.r, legacyWhite(1, 0.85));
        }
        p.setPen(pen(rgb(0.55, 0.75, 0.95, 0.85), 1.6, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath wall({G.left(), G.bottom()});
        wall.lineTo(G.left() + 1.5, G.top());
        wall.lineTo(G.right() - 1.5, G.top());
        wall.lineTo(G.right(), G.bottom());
        p.drawPath(wall);
        p.drawEllipse(QRectF(G.left(), G.bottom() - 1.25, gw, 2.5));
        p.setPen(pen(legacyWhite(1, 0.55), 1, Qt::FlatCap));
        const double shineX = pet.facingRight ? G.left() + 2.5 : G.left() + gw - 2.5;
        line(p, {shineX, G.top() + 3}, {shineX, G.bottom() - 3});
        p.restore();
    }
    // 8. Straw.
    const QPointF S0(gx + 0.05 * a * gw, y + 0.2 * gh), S1(gx + 0.22 * a * gw, y + gh + 6);
    p.setPen(pen(rgb(0.95, 0.3, 0.55), 2.5));
    line(p, S0, S1);
    p.setPen(pen(Qt::white, 1.2));
    for (auto [f0, f1] : {std::pair{0.0, 0.2}, std::pair{0.4, 0.6}, std::pair{0.8, 1.0}}) {
        line(p, S0 + (S1 - S0) * f0, S0 + (S1 - S0) * f1);
    }
    // 9. Arm holding the straw.
    const QPointF A(m.x() + 2 * a, m.y() - 1);
    p.setPen(pen(in.colors.body, 3.5));
    quad(p, A, {(A.x() + S1.x()) / 2, A.y() + 8}, S1);
    fillCircle(p, S1, 2.5, in.colors.body);
    p.restore();
}

}  // namespace LegacyBody
