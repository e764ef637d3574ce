#include "UI/Bodies/LaserFlight.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "Core/World/World.h"
#include "UI/Bodies/RealmCatalog.h"

namespace {

enum class WingKind { none, membrane, plume, ethereal };

WingKind wingKindFor(int realm) {
    switch (realm) {
    case 4:
    case 8:
    case 15: return WingKind::ethereal;
    case 10: return WingKind::plume;
    case 12:
    case 13: return WingKind::membrane;
    default: return WingKind::none;
    }
}

QColor withAlphaF(QColor c, double a) {
    c.setAlphaF(std::clamp(a, 0.0, 1.0));
    return c;
}

QColor blendToward(const QColor& c, const QColor& target, double amount) {
    return QColor::fromRgbF(c.redF() + (target.redF() - c.redF()) * amount, c.greenF() + (target.greenF() - c.greenF()) * amount,
                            c.blueF() + (target.blueF() - c.blueF()) * amount, c.alphaF());
}

void membraneWing(QPainter& p, double s, const QColor& c) {
    QPainterPath wing(QPointF(0, 0));
    for (const QPointF& q : {QPointF(0.35 * s, 0.5 * s), QPointF(0.55 * s, 0.22 * s), QPointF(s, 0.15 * s), QPointF(0.6 * s, -0.05 * s),
                             QPointF(0.4 * s, -0.22 * s)})
        wing.lineTo(q);
    wing.closeSubpath();
    p.fillPath(wing, withAlphaF(c, 0.82));
    QPainterPath ribs(QPointF(0, 0));
    ribs.lineTo(0.35 * s, 0.5 * s);
    ribs.moveTo(0, 0);
    ribs.lineTo(s, 0.15 * s);
    p.strokePath(ribs, QPen(withAlphaF(blendToward(c, Qt::black, 0.4), 0.7), 0.8));
}

void plumeWing(QPainter& p, double s, const QColor& c, double f) {
    QPainterPath lobe(QPointF(0, 0));
    lobe.quadTo(QPointF(0.25 * s, 0.5 * s), QPointF(0.6 * s, (0.35 + 0.15 * f) * s));
    lobe.quadTo(QPointF(0.85 * s, (0.25 - 0.15 * f) * s), QPointF(s, 0));
    lobe.quadTo(QPointF(0.8 * s, -0.15 * s), QPointF(0.5 * s, -0.3 * s));
    lobe.quadTo(QPointF(0.2 * s, -0.15 * s), QPointF(0, 0));
    lobe.closeSubpath();
    p.fillPath(lobe, withAlphaF(c, 0.9));
    QPainterPath highlight(QPointF(0.15 * s, 0));
    highlight.quadTo(QPointF(0.4 * s, 0.22 * s), QPointF(0.65 * s, 0.12 * s));
    highlight.quadTo(QPointF(0.4 * s, -0.08 * s), QPointF(0.15 * s, 0));
    highlight.closeSubpath();
    p.fillPath(highlight, withAlphaF(blendToward(c, Qt::white, 0.5), 0.85));
}

void etherealWing(QPainter& p, double s, const QColor& c, double f) {
    QRadialGradient glow(QPointF(0.5 * s, 0.05 * s), 0.55 * s);
    glow.setColorAt(0, withAlphaF(c, 0.35 + 0.15 * std::abs(f)));
    glow.setColorAt(1, withAlphaF(c, 0));
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    QPainterPath disc;
    disc.addEllipse(QPointF(0.5 * s, 0.05 * s), 0.55 * s, 0.55 * s);
    p.fillPath(disc, glow);
    p.restore();
    QPainterPath outer;
    outer.addEllipse(QRectF(0, -0.12 * s, 0.75 * s, 0.4 * s));
    p.fillPath(outer, withAlphaF(c, 0.55));
    QPainterPath inner;
    inner.addEllipse(QRectF(0.35 * s, 0.02 * s, 0.6 * s, 0.32 * s));
    p.fillPath(inner, withAlphaF(c, 0.4));
}

}  // namespace

namespace LaserFlight {

bool isFlying(const World& world) {
    return world.pursuit.laserToyOn && world.pursuit.laserChase.isEngaged() && world.pursuit.laserPursuit == LaserPursuit::free &&
           world.pet.state.kind() == PetState::Kind::fall;
}

double tiltAngle(const World& world) {
    if (!isFlying(world)) return 0;
    const double dx = world.geometry.mouseLocation.x - world.pet.x, dy = world.geometry.mouseLocation.y - world.pet.y;
    return 0.22 * dx / std::max(std::hypot(dx, dy), 1.0);
}

void drawWings(QPainter& p, const World& world, int realm, double now) {
    const WingKind kind = wingKindFor(realm);
    if (kind == WingKind::none || !isFlying(world)) return;
    const QColor colour(QString::fromLatin1(RealmCatalog::entries[size_t(realm)].hex));
    const double f = std::sin(2 * std::numbers::pi * 2.8 * now);
    const double R = world.petBodyRadius();
    const Pet& pet = world.pet;
    const double ys = pet.orientation == Orientation::ceiling ? pet.y - 0.85 * R : pet.y + 0.85 * R;
    const double s = 1.55 * R, o = 0.32 * R, turn = 0.3 + 0.5 * f;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (const double side : {-1.0, 1.0}) {
        p.save();
        p.translate(pet.x + side * o, ys);
        if (side > 0) p.scale(-1, 1);
        p.rotate(turn * 180 / std::numbers::pi);
        switch (kind) {
        case WingKind::membrane: membraneWing(p, s, colour); break;
        case WingKind::plume: plumeWing(p, s, colour, f); break;
        default: etherealWing(p, s, colour, f); break;
        }
        p.restore();
    }
    p.restore();
}

}  // namespace LaserFlight
