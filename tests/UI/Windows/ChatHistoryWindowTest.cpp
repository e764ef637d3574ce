#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include "Storage/ChatUpdates.h"
#include "Core/World/World.h"
#include "UI/Windows/ChatHistory/ChatHistoryWindow.h"
#include "UI/Windows/ChatHistory/GrowingTextView.h"
#include "support/WorldFakes.h"

TEST(ChatHistoryWindow, ShowsMemoryAppendsOnlyNewMessagesAndSends) {
    WorldHarness h;
    World& w = h.world();
    w.memory.chat.clear();
    ChatHistoryWindow win(&w);
    win.QWidget::show();
    EXPECT_FALSE(win.placeholder()->isHidden());
    EXPECT_EQ(win.inputField()->placeholderText(), "scrivi al tarbik…");

    const QDateTime t0 = QDateTime::currentDateTimeUtc().addSecs(-60);
    w.memory.chat.push_back({t0, true, "ciao", std::nullopt});
    w.memory.chat.push_back({t0.addSecs(1), false, "**ciao** a te", QString("zero")});
    ChatUpdates::shared().post();
    EXPECT_TRUE(win.placeholder()->isHidden());
    EXPECT_EQ(win.rowCount(), 2);
    ChatUpdates::shared().post();  // nothing new: nothing rebuilt
    EXPECT_EQ(win.rowCount(), 2);
    // A message not later than the newest shown is never displayed.
    w.memory.chat.push_back({t0, false, "vecchio", std::nullopt});
    ChatUpdates::shared().post();
    EXPECT_EQ(win.rowCount(), 2);

    w.pet.setState(PetState::walk);  // free to chat at once
    // Sending: trimmed, to the world's chat entry, input emptied, composer back to its least height.
    win.inputField()->setPlainText("  ciao\n\n\n\n  ");
    win.sendMessage(win.inputField()->toPlainText());
    EXPECT_TRUE(win.inputField()->toPlainText().isEmpty());
    EXPECT_EQ(win.composerHeight(), 38);
    ASSERT_FALSE(h.chat->answered.empty());
    EXPECT_EQ(h.chat->answered.back().text, "ciao");

    win.sendMessage("   ");
    EXPECT_EQ(h.chat->answered.size(), 1u);
}

TEST(ChatHistoryWindow, QueuedRowWorkingRowAndWorkMode) {
    WorldHarness h;
    World& w = h.world();
    w.memory.chat.clear();
    ChatHistoryWindow win(&w);
    win.QWidget::show();

    w.pet.queuedUserMessage = QString("dopo");
    win.updateQueuedRow();
    EXPECT_TRUE(win.queuedRowShown());
    w.pet.queuedUserMessage.reset();
    win.updateQueuedRow();
    EXPECT_FALSE(win.queuedRowShown());

    w.memory.chat.push_back({QDateTime::currentDateTimeUtc(), true, "domanda", std::nullopt});
    w.pet.setState(PetState::thinking);
    win.updateWorkingIndicator();
    EXPECT_TRUE(win.workingRowShown());
    w.pet.setState(PetState::walk);
    win.updateWorkingIndicator();
    EXPECT_FALSE(win.workingRowShown());
    // An answer that comes before the event loop runs must not leave the row as a window of its own.
    w.pet.setState(PetState::thinking);
    win.updateWorkingIndicator();
    w.pet.setState(PetState::walk);
    win.updateWorkingIndicator();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(win.workingRow()->isWindow());
    EXPECT_FALSE(win.workingRow()->isVisible());
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top != &win && top->isVisible() && top->findChild<QLabel*>() &&
                     top->findChild<QLabel*>()->text().contains("sta lavorando"));

    win.workModeSwitch()->click();
    EXPECT_TRUE(w.worker.workMode);
    EXPECT_EQ(win.inputField()->placeholderText(), "scrivi al worker…");
    w.pet.bubble.reset();
    w.pet.bubbleQueue.clear();
    win.workModeSwitch()->click();
    EXPECT_FALSE(w.worker.workMode);
    ASSERT_TRUE(w.pet.bubble.has_value());
    EXPECT_EQ(w.pet.bubble->text, "modalità lavoro off — torno io 🙂");
}
