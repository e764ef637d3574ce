#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "UI/Windows/ChatHistory/ChatHistoryWindow.h"
#include "UI/Windows/DialogStacking.h"
#include "UI/Windows/Introspection/DNAStatsWindow.h"
#include "UI/Windows/Introspection/DiaryWindow.h"
#include "UI/Windows/Introspection/MemoryPickerWindow.h"
#include "UI/Windows/Introspection/PetStatusWindow.h"
#include "UI/Windows/Onboarding/OnboardingWizard.h"
#include "UI/Windows/ScreenFit.h"
#include "UI/Windows/Settings/SettingsWindow.h"
#include "UI/Windows/StatusPanel/StatusPanelController.h"
#include "support/WorldFakes.h"

TEST(ScreenFit, AFrameIsMovedInsideTheAreaTopLeftFirst) {
    const QRect area(0, 0, 427, 267);
    struct Case {
        QRect frame, placed;
    };
    const Case cases[] = {
        {{20, 30, 200, 100}, {20, 30, 200, 100}},      // inside: untouched
        {{300, 200, 200, 100}, {227, 167, 200, 100}},  // over the right and bottom edges
        {{-526, -398, 200, 100}, {0, 0, 200, 100}},    // above and left of the screen
        {{23, -251, 380, 460}, {23, 0, 380, 460}},     // taller than the screen: the title bar stays
        {{100, 100, 900, 900}, {0, 0, 900, 900}},      // larger both ways
    };
    for (const Case& c : cases) EXPECT_EQ(ScreenFit::placeInside(c.frame, area), c.placed) << c.frame.x() << "," << c.frame.y();
    EXPECT_EQ(ScreenFit::placeInside({10, 10, 50, 50}, {100, 100, 400, 300}), QRect(100, 100, 50, 50))
        << "an area that does not start at the origin (a second screen, a panel on the left)";
}

TEST(ScreenFit, LeastSizesGiveWayToASmallScreenAndComeBackOnALargeOne) {
    const QRect small(0, 0, 427, 267), large(0, 0, 1440, 900);
    QWidget w(nullptr, Qt::Window);
    w.resize(380, 460);
    w.setMinimumSize(320, 320);
    w.setMaximumSize(600, 900);
    w.move(23, -97);
    ScreenFit::fit(&w, small);
    const QMargins m = ScreenFit::frameAllowance(&w);
    EXPECT_GT(m.top(), 0) << "a title bar is counted";
    const QSize room = ScreenFit::room(small, m);
    EXPECT_LE(w.minimumHeight(), room.height());
    EXPECT_EQ(w.minimumWidth(), 320) << "what fits is left as it was";
    EXPECT_EQ(w.size(), QSize(380, room.height()));
    EXPECT_TRUE(small.contains(QRect(w.pos(), w.size().grownBy(m))));
    EXPECT_EQ(w.maximumSize(), QSize(600, 900)) << "a window that may grow keeps its greatest size";

    ScreenFit::fit(&w, large);
    EXPECT_EQ(w.minimumSize(), QSize(320, 320));
    EXPECT_EQ(w.size(), QSize(380, 460)) << "the size it was built with, given back";

    // A least size the window sets itself afterwards is its own, fitted on the next opening.
    w.setMinimumSize(350, 350);
    ScreenFit::fit(&w, large);
    EXPECT_EQ(w.minimumSize(), QSize(350, 350));

    // A window of fixed size shrinks as a whole, and grows back.
    QWidget fixed(nullptr, Qt::Window);
    fixed.setFixedSize(580, 540);
    ScreenFit::fit(&fixed, small);
    EXPECT_LE(fixed.height(), room.height());
    EXPECT_LE(fixed.width(), room.width());
    ScreenFit::fit(&fixed, large);
    EXPECT_EQ(fixed.size(), QSize(580, 540));
    EXPECT_EQ(fixed.maximumSize(), QSize(580, 540));

    // A frameless popup has no frame to allow for; a window never placed is left to the window manager.
    QWidget popup(nullptr, Qt::Popup);
    EXPECT_TRUE(ScreenFit::frameAllowance(&popup).isNull());
    QWidget unplaced(nullptr, Qt::Window);
    unplaced.resize(300, 200);
    ScreenFit::fit(&unplaced, small);
    EXPECT_FALSE(unplaced.testAttribute(Qt::WA_Moved));
}

TEST(DialogStacking, ADialogFloatsAndBelongsToThePetsFloatingWindow) {
    QWidget floating(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    floating.resize(300, 300);
    floating.show();
    QWidget hidden(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    QWidget bubble(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    bubble.show();
    QDialog dialog;
    EXPECT_EQ(DialogStacking::ownerWindow(&dialog), &floating) << "the shown floating window with a frame";
    DialogStacking::prepare(&dialog);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_NE(dialog.windowHandle(), nullptr);
    EXPECT_EQ(dialog.windowHandle()->transientParent(), floating.windowHandle());
    dialog.show();
    EXPECT_EQ(dialog.windowHandle()->transientParent(), floating.windowHandle()) << "still its owner once shown";
    dialog.hide();

    floating.hide();
    QDialog alone;
    EXPECT_EQ(DialogStacking::ownerWindow(&alone), nullptr);
    DialogStacking::prepare(&alone);
    EXPECT_TRUE(alone.windowFlags() & Qt::WindowStaysOnTopHint) << "floats even with no window of the pet open";
}

// The pet's windows on the display a tester met: 1280 × 800 at a scale of 3, that is 427 × 267 points.
// Run by its own ctest entry (windows.small-screen), which starts the tests on such a screen.
class SmallScreen : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("TARBIK_SMALL_SCREEN")) GTEST_SKIP() << "run by windows.small-screen";
        area = QGuiApplication::primaryScreen()->availableGeometry();
        ASSERT_LT(area.height(), 300) << "the screen of this run is not the small one";
    }
    // The window, shown, lies inside the screen's free area with its frame, and the user may make it
    // as small as the screen.
    void expectFits(QWidget* w, const char* what) {
        ASSERT_NE(w, nullptr) << what;
        ASSERT_TRUE(w->isVisible()) << what;
        QApplication::processEvents();
        const QRect frame = w->frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << what << ": frame " << frame.x() << "," << frame.y() << " "
                                          << frame.width() << "x" << frame.height();
        EXPECT_LE(w->minimumWidth(), area.width()) << what;
        EXPECT_LE(w->minimumHeight(), area.height()) << what;
    }
    QRect area;
    WorldHarness h;
};

TEST_F(SmallScreen, EveryWindowOfThePetFitsAndKeepsItsContentReachable) {
    World& w = h.world();
    expectFits(ChatHistoryWindow::show(&w), "chat");
    ChatHistoryWindow::current()->close();
    QObject probe;
    expectFits(SettingsWindow::show(&w, &probe), "settings");
    delete SettingsWindow::current();
    expectFits(DiaryWindow::show(&w), "diary");
    DiaryWindow::current()->close();
    expectFits(PetStatusWindow::show(&w), "pet status");
    PetStatusWindow::current()->close();
    expectFits(MemoryPickerWindow::show(&w), "memory search");
    MemoryPickerWindow::current()->close();
    OnboardingWizard* wizard = OnboardingWizard::show(&w, nullptr);
    expectFits(wizard, "wizard");
    wizard->close();

    // The DNA chart keeps its size and scrolls.
    DNAStatsWindow* dna = DNAStatsWindow::show(&w);
    expectFits(dna, "DNA");
    auto* scroll = dna->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_GE(scroll->widget()->height(), 560);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    dna->close();

    // The status panel takes the screen's height and its last rows are reached by scrolling.
    StatusPanelController panel(&w, {});
    panel.popUpAt(QPoint(area.center().x(), area.top()));
    expectFits(&panel, "status panel");
    auto* rows = panel.findChild<QScrollArea*>();
    ASSERT_NE(rows, nullptr);
    QScrollBar* bar = rows->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_GT(rows->widget()->height(), panel.height());
    EXPECT_EQ(rows->widget()->width(), StatusPanelController::contentWidth + 2 * StatusPanelController::pad)
        << "the rows keep their width beside the scroll bar";
    panel.closePanel();
}
