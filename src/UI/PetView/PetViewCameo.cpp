// The pet view's cameo: the skin's visiting character, crossing the screen or standing beside the pet.

#include <algorithm>

#include <QImage>
#include <QPainter>

#include "Core/Cameo/CameoClips.h"
#include "Core/Cameo/CameoScheduler.h"
#include "Core/Motion/MotionSkin.h"
#include "Core/Skins/SkinPackage.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "Platform/Desktop/ScreenMapping.h"
#include "UI/Effects/LaserTargetPainter.h"
#include "UI/PetView/PetView.h"
#include "UI/Skins/SpriteSkin.h"

namespace {

// The "zevevodo" skin's own visitor, for flights without a clip of their own: the spaceship picture
// 150 points wide, or the laser toy's vector ship scaled up to about that size.
void drawBuiltInCameoVisitor(QPainter& p, Point at, bool facingRight, double t) {
    const QImage& ship = LaserTargetPainter::swordfishImage();
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.translate(at.x, at.y);
    if (!facingRight) p.scale(-1, 1);
    if (!ship.isNull() && ship.width() > 0 && ship.height() > 0) {
        const double h = 150.0 * ship.height() / ship.width();
        p.scale(1, -1);  // the picture is stored top-down, the painter is y-up
        p.drawImage(QRectF(-75, -h / 2, 150, h), ship);
    } else {
        p.scale(4.6875, 4.6875);
        LaserTargetPainter::drawBebopVectorRightFacing(p, Point(0, 0), t);
    }
    p.restore();
}

}  // namespace

void PetView::drawCameo(QPainter& p) {
    const auto at = world_.cameoCurrentFrame();
    if (!at || !world_.cameo.flight) return;
    const CameoFlight& flight = *world_.cameo.flight;
    const auto& cameo = CameoClips::active();
    const auto builtIn = [&] {
        if (cameo.skin == QLatin1String("zevevodo"))
            drawBuiltInCameoVisitor(p, Point(at->x, at->y), at->facingRight, clock_.now());
    };
    if (flight.eventIndex < 0 || flight.eventIndex >= int(cameo.clips.size())) return builtIn();
    const CameoClips::Clip& clip = cameo.clips[size_t(flight.eventIndex)];
    if (cameoFramesGeneration_ != SkinPackage::cacheGeneration()) {
        cameoFrames_.clear();
        cameoFramesGeneration_ = SkinPackage::cacheGeneration();
    }
    auto it = cameoFrames_.find(clip.folderPath);
    if (it == cameoFrames_.end()) {
        QList<QImage> frames;
        for (const QString& file : SkinPackage::cameoFrameFileNames(clip.folderPath)) {
            const QImage img = SpriteSkin::decodeFrameFile(clip.folderPath + QLatin1Char('/') + file);
            if (!img.isNull()) frames << img.mirrored(false, true);  // drawn into a y-up painter
        }
        it = cameoFrames_.insert(clip.folderPath, frames);
    }
    if (it->isEmpty()) return builtIn();
    const auto tweaks =
        CameoScheduler::resolveTweaks(flight.mode, clip.event.scaleTweak, clip.event.dy, clip.event.holdFirst);
    const QImage& frame = it->at(
        CameoScheduler::frameIndex(flight.elapsed, tweaks.holdFirst, clip.event.effectiveFps(), int(it->size())));
    if (frame.width() <= 0 || frame.height() <= 0) return;

    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const double mirror = at->facingRight ? 1 : -1;
    const auto skin = MotionSkin::active();
    const double k = skin ? skin->height() : 0;
    if (flight.mode == CameoPlayMode::cross || k <= 0) {
        const double w = 150, h = 150.0 * frame.height() / frame.width();
        p.translate(at->x, at->y);
        p.scale(mirror, 1);
        p.drawImage(QRectF(-w / 2, -h / 2, w, h), frame);
        p.restore();
        return;
    }
    const bool popup = flight.mode == CameoPlayMode::popup;
    double scaleKnob = world_.defaults().doubleValue(popup ? QStringLiteral("cameo.popup.scale") : QStringLiteral("cameo.replace.scale"));
    if (!(scaleKnob > 0.01)) scaleKnob = 1.0;
    const double dyKnob = world_.defaults().doubleValue(popup ? QStringLiteral("cameo.popup.dy") : QStringLiteral("cameo.replace.dy"));
    const double c = clip.event.charH.value_or(frame.height());
    const double a = clip.event.anchorX.value_or(frame.width() / 2.0);
    const double s = tweaks.scale * k / std::max(c, 1.0) * scaleKnob;
    const double W = s * frame.width(), H = s * frame.height();
    const double o = at->facingRight ? a * s : W - a * s;
    double x = at->x, y = at->y + tweaks.dy + dyKnob;
    Rect b = world_.geometry.gameBounds;
    if (!(b.width() > 0 && b.height() > 0)) b = ScreenMapping::primaryFrame().value_or(Rect(0, 0, 1440, 900));
    // Never under the floor nor out of the overlay: the feet are the y origin, the anchor the x one.
    x = CameoGeometry::clampAxis(x, o, W - o, b.minX(), b.maxX(), 4);
    y = CameoGeometry::clampAxis(y, 0, H, b.minY(), b.maxY(), 4);
    p.translate(x, y);
    p.scale(mirror, 1);
    p.drawImage(QRectF(-a * s, 0, W, H), frame);
    p.restore();
}
