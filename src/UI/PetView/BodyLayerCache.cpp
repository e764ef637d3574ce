#include "UI/PetView/BodyLayerCache.h"

#include <algorithm>

#include <QHashFunctions>
#include <QPainter>

namespace {

// The painted part of an image: the smallest rectangle holding every pixel that is not clear.
QRect bodyLayerPaintedRect(const QImage& img) {
    int top = img.height(), bottom = -1, left = img.width(), right = -1;
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < img.width(); ++x)
            if (line[x]) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (bottom < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Whether something painted on `target` lies on, or right next to, a painted pixel of `layer` (placed
// at `at`). Elsewhere a body drawn on the target changes nothing: where its drawing leaves a pixel
// clear, each of its strokes adds nothing to whatever is there.
bool bodyLayerTouches(const QImage& target, const QImage& layer, QPoint at) {
    const QRect around = QRect(at, layer.size()).adjusted(-1, -1, 1, 1).intersected(target.rect());
    const auto painted = [&](int x, int y) {
        x -= at.x();
        y -= at.y();
        if (x < 0 || y < 0 || x >= layer.width() || y >= layer.height()) return false;
        return reinterpret_cast<const QRgb*>(layer.constScanLine(y))[x] != 0;
    };
    for (int y = around.top(); y <= around.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(target.constScanLine(y));
        for (int x = around.left(); x <= around.right(); ++x) {
            if (!line[x]) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (painted(x + dx, y + dy)) return true;
        }
    }
    return false;
}

}  // namespace

void BodyLayerCache::clear() {
    valid_ = false;
    layer_ = QImage();
}

bool BodyLayerCache::draw(QPainter& p, quint64 key, const std::function<void(QPainter&)>& drawBody) {
    QPaintDevice* device = p.device();
    if (!device || device->devType() != QInternal::Image || p.hasClipping() || p.viewTransformEnabled() ||
        p.opacity() != 1.0 ||
        p.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    auto* target = static_cast<QImage*>(device);
    if (target->format() != QImage::Format_ARGB32_Premultiplied || target->devicePixelRatio() != 1.0) return false;
    // What the body's pixels depend on besides the body itself: where and how the painter draws.
    const QTransform t = p.transform();
    const QPen pen = p.pen();
    const QBrush brush = p.brush();
    const size_t state = qHashMulti(size_t(key), target->width(), target->height(), t.m11(), t.m12(), t.m13(),
                                    t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33(), int(p.renderHints()),
                                    pen.color().rgba(), pen.widthF(), int(pen.style()), brush.color().rgba(),
                                    int(brush.style()));
    if (!valid_ || key_ != quint64(state)) {
        QImage whole(target->size(), QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        {
            QPainter q(&whole);
            q.setRenderHints(p.renderHints());
            q.setPen(pen);
            q.setBrush(brush);
            q.setBrushOrigin(p.brushOrigin());
            q.setFont(p.font());
            q.setTransform(t);
            drawBody(q);
        }
        const QRect painted = bodyLayerPaintedRect(whole);
        layer_ = painted.isEmpty() ? QImage() : whole.copy(painted);
        at_ = painted.topLeft();
        key_ = quint64(state);
        valid_ = true;
        ++drawn_;
    }
    if (layer_.isNull()) return true;  // the body draws nothing here
    // A pixel already painted under the body (a Z drifting across it) would be blended with it:
    // then only drawing it anew gives the same pixels.
    if (bodyLayerTouches(*target, layer_, at_)) {
        drawBody(p);
        ++blended_;
        return true;
    }
    ++reused_;
    const QRect c = QRect(at_, layer_.size()).intersected(target->rect());
    // Written in place, as the painter itself writes: asking the image for writable lines could
    // detach it from the buffer the painter draws into. The body's clear pixels leave what is there.
    uchar* bits = const_cast<uchar*>(target->constBits());
    for (int y = c.top(); y <= c.bottom(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(layer_.constScanLine(y - at_.y())) + (c.left() - at_.x());
        auto* to = reinterpret_cast<QRgb*>(bits + qsizetype(y) * target->bytesPerLine()) + c.left();
        for (int x = 0; x < c.width(); ++x)
            if (from[x]) to[x] = from[x];
    }
    return true;
}
