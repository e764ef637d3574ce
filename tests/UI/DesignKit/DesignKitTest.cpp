#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "UI/DesignKit/ChipView.h"
#include "UI/DesignKit/DesignKit.h"
#include "UI/DesignKit/PanelRowView.h"
#include "UI/DesignKit/RoundedPanelView.h"
#include "UI/DesignKit/StatBarView.h"
#include "support/TempHome.h"

namespace {
QImage render(QWidget& w) {
    QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}
}  // namespace

TEST(DesignKit, PaletteReadsExactRawValuesAndAnnouncesOnlyChanges) {
    TempHome home;
    EXPECT_EQ(DesignKit::currentPalette(), DesignKit::Palette::chiara);
    for (const char* raw : {"VetroScuro", "scuro", ""}) {
        home.defaults().setString("statusPanel.palette", raw);
        EXPECT_EQ(DesignKit::currentPalette(), DesignKit::Palette::chiara) << raw;
    }
    home.defaults().setString("statusPanel.palette", "chiara");
    QSignalSpy spy(&DesignKit::Notifier::shared(), &DesignKit::Notifier::paletteChanged);
    DesignKit::setCurrentPalette(DesignKit::Palette::chiara);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(home.defaults().stringValue("statusPanel.palette"), "chiara");
    DesignKit::setCurrentPalette(DesignKit::Palette::vetroScuro);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(DesignKit::isDarkAppearance());
    EXPECT_EQ(DesignKit::Colors::make(DesignKit::Palette::vetroScuro).accent,
              QColor::fromRgbF(0.22, 0.88, 0.46, 1.0));
    // Under the system palette in dark mode the soft fill is translucent white.
    EXPECT_NEAR(DesignKit::Colors::make(DesignKit::Palette::chiara).rowHoverBG.alphaF(), 0.12, 0.001);
    DesignKit::setCurrentPalette(DesignKit::Palette::chiara);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_FALSE(DesignKit::Colors::make(DesignKit::Palette::chiara).appearance.has_value());
}

TEST(DesignKit, StatBarFillNeverNarrowerThanTall) {
    struct Case { double fraction; int lastFilledX; };
    const Case cases[] = {{0.01, 5}, {1.5, 199}, {0.5, 99}, {0, -1}, {-0.2, -1}};
    for (const auto& c : cases) {
        StatBarView bar;
        bar.resize(200, 6);
        bar.trackColor = Qt::blue;
        bar.fillColor = Qt::red;
        bar.fraction = c.fraction;
        const QImage img = render(bar);
        int last = -1;
        for (int x = 0; x < 200; ++x)
            if (qRed(img.pixel(x, 3)) > 200 && qBlue(img.pixel(x, 3)) < 60) last = x;
        EXPECT_NEAR(last, c.lastFilledX, 1) << c.fraction;
    }
}

TEST(DesignKit, CardRestylesFromTheCurrentPaletteAtRepaint) {
    TempHome home;
    std::unique_ptr<RoundedPanelView> card(DesignKit::makeCard(14, false));
    card->resize(60, 60);
    DesignKit::setCurrentPalette(DesignKit::Palette::vetroScuro);
    QImage img = render(*card);
    EXPECT_LT(qGray(img.pixel(30, 30)), 60);
    EXPECT_EQ(card->borderWidth, 0);
    EXPECT_FALSE(card->borderColor.isValid());
    DesignKit::setCurrentPalette(DesignKit::Palette::chiaro);
    img = render(*card);
    EXPECT_GT(qGray(img.pixel(30, 30)), 200);
}

TEST(DesignKit, ChipAndRowClicks) {
    const auto colors = DesignKit::Colors::make(DesignKit::Palette::vetroScuro);
    ChipView chip("Uno", 8);
    chip.resize(80, 26);
    int closureRuns = 0;
    QObject target;
    chip.onClickClosure = [&] { ++closureRuns; };
    chip.setTarget(&target, "deleteLater");
    QTest::mouseRelease(&chip, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&chip, Qt::LeftButton, {}, QPoint(200, 10));  // released outside
    EXPECT_EQ(closureRuns, 1);
    chip.apply(true, colors);
    EXPECT_EQ(chip.label()->palette().color(QPalette::WindowText), colors.chipSelectedText);
    EXPECT_TRUE(chip.selected());

    auto* trailing = new QLabel("⏵");
    PanelRowView row("🐾", "Titolo", "⌘K", trailing, colors, 8);
    EXPECT_EQ(row.hintLabel(), nullptr);  // a trailing view wins over the key hint
    row.resize(200, 30);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&row, &enter);
    EXPECT_FALSE(row.hovered());  // no click closure, no highlight
    int clicks = 0;
    row.onClick = [&] { ++clicks; };
    QApplication::sendEvent(&row, &enter);
    EXPECT_TRUE(row.hovered());
    QTest::mouseRelease(&row, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&row, Qt::LeftButton, {}, QPoint(10, 40));
    EXPECT_EQ(clicks, 1);
}
