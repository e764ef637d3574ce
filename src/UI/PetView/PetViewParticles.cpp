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
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (const Carrot& c : pet.carrots) {
        const double by = c.y + 14 + 2 * std::sin(c.bobPhase + 2 * (now - c.spawnedAt));
        QPolygonF root;
        root << QPointF(c.x - 7, by) << QPointF(c.x + 7, by) << QPointF(c.x, by - 22);
        p.setPen(QPen(QColor::fromRgbF(0.55, 0.28, 0.1), 1.4));
        p.setBrush(QColor::fromRgbF(0.95, 0.55, 0.2));
        p.drawPolygon(root);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0.3, 0.65, 0.3));
        for (const QPointF apex : {QPointF(c.x - 4.5, by + 8.79), QPointF(c.x, by + 11), QPointF(c.x + 4.5, by + 8.79)}) {
            QPolygonF leaf;
            leaf << QPointF(c.x - 2, by + 1) << QPointF(c.x + 2, by + 1) << apex;
            p.drawPolygon(leaf);
        }
    }
    p.restore();
}

void PetView::drawSweat(QPainter& p) {
    const Pet& pet = world_.pet;
    if (pet.sweatDrops.empty()) return;
    const SpriteSkinRenderer* renderer = activeSpriteRenderer();
    const double k = spriteRatio(renderer, world_);
    const double f = renderer ? 0.5 : 1.0;
    const double r = 3 * f * k;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (const SweatDrop& d : pet.sweatDrops) {
        const double alpha = std::clamp(d.life, 0.0, 1.0);
        p.setBrush(QColor::fromRgbF(0.3, 0.6, 0.95, alpha));
        const double px = pet.x + k * (d.x - pet.x), py = pet.y + k * (d.y - pet.y);
        p.drawEllipse(QPointF(px, py), r, r);
        QPolygonF tip;
        tip << QPointF(px - 0.55 * r, py + 0.2 * r) << QPointF(px, py + 2.1 * r) << QPointF(px + 0.55 * r, py + 0.2 * r);
        p.drawPolygon(tip);
    }
    p.restore();
}
