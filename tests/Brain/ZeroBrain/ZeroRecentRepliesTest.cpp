/*
 * Checks that the memory keeps a reply from coming back within the next six picks, as long as the
 * list offers something else.
 */
#include <gtest/gtest.h>

#include "Brain/ZeroBrain/ZeroRecentReplies.h"
#include "Platform/Random.h"

TEST(ZeroRecentReplies, AvoidsTheLastSixReplies) {
    ZeroRecentReplies memory(std::make_unique<SeededRandom>(7));
    EXPECT_EQ(memory.pick({}), std::nullopt);
    QStringList pool;
    // With 13 lines and six remembered, at least seven are free at each pick.
    for (int i = 0; i < 13; ++i) pool << QString("riga %1").arg(i);
    QStringList picks;
    for (int i = 0; i < 200; ++i) picks << memory.pick(pool).value();
    for (int i = 0; i + 6 < picks.size(); ++i) {
        // Seven picks in a row without a repeat mean each differs from the six before it.
        const QStringList window = picks.mid(i, 7);
        EXPECT_EQ(QSet<QString>(window.begin(), window.end()).size(), 7) << "at " << i;
    }
    EXPECT_EQ(memory.recent(), picks.mid(picks.size() - 6));
}

TEST(ZeroRecentReplies, RemembersTextsAcrossLists) {
    ZeroRecentReplies memory(std::make_unique<SeededRandom>(3));
    EXPECT_EQ(memory.pick({"solo"}), QString("solo"));
    EXPECT_EQ(memory.pick({"solo"}), QString("solo"));  // every entry recent: all are candidates
    memory.pick({"comune"});
    for (int i = 0; i < 20; ++i) {
        // The memory goes by text, not by list: "comune" is barred from the second list too.
        // Twenty seeds rule out a lucky pick.
        ZeroRecentReplies copy(std::make_unique<SeededRandom>(i));
        copy.pick({"comune"});
        EXPECT_EQ(copy.pick({"comune", "altra"}), QString("altra"));
    }
}
