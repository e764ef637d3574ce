/*
 * Produces two PNG pictures off screen, one painted from the live pet and one taken from the
 * active skin's frames. The hero path poses the pet, paints it on a transparent canvas, crops to
 * the box alphaCropRect finds and encodes the result; the skin path encodes a frame as it stands.
 * Each failure is an empty optional, so one picture can be absent while the other is there.
 */
#include "UI/Windows/Wrapped/WrappedPictures.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QPainter>

#include "Core/Skins/RenderDefaults.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "UI/Bodies/ProceduralBody.h"
#include "UI/Skins/SpriteSkin.h"

namespace WrappedPictures {

namespace {
// Puts the pet back as it was when the pose ends, whatever way the drawing leaves.
class WrappedPoseGuard {
public:
    // Copies the fields at construction, so it must exist before the first change to the pet;
    // otherwise the posed values would be the ones put back.
    explicit WrappedPoseGuard(Pet& pet)
        : pet_(pet), x_(pet.x), y_(pet.y), state_(pet.state), facingRight_(pet.facingRight),
          orientation_(pet.orientation), stateTimer_(pet.stateTimer), stateDuration_(pet.stateDuration) {}
    ~WrappedPoseGuard() {
        pet_.x = x_;
        pet_.y = y_;
        pet_.state = state_;
        pet_.facingRight = facingRight_;
        pet_.orientation = orientation_;
        pet_.stateTimer = stateTimer_;
        pet_.stateDuration = stateDuration_;
    }
    WrappedPoseGuard(const WrappedPoseGuard&) = delete;
    WrappedPoseGuard& operator=(const WrappedPoseGuard&) = delete;

private:
    Pet& pet_;
    double x_, y_;
    PetState state_;
    bool facingRight_;
    Orientation orientation_;
    double stateTimer_, stateDuration_;
};

std::optional<QByteArray> wrappedPng(const QImage& img) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed encode gives none, so a caller that gets a value has at least one byte.
    if (!img.save(&buffer, "PNG") || bytes.isEmpty()) return std::nullopt;
    return bytes;
}
}  // namespace

std::optional<QRect> alphaCropRect(const QImage& image) {
    if (image.isNull() || image.height() == 0) return std::nullopt;
    // One known layout, four bytes a pixel with the alpha unmultiplied, lets the rows below be
    // read as QRgb.
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    // The box starts inside out: the first pixel kept sets all four edges, and a maxX still at -1
    // means that none was found.
    int minX = img.width(), minY = img.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(row[x]) < 25) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0) return std::nullopt;
    // 8% of the longer span plus 2: columns 100 to 199 and a smaller height give 99 * 0.08 = 7.92,
    // rounded to 8, so 10 pixels on each side before clamping to the image.
    const int margin = int(std::lround(std::max(maxX - minX, maxY - minY) * 0.08)) + 2;
    const int x0 = std::max(0, minX - margin), y0 = std::max(0, minY - margin);
    const int x1 = std::min(maxX + margin, img.width() - 1), y1 = std::min(maxY + margin, img.height() - 1);
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

std::optional<QByteArray> renderHeroPNG(World& world, double scale) {
    Pet& pet = world.pet;
    const WrappedPoseGuard guard(pet);
    // This radius sizes the whole canvas: at 33 it is 277.2 by 343.2 units, which at scale 2 makes
    // an image of 554 by 686 pixels.
    const double r = Pet::skinIsActive() ? 33.0 : std::max(pet.stats.stageRadius(), 18.0);
    const double w = 8.4 * r, h = 10.4 * r;
    pet.x = 0.5 * w;
    pet.y = 0.13 * h;
    pet.state = PetState::idle(IdleAction::lookAround);
    pet.facingRight = true;
    pet.orientation = Orientation::floor;
    pet.stateTimer = 1.0;
    pet.stateDuration = 999.0;
    const int pxW = int(std::lround(scale * w)), pxH = int(std::lround(scale * h));
    if (pxW < 1 || pxH < 1) return std::nullopt;
    QImage img(pxW, pxH, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        // The painter has its own block so that it has finished with the image before the crop
        // reads it.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        // The world draws y-up from the bottom edge.
        p.translate(0, h);
        // The last transform applies first to a point: y is flipped, moved down by h, then scaled,
        // so y = 0 falls on the bottom edge and y = h on the top.
        p.scale(1, -1);
        ProceduralBody::drawBody(p, world, pet.stats.dna);
    }
    if (const std::optional<QRect> box = alphaCropRect(img)) return wrappedPng(img.copy(*box));
    return wrappedPng(img);
}

std::optional<QByteArray> activeSkinIdlePNG() {
    RenderDefaults::refreshIfStale();
    const QString name = Defaults::shared().stringValue(QStringLiteral("skin.active"));
    if (name.isEmpty()) return std::nullopt;
    const std::shared_ptr<SpriteSkin> skin = SpriteSkin::cachedSkin(name);
    if (!skin) return std::nullopt;
    const QList<QImage> idle = skin->frames(QStringLiteral("idle"));
    std::optional<QImage> frame;
    if (!idle.isEmpty())
        frame = idle.first();
    else
        frame = skin->anyFirstFrame();
    if (!frame || frame->isNull()) return std::nullopt;
    return wrappedPng(*frame);
}

TarbikWrapped::Pictures capture(World& world, bool withHero) {
    TarbikWrapped::Pictures p;
    if (withHero) p.heroPNG = renderHeroPNG(world, 2.0);
    p.skinPNG = activeSkinIdlePNG();
    return p;
}

}  // namespace WrappedPictures
