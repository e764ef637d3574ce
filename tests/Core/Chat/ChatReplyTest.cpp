#include <gtest/gtest.h>

#include "support/ChatFakes.h"
#include "support/WorldFakes.h"

namespace {

struct ReplyFixture : ::testing::Test {
    std::shared_ptr<FakeSemanticMemory> semantic = std::make_shared<FakeSemanticMemory>();
    WorldHarness h;
    World& w;

    ReplyFixture() : w(prepare()) {
        w.pet.bubble.reset();
        w.pet.bubbleQueue.clear();
        h.voice->spoken.clear();  // the start-up greeting
    }
    World& prepare() {
        h.semantic = semantic;
        h.stats->saved = PetStats{};
        return h.world();
    }
    void cloudKey() { semantic->creds = {EmbedCredentials{QStringLiteral("chiave")}}; }
};

}  // namespace

TEST_F(ReplyFixture, LocalReplyIsShownSpokenRememberedAndLogged) {
    cloudKey();
    w.pet.showBubble("prima riga", 5, true);
    w.pet.showBubble("seconda riga", 5, true);
    w.popInterceptReply("sono le 10:30 in punto", "system-time", "che ore sono adesso?", 6, true);

    ASSERT_TRUE(w.pet.bubble);
    EXPECT_EQ(w.pet.bubble->text, "sono le 10:30 in punto");
    EXPECT_EQ(w.pet.bubble->duration, 6);
    EXPECT_TRUE(w.pet.bubbleQueue.empty());
    EXPECT_EQ(h.voice->spoken, QStringList{"sono le 10:30 in punto"});
    ASSERT_EQ(w.memory.chat.size(), 2u);
    EXPECT_TRUE(w.memory.chat[0].isUser);
    EXPECT_EQ(w.memory.chat[0].source, std::nullopt);
    EXPECT_EQ(w.memory.chat[1].source, QString("zero"));
    EXPECT_LE(w.memory.chat[0].date, w.memory.chat[1].date);
    EXPECT_EQ(h.log->texts("system-time"), QStringList{"q: \"che ore sono adesso?\" → sono le 10:30 in punto"});
    ASSERT_EQ(semantic->rows.size(), 2u);
    EXPECT_EQ(semantic->rows[0].kind, "user_chat");
    EXPECT_EQ(semantic->rows[0].source, QString("user"));
    EXPECT_EQ(semantic->rows[1].kind, "pet_chat");
    EXPECT_EQ(semantic->rows[1].source, QString("zero"));
    EXPECT_EQ(semantic->rows[1].model, EmbeddingModel::gemini);
}

TEST_F(ReplyFixture, SilentVoiceAndShortLinesStillReachTheChatMemory) {
    cloudKey();
    h.voice->on = false;
    w.popInterceptReplyPublic("ok!", "carrots", "ciao!", true);
    EXPECT_TRUE(h.voice->spoken.isEmpty());
    EXPECT_EQ(w.memory.chat.size(), 2u);
    EXPECT_EQ(w.pet.bubble->duration, 6);
    EXPECT_TRUE(semantic->rows.empty());
}

TEST(WorldChat, TruncateForBubble) {
    EXPECT_EQ(World::truncateForBubble("  ok\n", 10), "ok");
    EXPECT_EQ(World::truncateForBubble("0123456789", 10), "0123456789");
    EXPECT_EQ(World::truncateForBubble("0123456789ab", 10), "0123456789\n…[output troncato a 10 char]");
    EXPECT_EQ(World::truncateForBubble("🐱🐱🐱", 2), "🐱🐱\n…[output troncato a 2 char]");
    EXPECT_EQ(World::truncateForBubble("🐱🐱", 2), "🐱🐱");
}

TEST_F(ReplyFixture, IndexingChoosesTheEmbeddingOrNone) {
    const QDateTime ts = h.clock.wallNow();
    // Too short: never embedded.
    cloudKey();
    w.indexMemoryEntry("ciao!", "user_chat", ts, "user");
    EXPECT_EQ(semantic->embedCalls, 0);
    // Trimmed and sent to the cloud model.
    w.indexMemoryEntry("   ciao come stai oggi?  ", "user_chat", ts, "user");
    ASSERT_EQ(semantic->rows.size(), 1u);
    EXPECT_EQ(semantic->rows[0].text, "ciao come stai oggi?");
    EXPECT_EQ(semantic->rows[0].model, EmbeddingModel::gemini);
    EXPECT_EQ(semantic->rows[0].ts, ts);

    // No key: local embeddings only when switched on and the local server is up.
    semantic->creds = {EmbedCredentials{}};
    semantic->rows.clear();
    semantic->embedCalls = 0;
    h.home.defaults().setBool("f4.localEnabled", true);
    w.indexMemoryEntry("ciao come stai oggi?", "user_chat", ts, "user");
    EXPECT_EQ(semantic->embedCalls, 0) << "the local server is down";
}

TEST(WorldChatIndexing, LocalServerAndVanishingKeys) {
    auto semantic = std::make_shared<FakeSemanticMemory>();
    auto models = std::make_shared<ScriptedModelRouter>();
    WorldHarness h;
    h.semantic = semantic;
    h.router = models;
    World& w = h.world();
    const QDateTime ts = h.clock.wallNow();
    const QString text = "una frase abbastanza lunga";

    models->ollama = true;
    w.indexMemoryEntry(text, "pet_chat", ts, "ollama");
    EXPECT_EQ(semantic->embedCalls, 0) << "local embeddings are off";
    h.home.defaults().setBool("f4.localEnabled", true);
    w.indexMemoryEntry(text, "pet_chat", ts, "ollama");
    ASSERT_EQ(semantic->rows.size(), 1u);
    EXPECT_EQ(semantic->rows[0].model, EmbeddingModel::nomic);

    // A key that disappears between the check and the task stores nothing.
    semantic->rows.clear();
    semantic->creds = {EmbedCredentials{QStringLiteral("chiave")}, EmbedCredentials{}};
    w.indexMemoryEntry(text, "pet_chat", ts, "gemini");
    EXPECT_TRUE(semantic->rows.empty());

    // A failed embedding stores nothing.
    semantic->creds = {EmbedCredentials{QStringLiteral("chiave")}};
    semantic->embeddingFails = true;
    w.indexMemoryEntry(text, "pet_chat", ts, "gemini");
    EXPECT_TRUE(semantic->rows.empty());
}

TEST(WorldChatCleanup, HardwarePrefix) {
    EXPECT_EQ(World::stripHardwareStatPrefix("(CPU 12%, RAM 40%) ok, tutto bene"), "ok, tutto bene");
    EXPECT_EQ(World::stripHardwareStatPrefix("  (batt 80%, cpu 3%): eccomi"), "eccomi");
    EXPECT_EQ(World::stripHardwareStatPrefix("(CPU 12%) ok"), "(CPU 12%) ok");
    EXPECT_EQ(World::stripHardwareStatPrefix("(CPU alta, RAM piena) ok"), "(CPU alta, RAM piena) ok");
    EXPECT_EQ(World::stripHardwareStatPrefix("niente (cpu 1%, ram 2%)"), "niente (cpu 1%, ram 2%)");
}

TEST(WorldChatCleanup, Markdown) {
    const std::pair<QString, QString> cases[] = {
        {"**grassetto** e __sottolineato__", "grassetto e sottolineato"},
        {"un *po'* di enfasi, *davvero*.", "un po' di enfasi, davvero."},
        {"usa `ls -la` e ~~no~~", "usa ls -la e no"},
        {"3*4 fa 12", "3*4 fa 12"},
        {"resta ** solo", "resta  solo"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(World::stripMarkdown(in), out) << in.toStdString();
}

TEST(WorldChatCleanup, AffinityMarker) {
    const auto split = World::splitAffinityTag("Ciao!\n[AFF: Warm | interest]");
    EXPECT_EQ(split.clean, "Ciao!");
    EXPECT_EQ(split.tags, (QStringList{"warm", "interest"}));
    const auto none = World::splitAffinityTag(" ciao ");
    EXPECT_EQ(none.clean, " ciao ");
    EXPECT_TRUE(none.tags.isEmpty());
    EXPECT_EQ(World::splitAffinityTag("ok [aff:cold,mean/banter]").tags, (QStringList{"cold", "mean", "banter"}));
}

TEST(WorldChatCleanup, Similarity) {
    EXPECT_DOUBLE_EQ(World::jaccardSimilarity("Ciao, come stai?", "ciao come stai"), 1.0);
    EXPECT_DOUBLE_EQ(World::jaccardSimilarity("gatto nero", "cane bianco"), 0.0);
    EXPECT_DOUBLE_EQ(World::jaccardSimilarity("", "ciao"), 0.0);
    EXPECT_DOUBLE_EQ(World::jaccardSimilarity("a b c", "a b d"), 0.5);
}

TEST_F(ReplyFixture, LastTwoPetReplies) {
    EXPECT_TRUE(w.lastTwoPetReplies().isEmpty());
    const QDateTime t = h.clock.wallNow();
    w.memory.addChat({t, false, "uno", "zero"}, 300);
    w.memory.addChat({t, true, "domanda", std::nullopt}, 300);
    EXPECT_EQ(w.lastTwoPetReplies(), QStringList{"uno"});
    w.memory.addChat({t, false, "due", "zero"}, 300);
    w.memory.addChat({t, false, "tre", "zero"}, 300);
    EXPECT_EQ(w.lastTwoPetReplies(), (QStringList{"due", "tre"}));
}

TEST_F(ReplyFixture, ModelReplySourcesAndThePetsStateAfterwards) {
    const struct {
        bool fallback, local;
        const char* chatSource;
        const char* memorySource;
    } cases[] = {{true, true, "zero", "zero"}, {false, true, "local", "ollama"}, {false, false, "cloud", "gemini"}};
    cloudKey();
    const QString longReply = QString("Frase lunga. ").repeated(80);
    for (const auto& c : cases) {
        semantic->rows.clear();
        w.pet.setState(PetState::thinking, 60);
        w.deliverChatReply(longReply, false, "raccontami", c.fallback, c.local);
        EXPECT_EQ(w.memory.chat.back().source, QString(c.chatSource));
        ASSERT_EQ(semantic->rows.size(), 1u);
        EXPECT_EQ(semantic->rows[0].source, QString(c.memorySource));
        EXPECT_EQ(w.memory.chat.back().text.size() <= 701, c.local) << c.chatSource;
        EXPECT_EQ(w.pet.state, PetState::walk);
    }
    EXPECT_EQ(w.diary.interactionsSinceEvolution, 3);
}

TEST_F(ReplyFixture, ReplyDuringTheAfterMealRestResumesIt) {
    w.evolutionConfig.abbioccoMinutes = 30;
    const QDateTime now = h.clock.wallNow();
    w.metabolism.abbioccoStartedAt = now.addSecs(-27 * 60);
    w.deliverChatReply(QString("uff"), false, "ciao", true, true);
    EXPECT_EQ(w.pet.state, PetState::relaxing);
    EXPECT_EQ(w.pet.stateDuration, 180);

    w.metabolism.abbioccoStartedAt = now.addSecs(-(30 * 60 - 2));
    w.deliverChatReply(QString("uff"), false, "ciao", true, true);
    EXPECT_EQ(w.pet.stateDuration, 10);

    w.metabolism.abbioccoStartedAt = now.addSecs(-31 * 60);
    w.deliverChatReply(QString("uff"), false, "ciao", true, true);
    EXPECT_EQ(w.pet.state, PetState::walk);
}
