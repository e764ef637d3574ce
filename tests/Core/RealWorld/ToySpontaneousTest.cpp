#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include "Core/World/World.h"
#include "support/WorldFakes.h"

namespace {

struct ToySpontaneous : ::testing::Test {
    WorldHarness h;
    World& w() { return h.world(); }
    void free() {
        w().pet.bubble.reset();
        w().pet.bubbleQueue.clear();
        w().pet.setState(PetState::walk, 0);
        w().pet.diceThrows.clear();
        w().pet.coinThrow.reset();
    }
    void wait(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

}  // namespace

TEST_F(ToySpontaneous, CountdownGuardsThrowAndLine) {
    w().personality.talkativeness = 1;
    w().toys.toySpontaneousWait = 10;
    w().personality.spontaneousEnabled = false;
    w().updateToySpontaneous(5);
    EXPECT_EQ(w().toys.toySpontaneousWait, 10);  // nothing counts down while off
    w().personality.spontaneousEnabled = true;
    free();
    w().pet.showBubble("occupato", 3, false);
    w().updateToySpontaneous(10.5);
    w().updateToySpontaneous(0.6);
    EXPECT_TRUE(h.log->texts("toy-spontaneous").isEmpty());  // a bubble on screen holds the toy back

    free();
    w().updateToySpontaneous(1.0);
    ASSERT_EQ(h.log->texts("toy-spontaneous").size(), 1);
    const bool coin = w().pet.coinThrow.has_value();
    if (coin) {
        EXPECT_EQ(w().pet.coinThrow->size, 16);
        EXPECT_GT(w().pet.coinThrow->vx * (w().pet.facingRight ? 1 : -1), 0);
    } else {
        ASSERT_FALSE(w().pet.diceThrows.empty());
        int sum = 0;
        for (const auto& d : w().pet.diceThrows) sum += d.finalFace;
        EXPECT_GE(sum, 1);
        EXPECT_LE(sum, 12);
        if (w().pet.diceThrows.size() == 2) EXPECT_DOUBLE_EQ(w().pet.diceThrows[1].x - w().pet.diceThrows[0].x, 30);
    }
    EXPECT_GE(w().toys.toySpontaneousWait, 7200);
    EXPECT_LE(w().toys.toySpontaneousWait, 18000);

    wait(2300);
    const QString key = coin ? "coin" : "dice";
    ASSERT_EQ(h.log->texts("toy-spontaneous-" + key).size(), 1);
    EXPECT_EQ(w().pet.bubble->text, h.log->texts("toy-spontaneous-" + key).front());
    EXPECT_FALSE(w().pet.bubble->text.contains('{'));

    // Within the hour no second toy, whatever the countdown says.
    free();
    w().toys.toySpontaneousWait = 0;
    h.clock.advance(1800);
    w().updateToySpontaneous(1.0);
    EXPECT_EQ(h.log->texts("toy-spontaneous").size(), 1);
}
