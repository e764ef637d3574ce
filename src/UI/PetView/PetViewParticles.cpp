// The pet view's particles: sleep Zs and desktop carrots behind the pet, sweat drops over it.

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "Core/Skins/RenderDefaults.h"
#include "Core/World/World.h"
#include "UI/PetView/GlyphCache.h"
#include "UI/PetView/PetView.h"
#include "UI/PetView/StampCache.h"
#include "UI/Skins/SpriteSkin.h"
#include "UI/Skins/SpriteSkinRenderer.h"

namespace {

std::shared_ptr<SpriteSkin> namedSkin() {
    const auto name = RenderDefaults::skinActive();
    return name ? SpriteSkin::cachedSkin(*name) : nullptr;
}

}  // namespace

double PetView::spriteRatio(const SpriteSkinRenderer* renderer, const World& world) {
    if (!renderer) return 1;
    const auto& g = renderer->skin().geometry;
    const double h = std::max(g.baselineYFromTop - g.charTop, 1.0);
    const double n = Pet::skinIsActive(world.clock(), world.defaults())
                         ? 59.4
                         : std::max(1.8 * world.pet.stats.stageRadius(), 1.0);
    return h * renderer->imageScale(world.pet) / n;
}

void PetView::drawZParticles(QPainter& p) {
    const Pet& pet = world_.pet;
    if (pet.zParticles.empty()) return;
    const auto skin = namedSkin();
    if (skin && skin->name == QStringLiteral("robot") && pet.state.is(PetState::Kind::sleep)) return;
    const double k = spriteRatio(activeSpriteRenderer(), world_);
    const bool zevevodo = skin && skin->name == QStringLiteral("zevevodo");
    const bool skinOn = Pet::skinIsActive(world_.clock(), world_.defaults());
    const double sgn = pet.orientation == Orientation::ceiling ? -1 : 1;
    const double rPrime = skinOn ? 33 : pet.stats.stageRadius();
    const double headTop =
        zevevodo ? SkinPackage::feelKnob(QStringLiteral("scale"), skin->name) * 1.6 * rPrime * skin->tuning.scale : 0;
    const double spawnH = skinOn ? 62.7 : 1.9 * pet.stats.stageRadius();
    for (const ZParticle& z : pet.zParticles) {
        const double alpha = std::clamp(z.life, 0.0, 1.0);
        if (alpha <= 0) continue;
        const double fontSize = zevevodo ? 14 * z.scale : 14 * z.scale * k;
        // Sizes are bucketed to half points so the cache stays small.
        const auto& g = GlyphCache::bold(QStringLiteral("z"), std::floor(2 * fontSize) / 2,
                                         QColor::fromRgbF(0.35, 0.35, 0.35));
        const double px = zevevodo ? z.x : pet.x + k * (z.x - pet.x);
        const double py = zevevodo ? pet.y + sgn * headTop + 0.6 * (z.y - pet.y - sgn * spawnH)
                                   : pet.y + k * (z.y - pet.y);
        p.save();
        p.setOpacity(alpha);
        GlyphCache::drawCentered(p, g, px, py);
        p.restore();
    }
}

void PetView::drawCarrots(QPainter& p) {
    const Pet& pet = world_.pet;
    if (pet.carrots.empty()) return;
    const double now = clock_.now();
    for (const Carrot& c : pet.carrots) {
        const double by = c.y + 14 + 2 * std::sin(c.bobPhase + 2 * (now - c.spawnedAt));
        // Every carrot looks the same: drawn once, copied where it bobs.
        StampCache::draw(p, QStringLiteral("carrot"), QPointF(c.x, by), QRectF(-9, -24, 18, 37), [](QPainter& q) {
            q.setRenderHint(QPainter::Antialiasing);
            QPolygonF root;
            root << QPointF(-7, 0) << QPointF(7, 0) << QPointF(0, -22);
            q.setPen(QPen(QColor::fromRgbF(0.55, 0.28, 0.1), 1.4));
            q.setBrush(QColor::fromRgbF(0.95, 0.55, 0.2));
            q.drawPolygon(root);
            q.setPen(Qt::NoPen);
            q.setBrush(QColor::fromRgbF(0.3, 0.65, 0.3));
            for (const QPointF apex : {QPointF(-4.5, 8.79), QPointF(0, 11), QPointF(4.5, 8.79)}) {
                QPolygonF leaf;
                leaf << QPointF(-2, 1) << QPointF(2, 1) << apex;
                q.drawPolygon(leaf);
            }
        });
    }
}

void PetView::drawSweat(QPainter& p) {
    const Pet& pet = world_.pet;
    if (pet.sweatDrops.empty()) return;
    const SpriteSkinRenderer* renderer = activeSpriteRenderer();
    const double k = spriteRatio(renderer, world_);
    const double f = renderer ? 0.5 : 1.0;
    const double r = 3 * f * k;
    for (const SweatDrop& d : pet.sweatDrops) {
        // A drop fades in steps of 1/64 of opacity, each drawn once.
        const double alpha = std::round(std::clamp(d.life, 0.0, 1.0) * 64) / 64;
        const double px = pet.x + k * (d.x - pet.x), py = pet.y + k * (d.y - pet.y);
        StampCache::draw(p, QStringLiteral("sweat|%1|%2").arg(r).arg(alpha), QPointF(px, py),
                         QRectF(-r - 1, -r - 1, 2 * r + 2, 3.1 * r + 2), [r, alpha](QPainter& q) {
            q.setRenderHint(QPainter::Antialiasing);
            q.setPen(Qt::NoPen);
            q.setBrush(QColor::fromRgbF(0.3, 0.6, 0.95, alpha));
            q.drawEllipse(QPointF(0, 0), r, r);
            QPolygonF tip;
            tip << QPointF(-0.55 * r, 0.2 * r) << QPointF(0, 2.1 * r) << QPointF(0.55 * r, 0.2 * r);
            q.drawPolygon(tip);
        });
    }
}
