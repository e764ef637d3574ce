#include <gtest/gtest.h>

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
