#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include "UI/Windows/YesNoWindow.h"

TEST(YesNoWindow, ButtonsActOnAClickNotABarePress) {
    YesNoWindow w;
    int yes = 0, no = 0;
    w.yesBtn()->onClick = [&] { ++yes; };
    w.noBtn()->onClick = [&] { ++no; };
    QTest::mousePress(w.yesBtn(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(yes, 0);
    QTest::mouseRelease(w.yesBtn(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(yes, 1);
    // Pressed, then the button moved away with the pet: released outside, nothing happens.
    QTest::mousePress(w.noBtn(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(w.noBtn(), Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(no, 0);
    // A release without a press (the press began elsewhere) is no click either.
    QTest::mouseRelease(w.noBtn(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(no, 0);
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
