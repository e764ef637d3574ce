#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include "UI/Windows/ChatHistory/GrowingTextView.h"
#include "UI/Windows/PasteGuard.h"

namespace {
// The context menu the field opens for a right-click in it, once it is up.
QMenu* contextMenuOf(QAbstractScrollArea& field) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), field.viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(field.viewport(), &event);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) return menu;
    return nullptr;
}
}  // namespace

// Every way a guarded field pastes goes through its guard: the paste keys, the context menu's paste,
// the field's own paste command; a read-only field takes nothing.
TEST(PasteGuard, ThePasteKeysTheMenuAndThePasteCommandPasteThroughTheGuard) {
    QPlainTextEdit box;
    int inserts = 0;
    PasteGuard* guard = PasteGuard::install(&box, [&](const QString& t) {
        ++inserts;
        box.insertPlainText(t);
    });
    ASSERT_EQ(PasteGuard::of(&box), guard);
    EXPECT_EQ(PasteGuard::install(&box), guard);  // once per field
    box.show();
    QApplication::clipboard()->setText("uno");
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(box.toPlainText(), "unouno");
    EXPECT_EQ(inserts, 2);

    QMenu* menu = contextMenuOf(box);
    ASSERT_NE(menu, nullptr);
    QAction* pasteAction = nullptr;
    for (QAction* a : menu->actions())
        if (a->objectName() == "edit-paste") pasteAction = a;
    ASSERT_NE(pasteAction, nullptr);
    pasteAction->trigger();
    menu->close();
    EXPECT_EQ(inserts, 3);

    box.setReadOnly(true);
    guard->paste();
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(inserts, 3);
    EXPECT_EQ(box.toPlainText(), "unounouno");

    // The chat input's paste command is its guard's, and keeps its length rule.
    GrowingTextView input;
    input.onTextCut = [] {};
    QApplication::clipboard()->setText("ciao");
    QMetaObject::invokeMethod(&input, "paste");
    EXPECT_EQ(input.toPlainText(), "ciao");
    EXPECT_NE(PasteGuard::of(&input), nullptr);
}
