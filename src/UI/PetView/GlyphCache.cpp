#include "UI/PetView/GlyphCache.h"

#include <cmath>

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

namespace {

constexpr int kGlyphCacheMax = 256;
constexpr double kGlyphRes = 2.0;

// What a glyph is drawn from; looked up every frame for each sleep Z, so built without text.
struct GlyphCacheKey {
    QString text;
    double pointSize;
    QRgb rgba;
    bool operator==(const GlyphCacheKey& o) const {
        return pointSize == o.pointSize && rgba == o.rgba && text == o.text;
    }
};

size_t qHash(const GlyphCacheKey& k, size_t seed = 0) noexcept {
    return qHashMulti(seed, k.text, k.pointSize, k.rgba);
}

QHash<GlyphCacheKey, GlyphCache::Glyph>& glyphs() {
    static QHash<GlyphCacheKey, GlyphCache::Glyph> c;
    return c;
}

}  // namespace

namespace GlyphCache {

const Glyph& bold(const QString& text, double pointSize, const QColor& color) {
    auto& cache = glyphs();
    const GlyphCacheKey key{text, pointSize, color.rgba()};
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    if (cache.size() > kGlyphCacheMax) cache.clear();
    QFont font;
    font.setBold(true);
    font.setPointSizeF(std::max(pointSize, 1.0));
    const QFontMetricsF fm(font);
    const QSizeF size(std::max(fm.horizontalAdvance(text), 1.0), std::max(fm.height(), 1.0));
    QImage img(int(std::ceil(size.width() * kGlyphRes)), int(std::ceil(size.height() * kGlyphRes)),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter ip(&img);
        ip.setRenderHint(QPainter::TextAntialiasing);
        ip.scale(kGlyphRes, kGlyphRes);
        ip.setFont(font);
        ip.setPen(color);
        ip.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter, text);
    }
    // Without the paint engine the image would keep for as long as it lives.
    img = img.copy();
    return *cache.insert(key, Glyph{std::move(img), size});
}

void drawCentered(QPainter& p, const Glyph& g, double cx, double cy) {
    p.save();
    // The painter's y grows upward: flip locally so the text stands upright.
    p.translate(cx - g.size.width() / 2, cy + g.size.height() / 2);
    p.scale(1, -1);
    p.drawImage(QRectF(QPointF(0, 0), g.size), g.image);
    p.restore();
}

}  // namespace GlyphCache
