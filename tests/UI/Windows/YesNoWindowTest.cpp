#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QTest>

#include "UI/Windows/YesNoWindow.h"

TEST(YesNoWindow, ButtonsActOnThePressAlone) {
    YesNoWindow w;
    int yes = 0, no = 0;
    w.yesBtn()->onClick = [&] { ++yes; };
    w.noBtn()->onClick = [&] { ++no; };
    // Held down: the answer has counted already, and letting go adds nothing.
    QTest::mousePress(w.yesBtn(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(yes, 1);
    QTest::mouseRelease(w.yesBtn(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    // A release whose press began elsewhere, or another button of the mouse, is no answer.
    QTest::mouseRelease(w.noBtn(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mousePress(w.noBtn(), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(no, 0);
    QTest::mousePress(w.noBtn(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(no, 1);
    // Without an action a press is ignored.
    w.noBtn()->onClick = nullptr;
    QTest::mousePress(w.noBtn(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(no, 1);
}

TEST(YesNoWindow, HoverTurnsTheButtonSolid) {
    YesNoWindow w;
    ButtonCell* yes = w.yesBtn();
    EXPECT_EQ(yes->size(), QSize(84, 30));
    const QPoint inside(8, 15);  // inside the border, away from the label
    const QImage plain = yes->grab().toImage();
    EXPECT_GT(qGray(plain.pixel(inside)), 240);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(yes, &enter);
    EXPECT_TRUE(yes->isHovering());
    const QColor hovered = yes->grab().toImage().pixelColor(inside);
    EXPECT_GT(hovered.green(), 150);
    EXPECT_LT(hovered.red(), 100);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(yes, &leave);
    EXPECT_GT(qGray(yes->grab().toImage().pixel(inside)), 240);

    w.present("mangia i log", "lasciali", QPointF(534, 101), 768);
    EXPECT_EQ(w.yesBtn()->label(), "mangia i log");
    EXPECT_EQ(w.pos(), QPoint(534, 768 - 101 - YesNoWindow::height));
}

// Each label shows whole inside its button: the longest ("mangia i log") is set smaller, the
// others keep 13 pt. Black ink stays clear of the border on both sides.
TEST(YesNoWindow, LabelsShowWholeInsideTheirButtons) {
    YesNoWindow w;
    for (const char* label : {"mangia", "ignora", "mangia i log", "lasciali", "aggiorna", "dopo"}) {
        SCOPED_TRACE(label);
        ButtonCell* b = w.yesBtn();
        b->setLabel(QString::fromUtf8(label));
        const QFont font = b->labelFont();
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(b->label()), b->width() - 2 * ButtonCell::kLabelInset);
        if (b->label().size() <= 8) EXPECT_EQ(font.pixelSize(), 13);
        EXPECT_GE(font.pixelSize(), 10);
        const QImage img = b->grab().toImage();
        int first = -1, last = -1;
        for (int x = 0; x < img.width(); ++x)
            for (int y = 6; y < img.height() - 6; ++y)
                if (qAlpha(img.pixel(x, y)) > 200 && qGray(img.pixel(x, y)) < 90) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        ASSERT_GE(first, 0);
        EXPECT_GE(first, 3);
        EXPECT_LE(last, img.width() - 4);
        // The ink spans about as much as the whole label measures.
        EXPECT_GE(last - first + 3, int(QFontMetricsF(font).horizontalAdvance(b->label())) - 2);
    }
}
