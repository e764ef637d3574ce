#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "UI/Windows/AmbientPanel.h"

TEST(AmbientPanel, TheCardFitsItsTeaserAndReportsItsButtons) {
    AmbientPanel panel;
    panel.configure(QString());
    EXPECT_EQ(panel.label()->text(), QStringLiteral("🐰 "));
    const int oneLine = panel.height();
    EXPECT_EQ(panel.width(), 320);
    EXPECT_GT(oneLine, 66);
    panel.configure(QStringLiteral("Le date non coincidono: martedì 13 o mercoledì 14? E la sala prenotata è un'altra, "
                                   "controlla prima di mandare."));
    EXPECT_GT(panel.height(), oneLine);
    EXPECT_EQ(panel.exploreButton()->geometry(), QRect(14, panel.height() - 42, 142, 28));
    EXPECT_EQ(panel.proceedButton()->geometry(), QRect(164, panel.height() - 42, 142, 28));

    // A button without its closure does nothing; with it, it reports once.
    panel.proceedClicked();
    int proceeds = 0, explores = 0, dismisses = 0;
    panel.onProceed = [&] { ++proceeds; };
    panel.onExplore = [&] { ++explores; };
    panel.onDismiss = [&] { ++dismisses; };
    panel.proceedButton()->click();
    panel.exploreButton()->click();
    panel.closeButton()->click();
    EXPECT_EQ(proceeds + explores * 10 + dismisses * 100, 111);
}
