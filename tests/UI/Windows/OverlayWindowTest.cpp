#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>

#include "UI/Windows/OverlayWindow.h"

// The pie menu, once open, is raised after every bubble and panel of the program, also those that
// joined the overlay after it; closed, it is not raised at all.
TEST(OverlayWindow, TheOpenRingIsRaisedAboveEveryCompanion) {
    OverlayWindow overlay(QRect(0, 0, 800, 600));
    QWidget bubble, ring, yesNo;
    overlay.addCompanion(&bubble);
    overlay.setFrontmost(&ring);
    overlay.addCompanion(&yesNo);
    for (QWidget* w : {&bubble, &ring, &yesNo}) w->show();
    EXPECT_EQ(overlay.companionWindows(), (QVector<WId>{bubble.winId(), yesNo.winId(), ring.winId()}));

    ring.hide();
    yesNo.hide();
    EXPECT_EQ(overlay.companionWindows(), QVector<WId>{bubble.winId()});
}

// A menu the user opened stays above everything the pet shows while it is open, the open ring and a
// question that came up after the menu included; closed, it is no longer raised.
TEST(OverlayWindow, AnOpenMenuIsRaisedAboveEveryCompanionAndTheRing) {
    OverlayWindow overlay(QRect(0, 0, 800, 600));
    // Like the pet's own, these windows show without taking the focus (which would close the menu).
    QWidget bubble, ring, yesNo;
    for (QWidget* w : {&bubble, &ring, &yesNo}) {
        w->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        w->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    overlay.addCompanion(&bubble);
    overlay.setFrontmost(&ring);
    bubble.show();
    ring.show();
    QMenu menu;
    menu.addAction(QStringLiteral("🍽️  Mangialo"));
    menu.popup(QPoint(100, 100));
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);
    overlay.addCompanion(&yesNo);
    yesNo.show();
    EXPECT_EQ(overlay.companionWindows(), (QVector<WId>{bubble.winId(), yesNo.winId(), ring.winId(), menu.winId()}));

    menu.close();
    EXPECT_EQ(overlay.companionWindows(), (QVector<WId>{bubble.winId(), yesNo.winId(), ring.winId()}));
}
