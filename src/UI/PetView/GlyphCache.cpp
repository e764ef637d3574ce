#include "UI/PetView/GlyphCache.h"

#include <cmath>

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

namespace {

constexpr int kGlyphCacheMax = 256;
constexpr double kGlyphRes = 2.0;

// What a glyph is drawn from; looked up every frame for each sleep Z, so built without text.
struct GlyphCacheKey {
    QString text;
    GlyphCache::Face face;
    double pointSize;
    QRgb rgba;
    bool operator==(const GlyphCacheKey& o) const {
        return face == o.face && pointSize == o.pointSize && rgba == o.rgba && text == o.text;
    }
};

size_t qHash(const GlyphCacheKey& k, size_t seed = 0) noexcept {
    return qHashMulti(seed, k.text, int(k.face), k.pointSize, k.rgba);
}

// Times itself, then the faces made to its measures (Debian's is Nimbus Roman), asked for by name:
// a missing family would otherwise quietly become the desktop's sans.
const QStringList& timesFamilies() {
    static const QStringList families{QStringLiteral("Times"),           QStringLiteral("Nimbus Roman"),
                                      QStringLiteral("Nimbus Roman No9 L"), QStringLiteral("TeX Gyre Termes"),
                                      QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
                                      QStringLiteral("Times New Roman")};
    return families;
}

// Whether one of them is installed in that weight: asked once per weight, the answer stands for the
// process.
bool timesAvailable(bool bold) {
    const auto ask = [](bool b) {
        QFont f;
        f.setFamilies(timesFamilies());
        f.setBold(b);
        const QFontInfo info(f);
        // A family installed by several foundries is named with its foundry: "Nimbus Roman [urw]".
        const QString family = info.family().section(QStringLiteral(" ["), 0, 0);
        return timesFamilies().contains(family, Qt::CaseInsensitive) && info.bold() == b;
    };
    static const bool regular = ask(false);
    static const bool withBold = ask(true);
    return bold ? withBold : regular;
}

QHash<GlyphCacheKey, GlyphCache::Glyph>& glyphs() {
    static QHash<GlyphCacheKey, GlyphCache::Glyph> c;
    return c;
}

}  // namespace

namespace GlyphCache {

QFont font(Face face, double pointSize) {
    const bool bold = face == Face::systemBold || face == Face::timesBold;
    const bool times = (face == Face::timesRoman || face == Face::timesBold) && timesAvailable(bold);
    QFont f;
    if (times) f.setFamilies(timesFamilies());
    f.setBold(bold);
    f.setPointSizeF(std::max(pointSize, 1.0));
    return f;
}

const Glyph& glyph(const QString& text, Face face, double pointSize, const QColor& color) {
    auto& cache = glyphs();
    const GlyphCacheKey key{text, face, pointSize, color.rgba()};
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    if (cache.size() > kGlyphCacheMax) cache.clear();
    const QFont font = GlyphCache::font(face, pointSize);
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
