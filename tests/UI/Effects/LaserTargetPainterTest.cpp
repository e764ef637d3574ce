#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "UI/Effects/LaserTargetPainter.h"

namespace {

// Pixels of a square around a sheet cell's target that differ from the half's background.
int inkAround(const QImage& sheet, double cx, double cyUp, QRgb background) {
    int ink = 0;
    const int px = int(cx * 2), py = int((952 - cyUp) * 2);
    for (int y = py - 50; y < py + 50; ++y)
        for (int x = px - 50; x < px + 50; ++x)
            if (sheet.pixel(x, y) != background) ++ink;
    return ink;
}

}  // namespace

TEST(LaserTargetPainter, PreviewSheetShowsEveryTargetOnBothBackgrounds) {
    const auto png = LaserTargetPainter::renderPreviewPNG();
    ASSERT_TRUE(png);
    QImage sheet;
    ASSERT_TRUE(sheet.loadFromData(*png, "PNG"));
    ASSERT_EQ(sheet.size(), QSize(2240, 1904));
    struct Half {
        double firstRowTop;
        QRgb background;
    };
    const QRgb dark = QColor::fromRgbF(0.08f, 0.08f, 0.08f).rgb();
    for (const Half h : {Half{926, qRgb(255, 255, 255)}, Half{450, dark}}) {
        for (int i = 0; i < 24; ++i) {
            const double cx = 70 + 140 * (i % 8), cy = h.firstRowTop - 150 * (i / 8) - 83;
            EXPECT_GT(inkAround(sheet, cx, cy, h.background), 40)
                << LaserTargetKinds::rawValue(LaserTargetKinds::allCases()[size_t(i)]).toStdString() << " on "
                << (h.background == dark ? "dark" : "light");
        }
    }
    EXPECT_EQ(*png, *LaserTargetPainter::renderPreviewPNG()) << "the sheet is the same on every run";
}

TEST(LaserTargetPainter, UsageLinesNameSkinsThenRealms) {
    EXPECT_EQ(LaserTargetPainter::usageLine(LaserTargetKind::classic), "nekarota, notturna, pink_neko · gatto");
    EXPECT_EQ(LaserTargetPainter::usageLine(LaserTargetKind::gear), "steam");
    EXPECT_EQ(LaserTargetPainter::usageLine(LaserTargetKind::fly), "spiderman, ragnetto");
}

TEST(LaserTargetPainter, TheSpaceshipFacesTheWayThePointerWent) {
    auto render = [](bool right) {
        QImage img(80, 40, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.translate(0, 40);
        p.scale(1, -1);
        LaserTargetPainter::draw(p, LaserTargetKind::bebop, Point(40, 20), 0, right);
        return img;
    };
    if (!LaserTargetPainter::swordfishImage().isNull()) GTEST_SKIP() << "a spaceship picture is installed";
    const QImage right = render(true), left = render(false);
    // The red nose light sits 15.5 pt ahead of the centre.
    auto redAt = [](const QImage& img, int x) { return qRed(img.pixel(x, 20)) > 2 * qGreen(img.pixel(x, 20)); };
    EXPECT_TRUE(redAt(right, 55));
    EXPECT_TRUE(redAt(left, 24));
    EXPECT_FALSE(redAt(left, 55));
}
