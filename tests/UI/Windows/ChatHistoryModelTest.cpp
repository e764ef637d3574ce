/*
 * Syncs a chat list model from one conversation to another and checks that its rows match the
 * second exactly. Each case uses messages whose text equals their id, fills the model, turns on
 * the working row, syncs again and compares the texts in order. A Qt model tester watches both
 * syncs for inconsistent row changes.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "UI/Windows/ChatHistory/ChatHistoryModel.h"

namespace {

ChatMessage line(const char* id, bool isUser, const char* replyTo = nullptr) {
    ChatMessage m{QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC), isUser, QString::fromUtf8(id), std::nullopt};
    m.id = QString::fromUtf8(id);
    if (replyTo) m.replyTo = QString::fromUtf8(replyTo);
    return m;
}

std::vector<ChatMessage> lines(std::initializer_list<const char*> ids) {
    std::vector<ChatMessage> out;
    // Ids starting with 'u' are the user's lines; the rest are the pet's.
    for (const char* id : ids) out.push_back(line(id, id[0] == 'u'));
    return out;
}

QStringList rows(const ChatHistoryModel& model) {
    QStringList out;
    // Stops at messageCount, not rowCount, so the working row is left out.
    for (int r = 0; r < model.messageCount(); ++r) out << model.item(r)->message.text;
    return out;
}

QStringList texts(const std::vector<ChatMessage>& chat) {
    QStringList out;
    for (const auto& m : chat) out << m.text;
    return out;
}

}  // namespace

// The list shows what the memory holds, whatever became of it since the last look: lines forgotten
// (the pet let go, the oldest dropped at the cap) leave it, new ones stand where the memory has them.
TEST(ChatHistoryModel, ShowsWhatTheMemoryHoldsAfterItForgets) {
    struct Case {
        const char* name;
        std::vector<ChatMessage> before;
        std::vector<ChatMessage> after;
    };
    const Case cases[] = {
        {"let go, then a new conversation", lines({"u1", "p1", "u2", "p2"}), lines({"u9", "p9"})},
        {"let go, nothing yet", lines({"u1", "p1", "u2", "p2"}), {}},
        {"the oldest dropped at the cap", lines({"u1", "p1", "u2", "p2"}), lines({"u2", "p2", "u3"})},
        {"lines gone from the middle and the end", lines({"u1", "p1", "u2", "p2", "u3"}), lines({"u1", "u4", "p4"})},
        {"the same lines in another order", lines({"u1", "p1", "u2", "p2"}), lines({"u2", "p2", "u1", "p1"})},
        {"a late answer under its question", lines({"u1", "u2", "p2"}),
         {line("u1", true), line("p1", false, "u1"), line("u2", true), line("p2", false)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChatHistoryModel model;
        // Fatal mode aborts the run at the first inconsistency; attached before the first sync, it
        // sees the filling as well.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.sync(c.before, {});
        // Turned on between the syncs, so the second has to insert and remove rows above it.
        model.setWorking(true);
        ASSERT_EQ(rows(model), texts(c.before));
        model.sync(c.after, {});
        EXPECT_EQ(rows(model), texts(c.after));
        // The working row stays after the messages.
        EXPECT_EQ(model.rowCount(), model.messageCount() + 1);
        EXPECT_EQ(model.workingRow(), model.messageCount());
        // Keys must lead to the current rows after the change: with u1 and p1 dropped, u2 moves
        // from row 2 to row 0.
        for (int r = 0; r < model.messageCount(); ++r) EXPECT_EQ(model.rowOf(model.item(r)->key), r);
    }
}
