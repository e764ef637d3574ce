#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWindow>

#include "App/StatusTray.h"
#include "UI/Windows/StatusPanel/StatusPanelController.h"
#include "support/WorldFakes.h"

namespace {

// The icon as the notification area reports a click on it, with the pointer at `at`.
void clickIcon(StatusTray& tray, QPoint at, QSystemTrayIcon::ActivationReason reason) {
    QCursor::setPos(at);
    auto* icon = tray.findChild<QSystemTrayIcon*>();
    ASSERT_TRUE(icon);
    emit icon->activated(reason);
}

}  // namespace

// The open panel holds the pointer, so a right click on the tray icon reaches the panel: it closes
// the panel and brings the program's menu with the same click. A left click there only closes the
// panel (the icon's toggle), and a right click anywhere else brings no menu.
TEST(StatusTray, ARightClickOnTheIconWhileThePanelIsOpenBringsTheMenu) {
    WorldHarness h;
    StatusPanelController panel(&h.world(), StatusPanelCommands{});
    StatusTray tray;
    tray.takeRightClicksFrom(&panel);
    QSignalSpy menus(&tray, &StatusTray::contextClicked);
    QSignalSpy panels(&tray, &StatusTray::clicked);

    const auto open = [&] {
        panel.popUpAt(QPoint(150, 40));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    };
    open();
    // An icon beside the panel, as in a top bar.
    const QPoint icon(panel.geometry().right() + 60, 10);
    ASSERT_FALSE(panel.geometry().contains(icon));
    clickIcon(tray, icon, QSystemTrayIcon::Trigger);
    EXPECT_EQ(panels.count(), 1);
    EXPECT_TRUE(tray.covers(icon + QPoint(8, 8)));
    EXPECT_FALSE(tray.covers(icon + QPoint(40, 0)));

    const auto press = [&](Qt::MouseButton button, QPoint global) {
        QTest::mouseClick(panel.windowHandle(), button, {}, panel.windowHandle()->mapFromGlobal(global));
    };
    press(Qt::RightButton, icon + QPoint(3, 2));
    EXPECT_FALSE(panel.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return menus.count() > 0; }, 2000)) << "the menu did not come with the click";
    EXPECT_EQ(menus.count(), 1);

    open();
    press(Qt::LeftButton, icon);
    EXPECT_FALSE(panel.isVisible());
    open();
    press(Qt::RightButton, icon + QPoint(200, 300));
    EXPECT_FALSE(panel.isVisible());
    // The menu would come on the event loop's next turn.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(menus.count(), 1);
    EXPECT_EQ(panels.count(), 1);
}
