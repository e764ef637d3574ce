#include <gtest/gtest.h>

#include "Core/Settings/FeatureSwitches.h"
#include "support/TempHome.h"

namespace FS = FeatureSwitches;

TEST(FeatureSwitches, FreshDefaults) {
    TempHome home;
    for (bool on : {FS::hardwareReactionsEnabled(), FS::autoSnackEnabled(), FS::windowJumpsEnabled(),
                    FS::idlenessEnabled(), FS::playfulMovesEnabled(), FS::carrotsEnabled(),
                    FS::kaomojiBubblesEnabled(), FS::clipboardPeekEnabled(), FS::clipboardHistoryEnabled(),
                    FS::windowPeekEnabled(), FS::ambientEnabled(), FS::relaxingEnabled()})
        EXPECT_TRUE(on);
    EXPECT_FALSE(FS::terminalEnabled());
    EXPECT_EQ(FS::carrotBlacklistMin(), 5);
    EXPECT_EQ(FS::carrotJumpMaxReach(), 350);
    EXPECT_EQ(FS::carrotJumpMaxHeight(), 240);
    EXPECT_EQ(FS::carrotJumpApexMargin(), 20);
    EXPECT_EQ(FS::carrotJumpMaxVy(), 820);
    EXPECT_EQ(FS::diaryEvolutionsSincePersonalitySync(), 0);
}

TEST(FeatureSwitches, ReadAfreshAndWrongTypesGiveTheDefault) {
    TempHome home;
    Defaults& d = home.defaults();
    d.setString("Carrots.enabled", "no");
    d.setString("Terminal.enabled", "yes");
    EXPECT_TRUE(FS::carrotsEnabled());
    EXPECT_FALSE(FS::terminalEnabled());

    d.setBool("Carrots.enabled", false);
    d.setBool("Terminal.enabled", true);
    EXPECT_FALSE(FS::carrotsEnabled());  // no caching between reads
    EXPECT_TRUE(FS::terminalEnabled(d));

    d.setDouble("carrot.jumpMaxReach", 500);
    EXPECT_EQ(FS::carrotJumpMaxReach(), 500);
    d.setString("carrot.jumpMaxReach", "500");
    EXPECT_EQ(FS::carrotJumpMaxReach(), 350);
    d.setInt("World.diaryEvolutionsSinceSync", 4);
    EXPECT_EQ(FS::diaryEvolutionsSincePersonalitySync(), 4);
}

TEST(FeatureSwitches, AffinityScale) {
    const std::pair<double, int> cases[] = {{-3, 0}, {45, 5}, {75.2, 8}, {130, 10}, {4.9, 0}, {5, 1}, {0, 0}};
    for (auto [affinity, score] : cases) EXPECT_EQ(FS::affinityScale0to10(affinity), score) << affinity;
}
