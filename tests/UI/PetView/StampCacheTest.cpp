#include <gtest/gtest.h>

#include <cstdlib>

#include <QImage>
#include <QPainter>

#include "UI/PetView/StampCache.h"

namespace {

// A ring over a translucent fill with a highlight on it: overlapping parts, antialiased edges.
void stampBadge(QPainter& q) {
    q.setRenderHint(QPainter::Antialiasing);
    q.setPen(QPen(QColor(40, 40, 40), 1.3));
    q.setBrush(QColor(230, 80, 80, 160));
    q.drawEllipse(QPointF(0, 0), 9, 7);
    q.setPen(Qt::NoPen);
    q.setBrush(QColor(255, 255, 255, 140));
    q.drawEllipse(QPointF(-3, 2), 3, 2);
}

const QRectF kBadgeBounds(-12, -10, 24, 20);

// Draws the badge `times` times, each on a fresh copy of the background, through the cache or
// directly, on a y-up painter of the given scale; returns the last picture.
QImage stampRender(bool stamped, double scale, QPointF at, int times = 1) {
    QImage img;
    for (int i = 0; i < times; ++i) {
        img = QImage(int(120 * scale), int(80 * scale), QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(236, 240, 244));
        QPainter p(&img);
        p.scale(scale, scale);
        p.translate(0, 80);
        p.scale(1, -1);
        if (stamped) {
            StampCache::draw(p, QStringLiteral("test-badge"), at, kBadgeBounds, [](QPainter& q) { stampBadge(q); });
        } else {
            p.translate(at);
            stampBadge(p);
        }
    }
    return img;
}

int largestChannelDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb u = a.pixel(x, y), v = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(u) - qRed(v)), std::abs(qGreen(u) - qGreen(v)),
                              std::abs(qBlue(u) - qBlue(v)), std::abs(qAlpha(u) - qAlpha(v))});
        }
    return worst;
}

}  // namespace

TEST(StampCache, ACopyLooksLikeTheDrawingAtAnyScaleAndFractionalPosition) {
    for (const double scale : {1.0, 2.0}) {
        for (const QPointF at : {QPointF(40, 30), QPointF(57.3, 31.77), QPointF(61.874, 44.126)}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " at " << at.x() << "," << at.y());
            StampCache::clear();
            const QImage direct = stampRender(false, scale, at);
            // The first time draws directly; the second is a copy.
            EXPECT_EQ(largestChannelDifference(stampRender(true, scale, at), direct), 0);
            EXPECT_EQ(StampCache::cacheSize(), 0);
            const QImage copied = stampRender(true, scale, at);
            EXPECT_EQ(StampCache::cacheSize(), 1);
            // Within an eighth of a pixel each way: an edge differs by a quarter of its contrast at most.
            EXPECT_LE(largestChannelDifference(copied, direct), 50);
            EXPECT_GT(largestChannelDifference(copied, stampRender(false, scale, at + QPointF(1, 0))), 100)
                << "the comparison notices a drawing one point off";
        }
    }
}

TEST(StampCache, RotatedOrOtherwiseCompositedPaintersAndHugeDrawingsDrawDirectly) {
    StampCache::clear();
    for (int i = 0; i < 3; ++i) {
        QImage rotated(100, 100, QImage::Format_ARGB32_Premultiplied), added(rotated);
        rotated.fill(Qt::white);
        added.fill(Qt::black);
        QPainter p(&rotated);
        p.translate(50, 50);
        p.rotate(30);
        EXPECT_FALSE(StampCache::copiesOn(p));
        StampCache::draw(p, QStringLiteral("test-rotated"), QPointF(0, 0), kBadgeBounds, [](QPainter& q) { stampBadge(q); });
        p.end();
        QPainter plus(&added);
        plus.scale(2, -2);
        EXPECT_TRUE(StampCache::copiesOn(plus));
        plus.resetTransform();
        plus.setCompositionMode(QPainter::CompositionMode_Plus);
        EXPECT_FALSE(StampCache::copiesOn(plus));
        StampCache::draw(plus, QStringLiteral("test-plus"), QPointF(20, 20), kBadgeBounds, [](QPainter& q) { stampBadge(q); });
        plus.end();
        EXPECT_NE(rotated.pixel(50, 50), QColor(Qt::white).rgb()) << "still drawn";
        EXPECT_NE(added.pixel(20, 20), QColor(Qt::black).rgb()) << "still drawn";
        QImage huge(700, 700, QImage::Format_ARGB32_Premultiplied);
        huge.fill(Qt::white);
        QPainter hp(&huge);
        StampCache::draw(hp, QStringLiteral("test-huge"), QPointF(350, 350), QRectF(-340, -340, 680, 680),
                         [](QPainter& q) { q.fillRect(QRectF(-340, -340, 680, 680), Qt::blue); });
        hp.end();
        EXPECT_EQ(huge.pixel(20, 680), QColor(Qt::blue).rgb()) << "still drawn";
    }
    EXPECT_EQ(StampCache::cacheSize(), 0);
}

TEST(StampCache, ATurnedDrawingIsKeptUprightOnceAndCopiedAtEveryAngle) {
    StampCache::clear();
    const quint64 key = StampCache::Key(0x7475726eULL).value();
    // A y-up painter on a 2x screen, turned about the drawing's origin like a beating wing.
    const auto render = [&](bool stamped, double degrees, bool mirrored) {
        QImage img(200, 160, QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(236, 240, 244));
        QPainter p(&img);
        p.scale(2, 2);
        p.translate(0, 80);
        p.scale(mirrored ? -1 : 1, -1);
        p.translate(mirrored ? -50.3 : 50.3, 39.6);
        p.rotate(degrees);
        if (stamped)
            StampCache::drawTurned(p, key, kBadgeBounds, [](QPainter& q) { stampBadge(q); });
        else
            stampBadge(p);
        return img;
    };
    EXPECT_EQ(largestChannelDifference(render(true, 17, false), render(false, 17, false)), 0) << "first: direct";
    EXPECT_EQ(StampCache::cacheSize(), 0);
    for (const double degrees : {17.0, 23.4, -41.9, 90.0, 0.0})
        for (const bool mirrored : {false, true}) {
            SCOPED_TRACE(testing::Message() << degrees << " degrees, mirrored " << mirrored);
            const QImage direct = render(false, degrees, mirrored);
            // A filtered copy softens an edge by about half a pixel, never moves or mirrors it.
            EXPECT_LE(largestChannelDifference(render(true, degrees, mirrored), direct), 80);
            EXPECT_GT(largestChannelDifference(render(false, degrees + 8, mirrored), direct), 120)
                << "the comparison notices a drawing turned a little further";
        }
    // Every turn and mirroring shares one filtered image (upright, the first ask draws directly).
    EXPECT_EQ(StampCache::cacheSize(), 1);
    // A painter it cannot copy onto gets the drawing directly.
    QImage added(100, 100, QImage::Format_ARGB32_Premultiplied);
    added.fill(Qt::black);
    QPainter plus(&added);
    plus.translate(50, 50);
    plus.rotate(30);
    plus.setCompositionMode(QPainter::CompositionMode_Plus);
    StampCache::drawTurned(plus, key, kBadgeBounds, [](QPainter& q) { stampBadge(q); });
    plus.end();
    EXPECT_NE(added.pixel(50, 50), QColor(Qt::black).rgb()) << "still drawn";
    EXPECT_EQ(StampCache::cacheSize(), 1);
}

TEST(StampCache, StaysWithinItsBudgetAndKeepsWhatIsInUse) {
    StampCache::clear();
    QImage img(300, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    const auto big = [](QPainter& q) { q.fillRect(QRectF(-100, -100, 200, 200), Qt::red); };
    for (int i = 0; i < 200; ++i) {
        for (const QString& key : {QStringLiteral("test-kept"), QStringLiteral("test-big-%1").arg(i)})
            for (int twice = 0; twice < 2; ++twice)
                StampCache::draw(p, key, QPointF(150, 150), QRectF(-100, -100, 200, 200), big);
    }
    EXPECT_LE(StampCache::cacheBytes(), StampCache::budgetBytes() + 200 * 1024);
    EXPECT_GT(StampCache::cacheBytes(), StampCache::budgetBytes() / 4) << "the budget is used";
    const int before = StampCache::cacheSize();
    // Had it been dropped, the second of these would store it anew.
    for (int twice = 0; twice < 2; ++twice)
        StampCache::draw(p, QStringLiteral("test-kept"), QPointF(150, 150), QRectF(-100, -100, 200, 200), big);
    EXPECT_EQ(StampCache::cacheSize(), before) << "the image used all along is still there";
}
