/*
 * Checks that asking again for a minimised window restores it, and that such a window does not
 * count as showing. The first test drives a table of openers through the same steps: open,
 * minimise, ask again, compare states. The second follows one window and its child field from
 * hidden to shown to minimised. Both let Qt process events after a state change before they read
 * the result.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

#include "UI/Windows/ChatHistory/ChatHistoryWindow.h"
#include "UI/Windows/Introspection/DNAStatsWindow.h"
#include "UI/Windows/Introspection/DiaryWindow.h"
#include "UI/Windows/Introspection/MemoryPickerWindow.h"
#include "UI/Windows/Introspection/PetStatusWindow.h"
#include "UI/Windows/Pickers/ClipboardPicker.h"
#include "UI/Windows/Settings/SettingsWindow.h"
#include "UI/Windows/WindowFront.h"
#include "support/WorldFakes.h"

// Asked for again, a window the user minimised comes back; one that was maximised comes back
// maximised. The opener is the one every menu, hot key and panel row goes through.
TEST(WindowOpeners, AMinimisedWindowComesBackWhenAskedForAgain) {
    WorldHarness h;
    World* w = &h.world();
    QObject appDelegate;
    PickerPanel picker(new QLineEdit, QSize(380, 240));
    struct Opener {
        const char* name;
        std::function<QWidget*()> open;
    };
    const Opener openers[] = {
        {"chat", [w] { return static_cast<QWidget*>(ChatHistoryWindow::show(w)); }},
        {"settings", [&] { return static_cast<QWidget*>(SettingsWindow::show(w, &appDelegate)); }},
        {"pet status", [w] { return static_cast<QWidget*>(PetStatusWindow::show(w)); }},
        {"DNA", [w] { return static_cast<QWidget*>(DNAStatsWindow::show(w)); }},
        {"diary", [w] { return static_cast<QWidget*>(DiaryWindow::show(w)); }},
        {"memory search", [w] { return static_cast<QWidget*>(MemoryPickerWindow::show(w)); }},
        {"picker", [&] {
             picker.presentAt(QPoint(40, 40));
             return static_cast<QWidget*>(&picker);
         }},
    };
    for (const Opener& o : openers) {
        // The QPointer turns null if the window is destroyed, so a second call that replaced the
        // window would fail the comparison below.
        QPointer<QWidget> win = o.open();
        ASSERT_TRUE(win) << o.name;
        for (const Qt::WindowStates before : {Qt::WindowStates(Qt::WindowNoState), Qt::WindowStates(Qt::WindowMaximized)}) {
            // Window states are flags: minimising keeps the maximised bit, which the restore must
            // preserve.
            win->setWindowState(before | Qt::WindowMinimized);
            QApplication::processEvents();
            ASSERT_TRUE(win->isMinimized()) << o.name;
            EXPECT_EQ(o.open(), win.data()) << o.name;
            QApplication::processEvents();
            EXPECT_FALSE(win->isMinimized()) << o.name;
            EXPECT_TRUE(win->isVisible()) << o.name;
            // The mask ignores other bits, such as the active one: a plain window must give 0, a
            // maximised one WindowMaximized.
            EXPECT_EQ(win->windowState() & Qt::WindowMaximized, before) << o.name;
            win->setWindowState(Qt::WindowNoState);
        }
        // The picker lives on the stack and must not be deleted; the others go before the world
        // they were opened on.
        if (win != &picker) delete win.data();
    }
}

// A minimised window is not in front of the user, although Qt still counts it as visible.
TEST(WindowOpeners, AMinimisedWindowIsNotShowing) {
    QWidget win;
    QLineEdit* field = new QLineEdit(&win);
    EXPECT_FALSE(WindowFront::showing(&win));
    EXPECT_FALSE(WindowFront::showing(nullptr));
    win.show();
    QApplication::processEvents();
    EXPECT_TRUE(WindowFront::showing(&win));
    EXPECT_TRUE(WindowFront::showing(field));
    win.setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    // Still visible to Qt, so the refusals below can come only from the minimised state.
    ASSERT_TRUE(win.isVisible());
    EXPECT_FALSE(WindowFront::showing(&win));
    // The field itself is never minimised; its answer has to follow its top-level window.
    EXPECT_FALSE(WindowFront::showing(field));
}
