#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

#include "UI/Windows/ChatWindow.h"

TEST(ChatWindow, ReturnSendsTrimmedTextAndEscapeHides) {
    ChatWindow w;
    QStringList sent;
    w.chatView()->onSend = [&](const QString& t) { sent << t; };
    w.open(std::nullopt, 900);
    auto* field = w.chatView()->textField();

    field->setText("  ciao  ");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(sent, QStringList{"ciao"});
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(w.chatView()->helpLabel()->text(), "il tarbik sta pensando…");

    field->setText("   ");
    QTest::keyClick(field, Qt::Key_Enter);
    EXPECT_EQ(sent.size(), 1);
    EXPECT_EQ(field->text(), "   ");

    // Typed exactly as written: straight quotes and double hyphens survive.
    field->clear();
    QTest::keyClicks(field, "di' \"ciao\" -- a_b");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(sent.last(), "di' \"ciao\" -- a_b");

    field->setText("bozza");
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    w.open(std::nullopt, 900);
    EXPECT_EQ(field->text(), "bozza");
    EXPECT_EQ(w.chatView()->helpLabel()->text(), "scrivi e premi Invio · Esc per chiudere");
}

TEST(ChatWindow, APasteLongerThanALineIsCutAndTheHintSaysSo) {
    ChatWindow w;
    w.open(std::nullopt, 900);
    auto* field = w.chatView()->textField();
    QApplication::clipboard()->setText("breve");
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "breve");
    EXPECT_EQ(w.chatView()->helpLabel()->text(), ChatView::idleHint());

    QApplication::clipboard()->setText(QString(600'000, u'x'));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text().size(), 16'000);
    EXPECT_TRUE(field->text().startsWith("brevexxx"));
    EXPECT_EQ(w.chatView()->helpLabel()->text(),
              "✂️ troppo lungo per me! ho tenuto solo l'inizio, fino a 16.000 caratteri");
}

TEST(ChatWindow, PlacementOverThePetInsideThePlayArea) {
    const Rect area(0, 0, 1440, 900);
    struct Case { Point pet; bool ceiling; double r; std::optional<Point> want; };
    const Case cases[] = {
        {{700, 100}, false, 20, Point(460, 100 + 40 + 130)},
        {{700, 880}, false, 20, Point(460, 900 - 140 - 8)},   // top of the screen: 8 pt below
        {{10, 100}, false, 20, Point(8, 270)},                // left edge: 8 pt in
        {{700, 600}, true, 20, Point(460, 600 + 130)},        // ceiling: above the anchor
    };
    for (const auto& c : cases) EXPECT_EQ(ChatWindow::placement(c.pet, c.ceiling, c.r, area), c.want);
    EXPECT_FALSE(ChatWindow::placement({1, 1}, false, 20, Rect()).has_value());
}

TEST(ChatWindow, DrawsAWhiteBalloonWithATailPointingDown) {
    ChatView v;
    QImage img(v.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    v.render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    EXPECT_EQ(qAlpha(img.pixel(2, 2)), 0);                 // outside: transparent
    EXPECT_GT(qGray(img.pixel(40, 20)), 240);              // inside the balloon: white
    EXPECT_GT(qAlpha(img.pixel(240, 122)), 200);           // the tail below the balloon's bottom edge
    EXPECT_EQ(qAlpha(img.pixel(200, 128)), 0);             // beside the tail: empty
}
