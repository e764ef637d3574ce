#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include "App/AppDelegate.h"

// The program's menu names the chat's hot key as it is (Control, Shift and P) and that key, pressed
// in one of the program's windows, opens the chat; Control and P alone open nothing.
TEST(AppMenu, TheChatEntryNamesTheKeyThatOpensTheChat) {
    AppDelegate d;
    QWidget window;
    d.installEditMenu(&window);
    ASSERT_TRUE(d.appMenu());
    QAction* chat = nullptr;
    for (QAction* a : d.appMenu()->actions())
        if (a->text() == QStringLiteral("Chat con Tarbik")) chat = a;
    ASSERT_TRUE(chat);
    // What the menu writes beside the title.
    EXPECT_EQ(chat->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Ctrl+Shift+P"));

    int opened = 0;
    QObject::connect(chat, &QAction::triggered, chat, [&opened] { ++opened; });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(opened, 0);
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(opened, 1);
}

// The program's menu holds the command that sends the pet onto the focused window; with no pet yet
// it does nothing.
TEST(AppMenu, HoldsTheJumpOntoTheFocusedWindow) {
    AppDelegate d;
    d.installEditMenu(nullptr);
    ASSERT_TRUE(d.appMenu());
    QAction* jump = nullptr;
    for (QAction* a : d.appMenu()->actions())
        if (a->text() == QStringLiteral("🪟 Salta sulla finestra in focus")) jump = a;
    ASSERT_TRUE(jump);
    EXPECT_TRUE(jump->isEnabled());
    EXPECT_TRUE(jump->isVisible());
    jump->trigger();  // no world: must not crash
}
