#pragma once

#include <bit>
#include <memory>
#include <type_traits>

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QtGlobal>

class QPainter;

// Small drawings that look the same frame after frame (a badge, the thought cloud, a carrot, a die at
// rest, a limb's outline) rasterised once at the screen's pixel scale and then copied: a copy costs a
// fraction of filling and stroking their antialiased paths again. The position keeps a quarter-pixel
// precision, so a copy lands within an eighth of a pixel of where the drawing would have. A painter
// that rotates or shears, or composites otherwise than source-over, draws directly; so does a drawing
// the first time it is asked for, so shapes that change every frame cost little more than before.
// Bounded: the least recently used half is dropped when the images outgrow a few megabytes.
namespace StampCache {

// Folds the values a drawing depends on into one key.
class Key {
public:
    explicit Key(quint64 kind) { add(kind); }
    Key& add(quint64 v) {
        h_ ^= v + 0x9e3779b97f4a7c15ULL + (h_ << 6) + (h_ >> 2);
        h_ *= 0x100000001b3ULL;
        return *this;
    }
    Key& add(double v) { return add(std::bit_cast<quint64>(v == 0 ? 0.0 : v)); }
    Key& add(int v) { return add(quint64(qint64(v))); }
    Key& add(bool v) { return add(quint64(v)); }
    quint64 value() const { return h_; }

private:
    quint64 h_ = 0xcbf29ce484222325ULL;
};

// Whether a drawing on `p` can come from the cache at all: lets a caller skip working out a key.
bool copiesOn(const QPainter& p);

using PaintFn = void (*)(void* context, QPainter& q);
bool tryDrawWith(QPainter& p, quint64 key, QPointF at, const QRectF& bounds, PaintFn fn, void* context);

// Copies the drawing `paint` makes around the origin, within `bounds`, to `at`, from the cache entry
// `key` (rendering it first if needed). Returns false, having drawn nothing, when the caller should
// draw directly instead. `key` must name everything the drawing depends on besides the position
// and the painter's scale. The copy is composited as one image: a drawing whose parts overlap with
// partial opacity must carry that opacity in its colours (and its key), not in the painter's.
template <class Paint>
bool tryDraw(QPainter& p, quint64 key, QPointF at, const QRectF& bounds, Paint&& paint) {
    using F = std::remove_reference_t<Paint>;
    return tryDrawWith(
        p, key, at, bounds, [](void* c, QPainter& q) { (*static_cast<F*>(c))(q); },
        const_cast<void*>(static_cast<const void*>(std::addressof(paint))));
}

void paintDirect(QPainter& p, QPointF at, PaintFn fn, void* context);

// As tryDraw, drawing directly (translated to `at`) when the cache declines.
template <class Paint>
void draw(QPainter& p, quint64 key, QPointF at, const QRectF& bounds, Paint&& paint) {
    if (tryDraw(p, key, at, bounds, paint)) return;
    using F = std::remove_reference_t<Paint>;
    paintDirect(
        p, at, [](void* c, QPainter& q) { (*static_cast<F*>(c))(q); },
        const_cast<void*>(static_cast<const void*>(std::addressof(paint))));
}

template <class Paint>
void draw(QPainter& p, const QString& key, QPointF at, const QRectF& bounds, Paint&& paint) {
    draw(p, Key(0x5354414d50ULL).add(quint64(qHash(key, 0x7461726269ULL))).add(quint64(key.size())).value(), at,
         bounds, paint);
}

bool tryDrawTurnedWith(QPainter& p, quint64 key, const QRectF& bounds, PaintFn fn, void* context,
                       bool alwaysFiltered = false);

// As draw, for a drawing around the painter's origin that the painter may turn (a beating wing, a
// spinning gear): the drawing is kept upright at the screen's pixel scale and the copy is turned
// with smooth filtering, so a turn that changes every frame still hits the cache. `key` must name
// everything the drawing depends on besides the painter's transform. The image is kept at the
// painter's scale rounded to an eighth; `alwaysFiltered` copies it filtered even onto an unturned
// painter, so a drawing that also stretches a little (a breathing body) or sits at any fraction of
// a pixel is kept once.
template <class Paint>
void drawTurned(QPainter& p, quint64 key, const QRectF& bounds, Paint&& paint, bool alwaysFiltered = false) {
    using F = std::remove_reference_t<Paint>;
    const PaintFn fn = [](void* c, QPainter& q) { (*static_cast<F*>(c))(q); };
    void* context = const_cast<void*>(static_cast<const void*>(std::addressof(paint)));
    if (!tryDrawTurnedWith(p, key, bounds, fn, context, alwaysFiltered)) paintDirect(p, QPointF(), fn, context);
}

int cacheSize();
qint64 cacheBytes();
// The most the images may hold before the least recently used half goes.
qint64 budgetBytes();
// Another budget, for the benchmarks that weigh memory against drawing time.
void setBudgetBytes(qint64 bytes);
// Drawings copied from an image (a new image's first copy included), and images drawn, since start.
qint64 copiesMade();
qint64 imagesRendered();
// Drawings seen for the first time (or again after the table forgot them), drawn directly.
qint64 drawnDirectly();
void clear();

}  // namespace StampCache
