#include "UI/PetView/SoftShadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QHash>
#include <QImage>
#include <QPainter>

namespace {

constexpr int kShadowCacheMax = 512;
// Shadows are rasterised at twice the point size, for sharp edges on a 2x screen.
constexpr double kShadowRes = 2.0;

struct CachedShadow {
    QImage image;
    QRectF rect;  // where the image lies, in path coordinates
};

QHash<QString, CachedShadow>& shadowCache() {
    static QHash<QString, CachedShadow> c;
    return c;
}

void boxPass(std::vector<int>& a, int w, int h, int r, bool horizontal) {
    std::vector<int> out(a.size());
    const int len = horizontal ? w : h, lines = horizontal ? h : w;
    const int stride = horizontal ? 1 : w, lineStride = horizontal ? w : 1;
    const int div = 2 * r + 1;
    for (int l = 0; l < lines; ++l) {
        const int base = l * lineStride;
        int sum = 0;
        for (int i = -r; i <= r; ++i) sum += a[base + std::clamp(i, 0, len - 1) * stride];
        for (int i = 0; i < len; ++i) {
            out[base + i * stride] = sum / div;
            const int add = std::min(i + r + 1, len - 1), sub = std::max(i - r, 0);
            sum += a[base + add * stride] - a[base + sub * stride];
        }
    }
    a.swap(out);
}

}  // namespace

namespace SoftShadow {

double reach(double blur) {
    return std::ceil(blur * 2 + 2);
}

void blurAlpha(QImage& image, int radius) {
    if (radius <= 0 || image.isNull()) return;
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width(), h = image.height();
    std::vector<int> a(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) a[size_t(y) * w + x] = qAlpha(line[x]);
    }
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(a, w, h, radius, true);
        boxPass(a, w, h, radius, false);
    }
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int al = a[size_t(y) * w + x];
            line[x] = qRgba(0, 0, 0, al);  // premultiplied black: the colour is applied when drawn
        }
    }
}

namespace {

// The cached blurred silhouette under `fullKey`, made by `paint` (in the shape's own coordinates)
// the first time; `bounds` is where the shape lies.
template <typename Paint>
const CachedShadow& cachedShadow(const QString& fullKey, const QRectF& shapeBounds, double blur, const QColor& color,
                                 Paint&& paint) {
    auto& cache = shadowCache();
    auto it = cache.find(fullKey);
    if (it != cache.end()) return *it;
    if (cache.size() >= kShadowCacheMax) cache.clear();
    const double pad = reach(blur);
    const QRectF bounds = shapeBounds.adjusted(-pad, -pad, pad, pad);
    QImage img(std::max(1, int(std::ceil(bounds.width() * kShadowRes))),
               std::max(1, int(std::ceil(bounds.height() * kShadowRes))), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter ip(&img);
        ip.setRenderHint(QPainter::Antialiasing);
        ip.setRenderHint(QPainter::SmoothPixmapTransform);
        ip.scale(kShadowRes, kShadowRes);
        ip.translate(-bounds.x(), -bounds.y());
        paint(ip);
    }
    // Three box passes of radius r spread about like a Gaussian of sigma r; a shadow's blur
    // radius is about two sigmas.
    blurAlpha(img, int(std::lround(blur * kShadowRes / 2)));
    if (color.red() || color.green() || color.blue()) {
        QPainter tp(&img);
        tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tp.fillRect(img.rect(), QColor(color.red(), color.green(), color.blue()));
    }
    // Without the paint engine the image would keep for as long as it lives.
    img = img.copy();
    return *cache.insert(fullKey, CachedShadow{std::move(img), bounds});
}

QString fullKeyOf(const QString& key, double blur, const QColor& color) {
    return key + QLatin1Char('|') + QString::number(color.rgb() & 0xffffff, 16) + QLatin1Char('|') +
           QString::number(blur);
}

void blit(QPainter& p, const CachedShadow& s, double dx, double dy, const QColor& color) {
    p.save();
    p.setOpacity(p.opacity() * color.alphaF());
    p.drawImage(s.rect.translated(dx, dy), s.image);
    p.restore();
}

}  // namespace

void draw(QPainter& p, const QString& key, const QPainterPath& path, double dx, double dy, double blur,
          const QColor& color) {
    const auto& s = cachedShadow(fullKeyOf(key, blur, color), path.boundingRect(), blur, color,
                                 [&](QPainter& ip) { ip.fillPath(path, Qt::black); });
    blit(p, s, dx, dy, color);
}

void drawImageGlow(QPainter& p, const QString& key, const QImage& image, const QRectF& rect, double blur,
                   const QColor& color) {
    if (image.isNull() || rect.isEmpty()) return;
    const auto& s = cachedShadow(fullKeyOf(key, blur, color), rect, blur, color,
                                 [&](QPainter& ip) { ip.drawImage(rect, image); });
    blit(p, s, 0, 0, color);
}

int cacheSize() { return shadowCache().size(); }

}  // namespace SoftShadow
