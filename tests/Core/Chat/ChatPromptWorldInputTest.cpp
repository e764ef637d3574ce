#include <gtest/gtest.h>

#include "Brain/Prompts/PromptBuilder.h"
#include "Core/Chat/ChatPromptWorldInput.h"
#include "support/WorldFakes.h"

TEST(ChatPromptWorldInput, CopiesTheWorldAsThePromptSeesIt) {
    WorldHarness h;
    World& w = h.world();
    w.pet.stats.affinity = 40;
    w.tarbikMD = QStringLiteral("# Chi sono\nio");
    w.memory.addChat({h.clock.wallNow(), true, QStringLiteral("ehi"), std::nullopt}, 300);
    w.hardware.sustainedHighCPUTime = 12;
    w.hardware.lastCollapseAt = h.clock.now() - 119;
    w.hardware.lastDrinkAt = h.clock.now() - 60;

    const ChatPromptInput in = chatPromptInputFromWorld(w, QStringLiteral("come stai?"));
    EXPECT_EQ(in.userMessage, QStringLiteral("come stai?"));
    EXPECT_EQ(in.now, h.clock.wallNow());
    EXPECT_EQ(in.affinityTier, 2);
    EXPECT_EQ(in.tarbikMD, w.tarbikMD);
    EXPECT_EQ(in.memory, w.memory);
    EXPECT_EQ(in.mood, World::moodWord(w.currentMood()));
    ASSERT_TRUE(in.hardware);
    EXPECT_EQ(in.hardware->sustainedHighCPUSec, 12);
    EXPECT_TRUE(in.hardware->recentlyCollapsed);
    EXPECT_FALSE(in.hardware->recentlyDrank);
    // What comes from outside the world is the caller's to add.
    EXPECT_FALSE(in.toolsAvailable);
    EXPECT_FALSE(in.affinitySignal);
    EXPECT_FALSE(in.relevantMemories);
    EXPECT_TRUE(PromptBuilder::chatPrompt(in).contains(QStringLiteral("UTENTE: \"ehi\"")));

    h.home.defaults().setBool(QStringLiteral("HardwareReactions.enabled"), false);
    EXPECT_FALSE(chatPromptInputFromWorld(w, QStringLiteral("x")).hardware);
}

TEST(ChatPromptWorldInput, DrowsyMoodLastsTheConfiguredMinutes) {
    WorldHarness h;
    World& w = h.world();
    w.evolutionConfig.abbioccoMinutes = 30;
    w.metabolism.abbioccoStartedAt = h.clock.wallNow().addSecs(-30 * 60);
    const auto mood = chatPromptInputFromWorld(w, QStringLiteral("ciao")).mood;
    ASSERT_TRUE(mood);
    EXPECT_TRUE(mood->startsWith(QStringLiteral("sazio (sei in abbiocco:")));
    EXPECT_TRUE(PromptBuilder::chatPrompt(chatPromptInputFromWorld(w, QStringLiteral("ciao")))
                    .contains(QStringLiteral("ABBIOCCO POST-PASTO")));

    w.metabolism.abbioccoStartedAt = h.clock.wallNow().addSecs(-30 * 60 - 1);
    EXPECT_EQ(chatPromptInputFromWorld(w, QStringLiteral("ciao")).mood, World::moodWord(w.currentMood()));
}
