// The energy balls a skin's signature move throws: launched once per move at its fire frame, then
// flown away from the pet with a cyan glow until they fade.

#include <algorithm>
#include <cmath>

#include <QColor>
#include <QPainter>

#include "Core/Pet/Pet.h"
#include "UI/PetView/SoftShadow.h"
#include "UI/Skins/SpriteSkinRenderer.h"

namespace {

constexpr double ballSpeed = 620;
constexpr double ballLifetime = 1.3;
constexpr double ballMaxDistance = 3000;

}  // namespace

void SpriteSkinRenderer::maybeLaunchEnergyBall(const Pet& pet, const Choice& choice, int index) {
    if (choice.kind != ChoiceKind::signature) {
        ballSpawnedThisMove_ = false;
        return;
    }
    const auto& sig = skin_->signature;
    if (!sig || !sig->actions.contains(choice.folder) || !sig->ball || !sig->fireFrame) return;
    if (index < *sig->fireFrame || ballSpawnedThisMove_) return;
    if (!skin_->actionAsset(choice.folder, *sig->ball)) return;
    ballSpawnedThisMove_ = true;
    const double dir = pet.facingRight ? 1 : -1;
    const Placement& pl = placement_;
    EnergyBall ball;
    if (const auto muzzle = SkinPackage::anchorValue(choice.meta.anchors, QStringLiteral("muzzle"), index)) {
        ball.x = pl.originX + pl.xSign * (pl.rectX + pl.scale * muzzle->first);
        ball.y = pl.originY + pl.ySign * (pl.rectBottom + pl.H - pl.scale * muzzle->second);
    } else {
        const auto& g = skin_->geometry;
        ball.x = pet.x + pl.W * dir * 0.3;
        ball.y = pet.y + pl.scale * std::max(g.baselineYFromTop - g.charTop, 1.0) * 0.52;
    }
    ball.vx = dir * ballSpeed;
    ball.dirRight = pet.facingRight;
    energyBalls_.push_back(ball);
}

void SpriteSkinRenderer::updateAndDrawEnergyBalls(QPainter& painter, const Pet& pet, double dt) {
    if (energyBalls_.empty()) return;
    const auto& sig = skin_->signature;
    const std::optional<QImage> image = sig && sig->ball && !sig->actions.isEmpty()
                                            ? skin_->actionAsset(sig->actions.first(), *sig->ball)
                                            : std::nullopt;
    if (!image || image->isNull()) {
        energyBalls_.clear();
        return;
    }
    const double s = imageScale(pet) * 1.3;
    const double w = image->width(), h = image->height();
    const QString glowKey = QStringLiteral("energy-ball|") + QString::number(image->cacheKey()) + QLatin1Char('|') +
                            QString::number(s, 'f', 3);
    for (EnergyBall& b : energyBalls_) {
        b.x += b.vx * dt;
        b.life -= dt / ballLifetime;
    }
    for (const EnergyBall& b : energyBalls_) {
        const double alpha = std::clamp(b.life, 0.0, 1.0);
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setOpacity(alpha);
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        painter.translate(b.x, b.y);
        painter.scale(b.dirRight ? 1 : -1, 1);
        // Images are stored top row first; the painter's y grows upwards.
        painter.scale(1, -1);
        // The cyan glow is the ball's own silhouette blurred, made once per image and size.
        const QRectF rect(-s * w / 2, -s * h / 2, s * w, s * h);
        SoftShadow::drawImageGlow(painter, glowKey, *image, rect, s * 10, QColor::fromRgbF(0.4f, 0.85f, 1.0f, float(alpha)));
        painter.drawImage(rect, *image);
        painter.restore();
    }
    std::erase_if(energyBalls_, [&](const EnergyBall& b) {
        return b.life <= 0 || std::abs(b.x - pet.x) > ballMaxDistance;
    });
}
