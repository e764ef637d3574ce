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
#include "UI/PetView/StampCache.h"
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
    for (const DiceThrow& d : pet.diceThrows) {
        const int sides = d.sides;
        const double size = d.size;
        const int face = std::max(1, std::min(d.faceShown, sides));
        // The angle in half-degree steps: the same look, and a die at rest is copied, not redrawn.
        const double deg = std::round(d.spin * 360 / std::numbers::pi) / 2;
        const double e = 2 * size + 14;
        StampCache::draw(p, QStringLiteral("die|%1|%2|%3|%4").arg(sides).arg(size).arg(face).arg(deg),
                         QPointF(d.x, d.y), QRectF(-e, -e, 2 * e, 2 * e), [=](QPainter& q) {
            q.setRenderHint(QPainter::Antialiasing);
            q.rotate(deg);
            const QPainterPath body = dicePath(sides, size);
            SoftShadow::draw(q, QStringLiteral("die%1/%2").arg(sides).arg(size), body, 0, -2, 3,
                             QColor::fromRgbF(0, 0, 0, 0.35));
            q.fillPath(body, Qt::white);
            q.strokePath(body, QPen(grey(0.2), 1.4));
            if (sides == 20) q.strokePath(dicePath(20, 0.72 * size), QPen(grey(0.45), 1));
            if (sides == 6) {
                const double r = std::max(0.13 * size, 2.0);
                q.setPen(Qt::NoPen);
                q.setBrush(grey(0.1));
                for (const QPointF& u : pips(face)) q.drawEllipse(QPointF(0.6 * size * u.x(), 0.6 * size * u.y()), r, r);
            } else {
                const double fs = diceFontSize(face, size);
                GlyphCache::drawCentered(q, GlyphCache::bold(QString::number(face), std::floor(2 * fs) / 2, grey(0.1)), 0, 0);
            }
        });
    }
}

void PetView::drawCoinThrow(QPainter& p) {
    const Pet& pet = world_.pet;
    if (!pet.coinThrow) return;
    const CoinThrow& c = *pet.coinThrow;
    const double cs = std::cos(c.spin), r = c.size;
    // How wide the turning coin shows, in steps of 1/128: the same look, a few dozen images a turn.
    const double a = std::round(std::abs(cs) * 128) / 128, w = std::max(a, 0.08);
    const bool heads = cs > 0;
    const double e = 2 * r + 14;
    StampCache::draw(p, QStringLiteral("coin|%1|%2|%3").arg(r).arg(a).arg(heads), QPointF(c.x, c.y),
                     QRectF(-e, -e, 2 * e, 2 * e), [=](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        QPainterPath disc;
        disc.addEllipse(QRectF(-r * w, -r, 2 * r * w, 2 * r));
        SoftShadow::draw(q, QStringLiteral("coin%1/%2").arg(r).arg(int(w * 50)), disc, 0, -2, 3,
                         QColor::fromRgbF(0, 0, 0, 0.35));
        q.fillPath(disc, heads ? QColor::fromRgbF(0.95, 0.78, 0.2) : QColor::fromRgbF(0.75, 0.58, 0.12));
        q.strokePath(disc, QPen(QColor::fromRgbF(0.55, 0.42, 0.08), 1.3));
        if (a > 0.4) {
            q.scale(a, 1);
            QPolygonF star;
            for (int i = 0; i < 10; ++i) {
                const double deg = -90 + 36 * i;
                // y up: the first (outer) corner at −90° must point up, so the angle is mirrored.
                const double rad = -deg * std::numbers::pi / 180;
                const double rr = i % 2 == 0 ? 0.5 * r : 0.22 * r;
                star << QPointF(rr * std::cos(rad), rr * std::sin(rad));
            }
            q.setPen(Qt::NoPen);
            q.setBrush(QColor::fromRgbF(0.32, 0.22, 0.05));
            q.drawPolygon(star);
        }
    });
}

void PetView::drawThoughtNumber(QPainter& p) {
    const Pet& pet = world_.pet;
    if (!pet.thoughtNumber) return;
    const double height =
        Pet::skinIsActive(world_.clock(), world_.defaults()) ? 94 : 2 * pet.stats.stageRadius() + 28;
    const double cx = pet.x, cy = pet.orientation == Orientation::ceiling ? pet.y - height : pet.y + height;
    const int number = pet.thoughtNumber->current;
    // The cloud and its number stay the same while the number shows: drawn once, then copied.
    StampCache::draw(p, QStringLiteral("thought|%1").arg(number), QPointF(cx, cy), QRectF(-40, -40, 80, 72),
                     [number](QPainter& q) {
        QPainterPath cloud;
        cloud.addEllipse(QPointF(-14, 0), 11, 11);
        cloud.addEllipse(QPointF(0, 4), 14, 14);
        cloud.addEllipse(QPointF(14, 0), 11, 11);
        cloud.setFillRule(Qt::WindingFill);
        q.setRenderHint(QPainter::Antialiasing);
        SoftShadow::draw(q, QStringLiteral("thought-cloud"), cloud, 0, -1, 2, QColor::fromRgbF(0, 0, 0, 0.25));
        q.setBrush(Qt::white);
        q.setPen(Qt::NoPen);
        q.drawPath(cloud);
        q.setPen(QPen(grey(0.4), 1.2));
        q.setBrush(Qt::NoBrush);
        q.drawEllipse(QPointF(-14, 0), 11, 11);
        q.drawEllipse(QPointF(0, 4), 14, 14);
        q.drawEllipse(QPointF(14, 0), 11, 11);
        q.setBrush(Qt::white);
        q.drawEllipse(QPointF(-8, -16), 4, 4);
        q.drawEllipse(QPointF(-12, -24), 2.5, 2.5);
        GlyphCache::drawCentered(q, GlyphCache::bold(QString::number(number), 16, grey(0.2)), 0, 4);
    });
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
    // The fading badge in steps of 1/64 of opacity, each drawn once.
    const double a = std::round(alpha * 64) / 64;
    StampCache::draw(p, QStringLiteral("pin|%1").arg(a), QPointF(pet.x - R - 7, pet.y + 9), QRectF(-7, -12, 14, 24),
                     [a](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setOpacity(a);
        QPen needle(grey(0.15), 1.6);
        needle.setCapStyle(Qt::RoundCap);
        q.setPen(needle);
        q.drawLine(QPointF(0, -9), QPointF(0, 1.8));
        q.setPen(QPen(grey(0.15), 1.1));
        q.setBrush(QColor::fromRgbF(0.9, 0.28, 0.32));
        q.drawEllipse(QRectF(-4.2, 0.2, 8.4, 8.4));
        q.setPen(Qt::NoPen);
        q.setBrush(QColor::fromRgbF(1, 1, 1, 0.55));
        q.drawEllipse(QRectF(-2.4, 4.4, 3, 2.4));
    });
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
    // The level in quarter percents, as the badge can show it.
    const double f = std::round(std::clamp(pct / 100, 0.0, 1.0) * 400) / 400;
    const bool charging = mon->isCharging;
    StampCache::draw(p, QStringLiteral("battery|%1|%2|%3").arg(s).arg(f).arg(charging), QPointF(x0, yb),
                     QRectF(-2 * s, -2 * s, W + 6 * s, H + 4 * s), [=](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(QPen(grey(0.2, 0.9), s));
        q.setBrush(QColor::fromRgbF(1, 1, 1, 0.9));
        q.drawRect(QRectF(0, 0, W, H));
        q.drawRect(QRectF(W, (H - 5 * s) / 2, 2 * s, 5 * s));
        q.setPen(Qt::NoPen);
        q.setBrush(charging ? QColor::fromRgbF(0.3, 0.8, 0.4) : QColor::fromRgbF(0.9, 0.3, 0.3));
        q.drawRect(QRectF(2 * s, 2 * s, f * (W - 4 * s), H - 4 * s));
        if (charging) {
            const double cx = W / 2, cy = H / 2;
            QPolygonF bolt;
            bolt << QPointF(cx + s, cy + 0.35 * H) << QPointF(cx - 2 * s, cy) << QPointF(cx, cy)
                 << QPointF(cx - s, cy - 0.35 * H) << QPointF(cx + 3 * s, cy - s) << QPointF(cx + s, cy - s);
            q.setBrush(QColor::fromRgbF(1, 0.95, 0.2));
            q.drawPolygon(bolt);
        }
    });
}
