#include <gtest/gtest.h>

#include "App/BehaviourToggles.h"
#include "support/WorldFakes.h"

TEST(BehaviourToggles, EachSwitchFlipsItsKeyAndTellsTheNewState) {
    WorldHarness h;
    World& w = h.world();
    ASSERT_EQ(BehaviourToggles::table().size(), 12u);
    for (const auto& t : BehaviourToggles::table()) {
        // Absent means on: the first flip turns it off.
        // The new state is said at once, over whatever was on show.
        EXPECT_EQ(BehaviourToggles::toggle(w, t.action), false) << t.action;
        ASSERT_TRUE(w.pet.bubble);
        EXPECT_EQ(w.pet.bubble->text, QString::fromUtf8(t.offLine));
        EXPECT_EQ(BehaviourToggles::toggle(w, t.action), true) << t.action;
        ASSERT_TRUE(w.pet.bubble);
        EXPECT_EQ(w.pet.bubble->text, QString::fromUtf8(t.onLine));
        w.pet.bubble.reset();
        w.pet.bubbleQueue.clear();
    }
    // A value of the wrong type counts as on.
    h.home.defaults().setString("Kaomoji.enabled", "sì");
    EXPECT_EQ(BehaviourToggles::toggle(w, "toggleKaomoji"), false);
    EXPECT_EQ(BehaviourToggles::toggle(w, "toggleNothing"), std::nullopt);
}
