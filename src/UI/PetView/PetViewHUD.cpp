// The pet view's heads-up drawings over the pet: pin and battery badges, dice, coin and the
// thought cloud with its number.

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "Core/Settings/FeatureSwitches.h"
#include "Core/Skins/RenderDefaults.h"
#include "Core/World/Services/SystemMonitor.h"
#include "Core/World/World.h"
#include "UI/PetView/GlyphCache.h"
#include "UI/PetView/PetView.h"
#include "UI/PetView/SoftShadow.h"
#include "UI/Skins/SpriteSkin.h"
#include "UI/Skins/SpriteSkinRenderer.h"

namespace {

QColor grey(double level, double alpha = 1) { return QColor::fromRgbF(level, level, level, alpha); }

// Pip centres of a six-sided die, in units of 0.6 × size.
const std::vector<QPointF>& pips(int face) {
    static const std::vector<QPointF> table[6] = {
        {{0, 0}},
        {{-0.5, -0.5}, {0.5, 0.5}},
        {{-0.5, -0.5}, {0, 0}, {0.5, 0.5}},
        {{-0.5, -0.5}, {0.5, -0.5}, {-0.5, 0.5}, {0.5, 0.5}},
        {{-0.5, -0.5}, {0.5, -0.5}, {0, 0}, {-0.5, 0.5}, {0.5, 0.5}},
        {{-0.5, -0.6}, {0.5, -0.6}, {-0.5, 0}, {0.5, 0}, {-0.5, 0.6}, {0.5, 0.6}},
    };
    return table[std::clamp(face, 1, 6) - 1];
}

}  // namespace

QPainterPath PetView::dicePath(int sides, double size) {
    QPainterPath path;
    const double s = size;
    if (sides == 2) {
        path.addEllipse(QPointF(0, 0), s, s);
        return path;
    }
    if (sides == 6) {
        path.addRoundedRect(QRectF(-s, -s, 2 * s, 2 * s), 6, 6);
        return path;
    }
    int n;
    switch (sides) {
    case 4: n = 3; break;
    case 8: n = 4; break;
    case 10: n = 5; break;
    case 12:
    case 20: n = 6; break;
    default: n = std::clamp(sides, 3, 8);
    }
    for (int i = 0; i < n; ++i) {
        const double t = 2 * std::numbers::pi * i / n - std::numbers::pi / 2;
        const QPointF c(s * std::cos(t), s * std::sin(t));
        if (i == 0) path.moveTo(c);
        else path.lineTo(c);
    }
    path.closeSubpath();
    return path;
}

double PetView::diceFontSize(int face, double size) {
    return size * (face < 10 ? 0.95 : face < 100 ? 0.72 : 0.5);
}

void PetView::drawDiceThrows(QPainter& p) {
    const Pet& pet = world_.pet;
    if (pet.diceThrows.empty()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (const DiceThrow& d : pet.diceThrows) {
        p.save();
        p.translate(d.x, d.y);
        p.rotate(d.spin * 180 / std::numbers::pi);
        const QPainterPath body = dicePath(d.sides, d.size);
        SoftShadow::draw(p, QStringLiteral("die%1/%2").arg(d.sides).arg(d.size), body, 0, -2, 3, QColor::fromRgbF(0, 0, 0, 0.35));
        p.fillPath(body, Qt::white);
        p.strokePath(body, QPen(grey(0.2), 1.4));
        if (d.sides == 20) p.strokePath(dicePath(20, 0.72 * d.size), QPen(grey(0.45), 1));
        const int face = std::max(1, std::min(d.faceShown, d.sides));
        if (d.sides == 6) {
            const double r = std::max(0.13 * d.size, 2.0);
            p.setPen(Qt::NoPen);
            p.setBrush(grey(0.1));
            for (const QPointF& u : pips(face)) p.drawEllipse(QPointF(0.6 * d.size * u.x(), 0.6 * d.size * u.y()), r, r);
        } else {
            const double fs = diceFontSize(face, d.size);
            GlyphCache::drawCentered(p, GlyphCache::bold(QString::number(face), std::floor(2 * fs) / 2, grey(0.1)), 0, 0);
        }
        p.restore();
    }
    p.restore();
}

void PetView::drawCoinThrow(QPainter& p) {
    const Pet& pet = world_.pet;
    if (!pet.coinThrow) return;
    const CoinThrow& c = *pet.coinThrow;
    const double cs = std::cos(c.spin), a = std::abs(cs), w = std::max(a, 0.08), r = c.size;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(c.x, c.y);
    QPainterPath disc;
    disc.addEllipse(QRectF(-r * w, -r, 2 * r * w, 2 * r));
    SoftShadow::draw(p, QStringLiteral("coin%1/%2").arg(r).arg(int(w * 50)), disc, 0, -2, 3, QColor::fromRgbF(0, 0, 0, 0.35));
    p.fillPath(disc, cs > 0 ? QColor::fromRgbF(0.95, 0.78, 0.2) : QColor::fromRgbF(0.75, 0.58, 0.12));
    p.strokePath(disc, QPen(QColor::fromRgbF(0.55, 0.42, 0.08), 1.3));
    if (a > 0.4) {
        p.save();
        p.scale(a, 1);
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const double deg = -90 + 36 * i;
            // y up: the first (outer) corner at −90° must point up, so the angle is mirrored.
            const double rad = -deg * std::numbers::pi / 180;
            const double rr = i % 2 == 0 ? 0.5 * r : 0.22 * r;
            star << QPointF(rr * std::cos(rad), rr * std::sin(rad));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0.32, 0.22, 0.05));
        p.drawPolygon(star);
        p.restore();
    }
    p.restore();
}

void PetView::drawThoughtNumber(QPainter& p) {
    const Pet& pet = world_.pet;
    if (!pet.thoughtNumber) return;
    const double height =
        Pet::skinIsActive(world_.clock(), world_.defaults()) ? 94 : 2 * pet.stats.stageRadius() + 28;
    const double cx = pet.x, cy = pet.orientation == Orientation::ceiling ? pet.y - height : pet.y + height;
    QPainterPath cloud;
    cloud.addEllipse(QPointF(cx - 14, cy), 11, 11);
    cloud.addEllipse(QPointF(cx, cy + 4), 14, 14);
    cloud.addEllipse(QPointF(cx + 14, cy), 11, 11);
    cloud.setFillRule(Qt::WindingFill);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    p.translate(cx, cy);
    SoftShadow::draw(p, QStringLiteral("thought-cloud"), cloud.translated(-cx, -cy), 0, -1, 2,
                     QColor::fromRgbF(0, 0, 0, 0.25));
    p.restore();
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawPath(cloud);
    p.setPen(QPen(grey(0.4), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(cx - 14, cy), 11, 11);
    p.drawEllipse(QPointF(cx, cy + 4), 14, 14);
    p.drawEllipse(QPointF(cx + 14, cy), 11, 11);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(cx - 8, cy - 16), 4, 4);
    p.drawEllipse(QPointF(cx - 12, cy - 24), 2.5, 2.5);
    GlyphCache::drawCentered(p, GlyphCache::bold(QString::number(pet.thoughtNumber->current), 16, grey(0.2)), cx, cy + 4);
    p.restore();
}

double PetView::pinBadgeAlpha(double distance) {
    if (distance >= 130) return 0;
    return std::min((130 - distance) / 30, 1.0) * 0.85;
}

void PetView::drawPinBadge(QPainter& p) {
    const Pet& pet = world_.pet;
    if (!world_.isPinned()) return;
    if (pet.state.is(PetState::Kind::carried) || pet.state.is(PetState::Kind::hiding)) return;
    const Point m = world_.geometry.mouseLocation;
    const double alpha = pinBadgeAlpha(std::hypot(m.x - pet.x, m.y - pet.y));
    if (alpha <= 0) return;
    const double R = bodyRadius(world_);
    const double px = pet.x - R - 7, py = pet.y + 9;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(alpha);
    QPen needle(grey(0.15), 1.6);
    needle.setCapStyle(Qt::RoundCap);
    p.setPen(needle);
    p.drawLine(QPointF(px, py - 9), QPointF(px, py + 1.8));
    p.setPen(QPen(grey(0.15), 1.1));
    p.setBrush(QColor::fromRgbF(0.9, 0.28, 0.32));
    p.drawEllipse(QRectF(px - 4.2, py + 0.2, 8.4, 8.4));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(1, 1, 1, 0.55));
    p.drawEllipse(QRectF(px - 2.4, py + 4.4, 3, 2.4));
    p.restore();
}

void PetView::drawBatteryBadge(QPainter& p) {
    const Pet& pet = world_.pet;
    const auto& mon = world_.services().sysMon;
    if (!mon || !mon->batteryPercent) return;
    if (!FeatureSwitches::hardwareReactionsEnabled(world_.defaults())) return;
    const double pct = *mon->batteryPercent;
    const bool show = mon->isPlugged ? mon->isCharging : (mon->isCharging || pct < 20);
    if (!show) return;
    if (pet.state.is(PetState::Kind::thinking) || pet.state.is(PetState::Kind::hiding)) return;
    const bool floor = pet.orientation != Orientation::ceiling;
    const double R = bodyRadius(world_);
    const SpriteSkinRenderer* renderer = activeSpriteRenderer();
    const auto name = RenderDefaults::skinActive();
    const auto skin = name ? SpriteSkin::cachedSkin(*name) : nullptr;
    double s = 1, yb;
    if (skin && skin->name == QStringLiteral("zevevodo")) {
        const double h = SkinPackage::feelKnob(QStringLiteral("scale"), skin->name) * 1.6 * R * skin->tuning.scale;
        yb = floor ? pet.y + h + 4 : pet.y - h + 4;
    } else if (!renderer) {
        yb = floor ? std::max(pet.y + 2 * R, pet.y) + 4 : pet.y + 4;
    } else {
        s = spriteRatio(renderer, world_);
        yb = (floor ? pet.y + 1.8 * s * R : pet.y - 1.8 * s * R) + 4 * s;
    }
    const double W = 24 * s, H = 11 * s, x0 = pet.x - W / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(grey(0.2, 0.9), s));
    p.setBrush(QColor::fromRgbF(1, 1, 1, 0.9));
    p.drawRect(QRectF(x0, yb, W, H));
    p.drawRect(QRectF(x0 + W, yb + (H - 5 * s) / 2, 2 * s, 5 * s));
    const double f = std::clamp(pct / 100, 0.0, 1.0);
    p.setPen(Qt::NoPen);
    p.setBrush(mon->isCharging ? QColor::fromRgbF(0.3, 0.8, 0.4) : QColor::fromRgbF(0.9, 0.3, 0.3));
    p.drawRect(QRectF(x0 + 2 * s, yb + 2 * s, f * (W - 4 * s), H - 4 * s));
    if (mon->isCharging) {
        const double cx = x0 + W / 2, cy = yb + H / 2;
        QPolygonF bolt;
        bolt << QPointF(cx + s, cy + 0.35 * H) << QPointF(cx - 2 * s, cy) << QPointF(cx, cy)
             << QPointF(cx - s, cy - 0.35 * H) << QPointF(cx + 3 * s, cy - s) << QPointF(cx + s, cy - s);
        p.setBrush(QColor::fromRgbF(1, 0.95, 0.2));
        p.drawPolygon(bolt);
    }
    p.restore();
}
