#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include "UI/DesignKit/PanelRowView.h"
#include "UI/Windows/Pickers/HelpPicker.h"

namespace {

// Whether column x of the band [y0, y1) of the image holds text ink (clearly darker than the card).
bool headerFitInk(const QImage& img, int x, int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
        const QColor c = img.pixelColor(x, y);
        if (c.alpha() > 100 && (c.red() + c.green() + c.blue()) / 3 < 190) return true;
    }
    return false;
}

}  // namespace

// The card's header: the hint stands clear of the title, with blank card between them, and stays
// inside the card on the right.
TEST(HeaderFit, TheHelpPickersTitleAndHintDoNotOverlap) {
    HelpPickerView view;
    view.resize(420, 360);
    view.reset();
    QImage img(420, 360, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.translate(0, 360);
        p.scale(1, -1);
        view.drawCard(p);
    }
    QFont title = view.font();
    title.setPixelSize(13);
    title.setBold(true);
    const int titleEnd = 10 + 14 + int(std::ceil(QFontMetricsF(title).horizontalAdvance(QStringLiteral("📚 cosa puoi chiedermi"))));
    const int y0 = 14, y1 = 38;  // the header band, below the card's top edge
    ASSERT_TRUE(headerFitInk(img, titleEnd - 4, y0, y1) || headerFitInk(img, titleEnd - 6, y0, y1)) << "no title";
    for (int x = titleEnd + 1; x <= titleEnd + 6; ++x) EXPECT_FALSE(headerFitInk(img, x, y0, y1)) << "ink at x " << x;
    int hintStart = -1, hintEnd = -1;
    for (int x = titleEnd + 7; x < 405; ++x) {  // the card's border is at 410
        if (!headerFitInk(img, x, y0, y1)) continue;
        if (hintStart < 0) hintStart = x;
        hintEnd = x;
    }
    EXPECT_GT(hintStart, titleEnd + 6) << "no hint";
    EXPECT_LE(hintEnd, 410 - 12 + 1) << "the hint runs past its margin";
}

// The status panel's game-mode row, switched on, shows its whole title beside the switch.
TEST(HeaderFit, TheGameModeRowShowsItsWholeTitle) {
    auto* sw = new QCheckBox;
    sw->setChecked(true);
    PanelRowView row(QStringLiteral("🎮"), QStringLiteral("Modalità gioco (ON · Esc esce)"), {}, sw,
                     DesignKit::Colors::make(DesignKit::Palette::chiaro), 7);
    row.resize(276, 30);
    row.show();
    QLabel* label = row.titleLabel();
    const QRect titleBox = label->geometry();
    ASSERT_GT(titleBox.width(), 50);
    EXPECT_LE(titleBox.right(), sw->geometry().left()) << "the title runs under the switch";
    EXPECT_LE(QFontMetricsF(label->font()).horizontalAdvance(label->text()), titleBox.width())
        << "font " << label->font().pointSizeF();
    EXPECT_GE(label->font().pointSizeF(), 9);

    // In pixels: the title's ink ends before the label's right edge, so nothing of it is cut off.
    QImage img(row.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    row.render(&img);
    int inkEnd = -1;
    for (int x = titleBox.left(); x <= titleBox.right(); ++x)
        if (headerFitInk(img, x, 0, 30)) inkEnd = x;
    ASSERT_GT(inkEnd, titleBox.left() + 40) << "no title drawn";
    EXPECT_LT(inkEnd, titleBox.right() - 1) << "the title is cut at the label's edge";
    row.hide();
}
