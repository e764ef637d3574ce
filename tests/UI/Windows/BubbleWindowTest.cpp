/*
 * Drives a bubble window through sync, which takes an optional text, a y-up box and the screen
 * height, then reads back visibility, geometry and text. Copying and hover are exercised on its
 * text view, with events sent directly so no real pointer is needed. The dots are checked as a
 * function of seconds.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "UI/Windows/BubbleWindow.h"

TEST(BubbleWindow, FollowsTheBoxAndTouchesTheTextOnlyWhenItChanges) {
    BubbleWindow w;
    const BubbleLayout::Box box{100, 700, 200, 50};
    w.sync(QString("ciao 🐾"), box, 900);
    EXPECT_TRUE(w.isVisible());
    // Qt's y grows downward, so the top is 900 − (700 + 50) = 150.
    EXPECT_EQ(w.geometry(), QRect(100, 150, 200, 50));  // y-up 700..750 on a 900 pt screen
    EXPECT_EQ(w.textView()->toPlainText(), "ciao 🐾");

    // Same text: the selection made by the user survives.
    w.textView()->selectAll();
    // Setting the text again would drop the selection, so an equal text must be left alone.
    w.sync(QString("ciao 🐾"), box, 900);
    EXPECT_TRUE(w.textView()->textCursor().hasSelection());
    w.sync(QString("altro"), box, 900);
    EXPECT_FALSE(w.textView()->textCursor().hasSelection());

    w.sync(std::nullopt, box, 900);
    EXPECT_FALSE(w.isVisible());
}

TEST(BubbleWindow, CopyKeyAndHover) {
    BubbleWindow w;
    w.sync(QString("da copiare"), {0, 0, 200, 50}, 900);
    w.textView()->selectAll();
    QTest::keyClick(w.textView(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "da copiare");

    std::vector<bool> events;
    w.textView()->onHover = [&](bool entered) { events.push_back(entered); };
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(w.textView(), &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w.textView(), &leave);
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
}

TEST(BubbleWindow, ThinkingDotsCycleTwiceASecond) {
    EXPECT_EQ(BubbleWindow::thinkingDots(0.0), ".");
    EXPECT_EQ(BubbleWindow::thinkingDots(0.5), ". .");
    EXPECT_EQ(BubbleWindow::thinkingDots(1.0), ". . .");
    // At two steps a second 1.6 s is step 3, and 3 mod 3 = 0 brings back one dot.
    EXPECT_EQ(BubbleWindow::thinkingDots(1.6), ".");
}
