#include "UI/PetView/StrokeGlow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>
#include <QTransform>

#include "UI/PetView/SoftShadow.h"

namespace {

// A straight glow is cached per this many points of length and stretched to the exact length: a
// swinging rope keeps its length, a climbing one misses the cache once every few points.
constexpr double sgLengthStep = 8;
// The largest side of the small image a bent glow is blurred in, in pixels.
constexpr int sgMaxSide = 1024;

// Reused from frame to frame: the stroke's coverage, and the tinted glow made from it. Both only
// grow; one zero row and column beyond the used part keep the scaled-up edges clean.
struct SgScratch {
    QImage mask;
    QImage glow;
    std::vector<uint8_t> line;
};
SgScratch& sgScratch() {
    static SgScratch s;
    return s;
}

void sgEnsure(QImage& img, int w, int h, QImage::Format format) {
    if (img.width() >= w && img.height() >= h && img.format() == format) return;
    img = QImage(std::max(w, img.width()), std::max(h, img.height()), format);
}

// One box pass of radius r over n values spaced `stride` apart, treating what lies outside as 0.
void sgBoxPass(uint8_t* v, int n, int stride, int r, std::vector<uint8_t>& line) {
    for (int i = 0; i < n; ++i) line[size_t(i)] = v[size_t(i) * stride];
    const int div = 2 * r + 1;
    int sum = 0;
    for (int i = 0; i < std::min(r, n); ++i) sum += line[size_t(i)];
    for (int i = 0; i < n; ++i) {
        if (i + r < n) sum += line[size_t(i + r)];
        v[size_t(i) * stride] = uint8_t((sum + div / 2) / div);
        if (i - r >= 0) sum -= line[size_t(i - r)];
    }
}

// Three box passes each way: close to a Gaussian of sigma about r.
void sgBlur(QImage& mask, int w, int h, int r) {
    auto& line = sgScratch().line;
    line.resize(size_t(std::max(w, h)));
    const int stride = int(mask.bytesPerLine());
    uint8_t* bits = mask.bits();
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) sgBoxPass(bits + size_t(y) * stride, w, 1, r, line);
        for (int x = 0; x < w; ++x) sgBoxPass(bits + x, h, stride, r, line);
    }
}

}  // namespace

namespace StrokeGlow {

void segment(QPainter& p, QPointF a, QPointF b, double width, double blur, const QColor& color) {
    if (color.alpha() == 0 || width <= 0) return;
    const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
    if (len < sgLengthStep) {
        // A stub: its round caps make most of its shape, which stretching would distort.
        QPainterPath stub(a);
        stub.lineTo(b);
        path(p, stub, width, blur, color);
        return;
    }
    const double cached = std::round(len / sgLengthStep) * sgLengthStep;
    QPainterPath line(QPointF(0, 0));
    line.lineTo(cached, 0);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    const QString key = QStringLiteral("glow-line|") + QString::number(cached) + QLatin1Char('|') +
                        QString::number(width, 'g', 4);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(a);
    p.rotate(std::atan2(b.y() - a.y(), b.x() - a.x()) * 180 / std::numbers::pi);
    p.scale(len / cached, 1);
    SoftShadow::draw(p, key, stroker.createStroke(line), 0, 0, blur, color);
    p.restore();
}

void path(QPainter& p, const QPainterPath& shape, double width, double blur, const QColor& color) {
    if (color.alpha() == 0 || width <= 0 || shape.elementCount() < 2) return;
    // Laid along the line from the first point to the last, a rope's image stays a thin strip
    // whichever way the rope hangs.
    const QPointF first = shape.elementAt(0), last = shape.currentPosition();
    const QPointF d = last - first;
    const double angle = std::hypot(d.x(), d.y()) > 1e-6 ? std::atan2(d.y(), d.x()) : 0.0;
    QTransform toLine;
    toLine.rotateRadians(-angle);
    toLine.translate(-first.x(), -first.y());
    const QPainterPath local = toLine.map(shape);
    const QRectF shapeBox = local.boundingRect();

    // Pixels per point: enough that the blur spans a pixel and a half, no more than the blur needs.
    const double b = std::max(blur, 0.1);
    double k = std::clamp(2.83 / b, 0.25, 1.5);
    const double reach = width / 2 + 1.5 * b + 2;
    k = std::min(k, sgMaxSide / std::max(shapeBox.width() + 2 * reach, shapeBox.height() + 2 * reach));
    const int r = std::max(1, int(std::lround(b * k / 2)));
    // Three passes of radius r reach 3r pixels beyond the stroke.
    const double pad = width / 2 + (3.0 * r + 1) / k;
    const QRectF box = shapeBox.adjusted(-pad, -pad, pad, pad);
    const int w = std::clamp(int(std::ceil(box.width() * k)), 1, sgMaxSide);
    const int h = std::clamp(int(std::ceil(box.height() * k)), 1, sgMaxSide);

    auto& s = sgScratch();
    sgEnsure(s.mask, w + 1, h + 1, QImage::Format_Alpha8);
    sgEnsure(s.glow, w + 1, h + 1, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) std::memset(s.mask.scanLine(y), 0, size_t(w));
    {
        QPainter mp(&s.mask);
        mp.setRenderHint(QPainter::Antialiasing);
        mp.setClipRect(0, 0, w, h);
        mp.scale(k, k);
        mp.translate(-box.left(), -box.top());
        mp.strokePath(local, QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    sgBlur(s.mask, w, h, r);

    const int red = color.red(), green = color.green(), blue = color.blue();
    for (int y = 0; y <= h; ++y) {
        auto* out = reinterpret_cast<QRgb*>(s.glow.scanLine(y));
        if (y == h) {
            std::fill(out, out + w + 1, QRgb(0));
            break;
        }
        const uint8_t* m = s.mask.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const int al = m[x];
            out[x] = qRgba(red * al / 255, green * al / 255, blue * al / 255, al);
        }
        out[w] = 0;
    }

    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(p.opacity() * color.alphaF());
    p.translate(first);
    p.rotate(angle * 180 / std::numbers::pi);
    p.drawImage(QRectF(box.left(), box.top(), w / k, h / k), s.glow, QRectF(0, 0, w, h));
    p.restore();
}

}  // namespace StrokeGlow
