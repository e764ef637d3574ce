#include "UI/PetView/StampCache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTransform>

namespace {

// A pet lives all day beside everything else: a frame's repeated drawings fit in far less. Over an
// hour of simulated life 2 MB keep 84.0 % of the copies that 4 MB keep 84.3 % of (1 MB: 83.2 %),
// and the busiest frames draw no slower; most of what a larger budget holds is drawings never seen
// again (bubbles of past lines).
constexpr qint64 kStampBytesMax = 2 << 20;
constexpr int kStampPhases = 4;
// A larger drawing is drawn directly: one image must not crowd out the rest.
constexpr qint64 kStampPixelsMax = 1 << 18;
constexpr size_t kStampSeenSlots = 4096;

struct StampKey {
    quint64 name = 0;
    qint64 sx = 0, sy = 0;  // the painter's scale in 1/4096 steps
    int qx = 0, qy = 0;     // the quarter-pixel phase of the position
    int hints = 0;          // antialiased or not
    bool operator==(const StampKey& o) const = default;
};

size_t qHash(const StampKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.name, k.sx, k.sy, k.qx, k.qy, k.hints);
}

struct Stamp {
    QImage image;
    QPoint origin;  // the image's top-left corner, in device pixels from the position's whole pixel
    quint64 used = 0;
};

struct Stamps {
    QHash<StampKey, Stamp> entries;
    // Keys asked for once, by hash, in a table that forgets on collision: a drawing becomes an
    // image only when it comes back, so shapes that change every frame cost little more than
    // drawing them.
    std::array<size_t, kStampSeenSlots> seen{};
    qint64 bytes = 0;
    qint64 budget = kStampBytesMax;
    quint64 clock = 0;
    qint64 hits = 0, renders = 0, firstSights = 0;
    // While a stamp is being drawn, the drawings inside it are drawn directly into it.
    bool rendering = false;

    bool seenBefore(const StampKey& k) {
        const size_t h = qHash(k) | 1;
        size_t& slot = seen[h % kStampSeenSlots];
        if (slot == h) {
            slot = 0;
            return true;
        }
        slot = h;
        return false;
    }

    void trim() {
        if (bytes <= budget) return;
        // Keep the more recently used half: the drawings of the current frames survive.
        std::vector<quint64> ages;
        ages.reserve(entries.size());
        for (const Stamp& s : entries) ages.push_back(s.used);
        std::nth_element(ages.begin(), ages.begin() + ages.size() / 2, ages.end());
        const quint64 cut = ages[ages.size() / 2];
        for (auto it = entries.begin(); it != entries.end();) {
            if (it->used < cut) {
                bytes -= it->image.sizeInBytes();
                it = entries.erase(it);
            } else {
                ++it;
            }
        }
    }
};

Stamps& stamps() {
    static Stamps s;
    return s;
}

}  // namespace

namespace StampCache {

void paintDirect(QPainter& p, QPointF at, PaintFn fn, void* context) {
    p.save();
    p.translate(at);
    fn(context, p);
    p.restore();
}

bool copiesOn(const QPainter& p) {
    return !stamps().rendering && p.compositionMode() == QPainter::CompositionMode_SourceOver &&
           p.deviceTransform().type() <= QTransform::TxScale;
}

bool tryDrawWith(QPainter& p, quint64 key, QPointF at, const QRectF& bounds, PaintFn fn, void* context) {
    Stamps& cache = stamps();
    if (cache.rendering || p.compositionMode() != QPainter::CompositionMode_SourceOver) return false;
    const QTransform dt = p.deviceTransform();
    const QPointF d = dt.map(at);
    if (dt.type() > QTransform::TxScale || dt.m11() == 0 || dt.m22() == 0 || !std::isfinite(d.x()) ||
        !std::isfinite(d.y()) || std::abs(d.x()) > 1e6 || std::abs(d.y()) > 1e6 || bounds.isEmpty())
        return false;
    const double sx = dt.m11(), sy = dt.m22();
    int ix = int(std::floor(d.x())), iy = int(std::floor(d.y()));
    int qx = int(std::lround((d.x() - ix) * kStampPhases)), qy = int(std::lround((d.y() - iy) * kStampPhases));
    if (qx == kStampPhases) qx = 0, ++ix;
    if (qy == kStampPhases) qy = 0, ++iy;

    const StampKey k{key, std::llround(sx * 4096), std::llround(sy * 4096), qx, qy, int(p.renderHints())};
    auto it = cache.entries.find(k);
    if (it == cache.entries.end()) {
        if (!cache.seenBefore(k)) {
            ++cache.firstSights;
            return false;
        }
        const QRectF dev = QTransform(sx, 0, 0, sy, 0, 0).mapRect(bounds);
        const int ox = int(std::floor(dev.left())) - 1, oy = int(std::floor(dev.top())) - 1;
        const int w = int(std::ceil(dev.right())) + 1 - ox, h = int(std::ceil(dev.bottom())) + 1 - oy;
        if (w <= 0 || h <= 0 || qint64(w) * h > kStampPixelsMax) return false;
        QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter ip(&img);
            ip.setRenderHints(p.renderHints());
            ip.setTransform(QTransform(sx, 0, 0, sy, double(qx) / kStampPhases - ox, double(qy) / kStampPhases - oy));
            cache.rendering = true;
            fn(context, ip);
            cache.rendering = false;
        }
        // An image painted on keeps its paint engine (some kilobytes) for as long as it lives; a
        // stamp is only ever copied from now on, so the cache keeps a plain copy of the pixels.
        img = img.copy();
        cache.bytes += img.sizeInBytes();
        ++cache.renders;
        it = cache.entries.insert(k, Stamp{std::move(img), QPoint(ox, oy), 0});
    }
    ++cache.hits;
    it->used = ++cache.clock;
    // Copied pixel for pixel: without the world transform the image lands on whole device pixels.
    p.save();
    p.setWorldTransform(QTransform());
    const QTransform base = p.deviceTransform();
    const QPoint topLeft(ix + it->origin.x(), iy + it->origin.y());
    if (base.isIdentity()) {
        p.drawImage(topLeft, it->image);
    } else {
        p.setWorldTransform(base.inverted());
        p.drawImage(QPointF(topLeft), it->image);
    }
    p.restore();
    cache.trim();
    return true;
}

bool tryDrawTurnedWith(QPainter& p, quint64 key, const QRectF& bounds, PaintFn fn, void* context,
                       bool alwaysFiltered) {
    Stamps& cache = stamps();
    if (cache.rendering || p.compositionMode() != QPainter::CompositionMode_SourceOver || bounds.isEmpty())
        return false;
    const QTransform dt = p.deviceTransform();
    // Unturned, a copy on whole device pixels is sharper than a filtered one.
    if (!alwaysFiltered && dt.type() <= QTransform::TxScale) return tryDrawWith(p, key, QPointF(), bounds, fn, context);
    if (dt.type() == QTransform::TxProject) return false;
    const double ex = std::hypot(dt.m11(), dt.m12()), ey = std::hypot(dt.m21(), dt.m22());
    if (!std::isfinite(ex) || !std::isfinite(ey) || ex > 64 || ey > 64) return false;
    const double sx = std::round(ex * 8) / 8, sy = std::round(ey * 8) / 8;
    if (sx <= 0 || sy <= 0) return false;
    // The phase has no meaning for a filtered copy: a negative one marks these entries.
    const StampKey k{key, std::llround(sx * 4096), std::llround(sy * 4096), -1, -1, int(p.renderHints())};
    auto it = cache.entries.find(k);
    if (it == cache.entries.end()) {
        if (!cache.seenBefore(k)) {
            ++cache.firstSights;
            return false;
        }
        const QRectF dev = QTransform(sx, 0, 0, sy, 0, 0).mapRect(bounds);
        // A transparent border of two pixels lets the filtered edge fade out instead of ending hard.
        const int ox = int(std::floor(dev.left())) - 2, oy = int(std::floor(dev.top())) - 2;
        const int w = int(std::ceil(dev.right())) + 2 - ox, h = int(std::ceil(dev.bottom())) + 2 - oy;
        if (w <= 0 || h <= 0 || qint64(w) * h > kStampPixelsMax) return false;
        QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter ip(&img);
            ip.setRenderHints(p.renderHints());
            ip.setTransform(QTransform(sx, 0, 0, sy, -ox, -oy));
            cache.rendering = true;
            fn(context, ip);
            cache.rendering = false;
        }
        // An image painted on keeps its paint engine (some kilobytes) for as long as it lives; a
        // stamp is only ever copied from now on, so the cache keeps a plain copy of the pixels.
        img = img.copy();
        cache.bytes += img.sizeInBytes();
        ++cache.renders;
        it = cache.entries.insert(k, Stamp{std::move(img), QPoint(ox, oy), 0});
    }
    ++cache.hits;
    it->used = ++cache.clock;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(1 / sx, 1 / sy);
    p.drawImage(QPointF(it->origin), it->image);
    p.restore();
    cache.trim();
    return true;
}

int cacheSize() { return int(stamps().entries.size()); }
qint64 cacheBytes() { return stamps().bytes; }
qint64 budgetBytes() { return stamps().budget; }
void setBudgetBytes(qint64 bytes) {
    stamps().budget = bytes;
    stamps().trim();
}
qint64 copiesMade() { return stamps().hits; }
qint64 imagesRendered() { return stamps().renders; }
qint64 drawnDirectly() { return stamps().firstSights; }

void clear() {
    stamps().seen.fill(0);
    stamps().entries.clear();
    stamps().bytes = 0;
}

}  // namespace StampCache
