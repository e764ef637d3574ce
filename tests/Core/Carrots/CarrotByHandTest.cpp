#include <gtest/gtest.h>

#include "Core/Carrots/CarrotByHand.h"
#include "support/WorldFakes.h"

TEST(CarrotByHand, EachCarrotOfTheDayEarnsLessAndTheFourthGetsTheBriberyLine) {
    WorldHarness h;
    World& w = h.world();
    w.pet.stats.happiness = 97;
    w.pet.stats.hunger = 5;
    w.pet.stats.lastCarrotWiltingAt = w.clock().wallNow();
    const double expected[] = {2.5, 1.2, 0.5, 0, 0};
    for (int i = 0; i < 5; ++i) {
        w.pet.bubble.reset();
        w.pet.bubbleQueue.clear();
        CarrotByHand::feed(w);
        EXPECT_EQ(w.pet.stats.directCarrotsGivenToday, i + 1);
        EXPECT_EQ(h.log->texts(QStringLiteral("carrot-direct")).back(),
                  QStringLiteral("given#%1 affBase=%2").arg(i + 1).arg(expected[i], 0, 'f', 1));
        ASSERT_TRUE(w.pet.bubble);
        EXPECT_DOUBLE_EQ(w.pet.bubble->duration, i < 3 ? 2.5 : 3.5) << "carrot " << i + 1;
    }
    EXPECT_EQ(w.pet.stats.carrots, 5);
    EXPECT_DOUBLE_EQ(w.pet.stats.happiness, 100) << "happiness is capped";
    EXPECT_DOUBLE_EQ(w.pet.stats.hunger, 0) << "hunger never goes below zero";
    EXPECT_FALSE(w.pet.stats.lastCarrotWiltingAt);
    EXPECT_EQ(w.pet.state, PetState::eat);
    EXPECT_TRUE(w.pet.eatingCarrot);
    EXPECT_EQ(w.pet.currentEatName, QStringLiteral("carota_diretta"));
    EXPECT_DOUBLE_EQ(w.slow.funghiPlayAccum, 5);
}

TEST(CarrotByHand, ACarrotBreaksAPendingDrowsiness) {
    WorldHarness h;
    World& w = h.world();
    w.metabolism.pendingAbbiocco = true;
    CarrotByHand::feed(w);
    EXPECT_FALSE(w.metabolism.pendingAbbiocco);
    EXPECT_EQ(h.log->texts(QStringLiteral("v3-abbiocco")), QStringList{QStringLiteral("BROKEN by direct carrot")});
}
