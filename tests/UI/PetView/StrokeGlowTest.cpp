#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "UI/PetView/SoftShadow.h"
#include "UI/PetView/StrokeGlow.h"

namespace {

constexpr int glowSide = 200;

// A y-up canvas of 200 × 200 points at `scale` pixels per point.
QImage glowCanvas(const std::function<void(QPainter&)>& draw, double scale = 1) {
    const int side = int(glowSide * scale);
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.translate(0, glowSide);
    p.scale(1, -1);
    draw(p);
    return img;
}
int alphaAt(const QImage& img, QPointF q, double scale = 1) {
    return img.pixelColor(int(std::floor(q.x() * scale)), int(std::floor((glowSide - q.y()) * scale)))
        .alpha();
}
// The alpha profile across a line from `mid` along `n`, at the given distances.
std::vector<int> profile(const QImage& img, QPointF mid, QPointF n, const std::vector<double>& at) {
    std::vector<int> out;
    for (const double d : at) out.push_back(alphaAt(img, mid + d * n));
    return out;
}

const QColor cyan = QColor::fromRgbF(0, 1, 1, 1);

}  // namespace

TEST(StrokeGlow, AGlowFadesSmoothlyAwayFromItsLineAndStopsWithinItsReach) {
    // A vertical line, glow width 2.4 and blur 6 (a sigma of about 3 points).
    const QImage line = glowCanvas([](QPainter& p) {
        StrokeGlow::segment(p, {100, 160}, {100, 40}, 2.4, 6, cyan);
    });
    const auto across = profile(line, {100, 100}, {1, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    // Brightest on the line (a thin line's glow is faint), fading point by point with no steps (three
    // wider strokes would drop by a third at each edge), still there seven points out, gone well beyond.
    EXPECT_GT(across.front(), 50);
    for (size_t i = 1; i < across.size(); ++i) {
        EXPECT_LE(across[i], across[i - 1]) << i;
        EXPECT_LE(across[i - 1] - across[i], 16) << i;
    }
    EXPECT_GT(across[7], 0);
    EXPECT_EQ(alphaAt(line, {100 + 20, 100}), 0);
    // It ends past the line's ends as it does beside it, not at a square edge.
    EXPECT_NEAR(alphaAt(line, {100, 160 + 4}), alphaAt(line, {100 + 4, 100}), 20);
    EXPECT_EQ(alphaAt(line, {100, 160 + 20}), 0);
    // The colour is the glow's.
    const QColor c = line.pixelColor(100 + 3, glowSide - 100);
    EXPECT_EQ(c.red(), 0);
    EXPECT_GT(c.green(), 200);
}

TEST(StrokeGlow, AStraightGlowIsTheSameHoweverTheLineLiesAndWhateverItsLength) {
    // The same 120 pt line upright and at 30°: the same profile across its middle.
    const double a = std::numbers::pi / 6;
    const QPointF from(40, 40), along(std::cos(a), std::sin(a)), n(-std::sin(a), std::cos(a));
    const QImage upright = glowCanvas([](QPainter& p) {
        StrokeGlow::segment(p, {100, 160}, {100, 40}, 2.4, 6, cyan);
    });
    const QImage slanted =
        glowCanvas([&](QPainter& p) { StrokeGlow::segment(p, from, from + 120 * along, 2.4, 6, cyan); });
    const std::vector<double> at = {0.5, 2, 4, 6, 8};
    const auto u = profile(upright, {100, 100}, {1, 0}, at), s = profile(slanted, from + 60 * along, n, at);
    for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(s[i], u[i], 24) << at[i];
    // A length between two cached ones is stretched to end where the line ends.
    const QImage odd = glowCanvas([](QPainter& p) {
        StrokeGlow::segment(p, {100, 40}, {100, 40 + 123}, 2.4, 6, cyan);
    });
    EXPECT_NEAR(alphaAt(odd, {100, 163 + 4}), alphaAt(odd, {100 + 4, 100}), 24);
    EXPECT_EQ(alphaAt(odd, {100, 163 + 20}), 0);
    // The cached straight glow and the glow blurred afresh for a bent path agree on a straight one.
    QPainterPath straight(QPointF(100, 160));
    straight.lineTo(100, 40);
    const QImage fresh = glowCanvas([&](QPainter& p) { StrokeGlow::path(p, straight, 2.4, 6, cyan); });
    const auto f = profile(fresh, {100, 100}, {1, 0}, at);
    for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(f[i], u[i], 30) << at[i];
}

TEST(StrokeGlow, ABentGlowFollowsItsPathAndTakesTheColoursAlpha) {
    // A zigzag whose ends lie on a diagonal: the glow's strip is laid along that diagonal.
    QPainterPath zig(QPointF(30, 30));
    for (int i = 1; i <= 6; ++i) zig.lineTo(30 + 20 * i + (i % 2 ? 6 : -6), 30 + 20 * i - (i % 2 ? 6 : -6));
    const QImage full = glowCanvas([&](QPainter& p) { StrokeGlow::path(p, zig, 6, 8, cyan); });
    const QImage faint =
        glowCanvas([&](QPainter& p) { StrokeGlow::path(p, zig, 6, 8, QColor::fromRgbF(0, 1, 1, 0.5f)); });
    for (int i = 1; i <= 5; ++i) {
        const QPointF corner(30 + 20 * i + (i % 2 ? 6 : -6), 30 + 20 * i - (i % 2 ? 6 : -6));
        EXPECT_GT(alphaAt(full, corner), 100) << i;
        EXPECT_NEAR(alphaAt(faint, corner), alphaAt(full, corner) / 2, 6) << i;
    }
    // Off the path's reach on both sides of the diagonal: nothing.
    EXPECT_EQ(alphaAt(full, {90 - 30, 90 + 30}), 0);
    EXPECT_EQ(alphaAt(full, {90 + 30, 90 - 30}), 0);
    // On a 2× screen it lies in the same place.
    const QImage hi = glowCanvas([&](QPainter& p) { StrokeGlow::path(p, zig, 6, 8, cyan); }, 2);
    EXPECT_NEAR(alphaAt(hi, {96, 84}, 2), alphaAt(full, {96, 84}), 24);
}

TEST(StrokeGlow, AnImageGlowIsItsSilhouetteBlurredAndMadeOnce) {
    // A 20 × 10 white bar drawn into a 40 × 20 rectangle.
    QImage bar(20, 10, QImage::Format_ARGB32_Premultiplied);
    bar.fill(Qt::white);
    const QRectF rect(80, 90, 40, 20);
    const int before = SoftShadow::cacheSize();
    const auto draw = [&] {
        return glowCanvas([&](QPainter& p) {
            SoftShadow::drawImageGlow(p, QStringLiteral("bar|test"), bar, rect, 8, cyan);
        });
    };
    const QImage glow = draw();
    draw();
    EXPECT_EQ(SoftShadow::cacheSize(), before + 1);
    EXPECT_GT(alphaAt(glow, {100, 100}), 200);
    // Beside the long side and beyond the short one alike, fading with distance.
    EXPECT_GT(alphaAt(glow, {100, 110 + 3}), alphaAt(glow, {100, 110 + 8}));
    EXPECT_GT(alphaAt(glow, {100, 110 + 8}), 0);
    EXPECT_NEAR(alphaAt(glow, {120 + 4, 100}), alphaAt(glow, {100, 110 + 4}), 24);
    EXPECT_EQ(alphaAt(glow, {100, 110 + 30}), 0);
}
