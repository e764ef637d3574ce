#include <gtest/gtest.h>

#include <QTest>

#include "Core/Settings/FeatureSwitches.h"
#include "Intents/GeneratedPhrasingsStore.h"
#include "Intents/IntentRegistry.h"
#include "Storage/TarbikMDStore.h"
#include "support/ScriptedRouter.h"
#include "support/WorldFakes.h"

namespace {

struct EvolveHarness {
    WorldHarness h;
    std::shared_ptr<ScriptedRouter> router = std::make_shared<ScriptedRouter>();
    std::shared_ptr<FakeLLMBackend> model = std::make_shared<FakeLLMBackend>(QStringLiteral("modello finto"));
    EvolveHarness() {
        router->backendForAll = model;
        h.router = router;
        h.stats->saved = PetStats(h.clock.wallNow());
    }
    // A pet that is walking on the floor, free to reflect.
    World& world() {
        World& w = h.world();
        if (!settled) {
            w.pet.setState(PetState::walk, 0);
            // The start-up greeting is not what these tests look at.
            w.pet.bubble.reset();
            w.pet.bubbleQueue.clear();
        }
        settled = true;
        return w;
    }
    bool settled = false;
    int sinceSync() { return FeatureSwitches::diaryEvolutionsSincePersonalitySync(h.home.defaults()); }
    // The prompts of the reflection and the sync, without the phrasings asked for afterwards.
    QStringList diaryPrompts() const {
        QStringList out;
        for (const QString& p : model->prompts)
            if (!p.contains(QStringLiteral("\nIntent ID: "))) out << p;
        return out;
    }
};

const char* const kEvolveSyncAnswer =
    "PERSONALITY: Sono Tarbo, curioso.\nSTYLE: Parlo piano.\nINTERESTS: gatti, musica, pioggia, libri, caffè\nTALKATIVENESS: 0.7";

}  // namespace

TEST(WorldDiaryEvolution, AMergedDeltaIsSavedCountedAndTold) {
    EvolveHarness s;
    World& w = s.world();
    w.diary.interactionsSinceEvolution = 22;
    s.model->replies.push_back(QStringLiteral("## ADD: Cosa ho imparato\n- beve il tè alle cinque"));
    w.evolvePersonality(QStringLiteral("auto"));
    ASSERT_EQ(s.diaryPrompts().size(), 1) << (w.pet.bubble ? w.pet.bubble->text : QString()).toStdString();
    EXPECT_TRUE(s.diaryPrompts().front().contains(QStringLiteral("===INIZIO_DIARIO===")));
    EXPECT_TRUE(w.tarbikMD.contains(QStringLiteral("- beve il tè alle cinque")));
    EXPECT_EQ(TarbikMDStore::loadOrCreate(w.personality), w.tarbikMD);
    EXPECT_EQ(w.diary.interactionsSinceEvolution, 0);
    EXPECT_EQ(w.pet.stats.evolutionCount, 1);
    EXPECT_EQ(w.pet.stats.tarbikMDUpdates, 1);
    EXPECT_TRUE(w.pet.stats.lastEvolutionAt.has_value());
    ASSERT_TRUE(s.h.stats->saved.has_value());
    EXPECT_EQ(s.h.stats->saved->evolutionCount, 1);
    EXPECT_EQ(w.memory.milestones.back().text, QStringLiteral("ho aggiunto righe al mio diario (auto)"));
    ASSERT_TRUE(w.pet.bubble);
    EXPECT_EQ(w.pet.bubble->text, QStringLiteral("ho aggiunto qualcosa al mio diario"));
    EXPECT_EQ(s.h.notifier->evolutions, QStringList{QStringLiteral("Tarbik: ho aggiornato il mio diario")});
    EXPECT_EQ(s.h.log->texts("diary-evolve").last(), QStringLiteral("trigger=auto, evolutions-since-sync=1/5"));
    EXPECT_EQ(s.sinceSync(), 1);
    EXPECT_EQ(w.pet.state, PetState::walk);
}

TEST(WorldDiaryEvolution, TheFifthMergeStartsAPersonalitySync) {
    EvolveHarness s;
    World& w = s.world();
    s.h.home.defaults().setInt(QStringLiteral("World.diaryEvolutionsSinceSync"), 4);
    s.model->replies.push_back(QStringLiteral("## ADD: Cosa sogno\n- un prato di cavi"));
    s.model->replies.push_back(QString::fromUtf8(kEvolveSyncAnswer));
    w.evolvePersonality(QStringLiteral("manuale"));
    EXPECT_EQ(s.h.log->texts("diary-evolve").last(), QStringLiteral("trigger=manuale, evolutions-since-sync=5/5"));
    EXPECT_EQ(s.sinceSync(), 0);
    ASSERT_EQ(s.diaryPrompts().size(), 2);
    EXPECT_TRUE(s.diaryPrompts().at(1).contains(QStringLiteral("===INIZIO_PERSONALITY===")));
    EXPECT_EQ(w.pet.stats.personalityJSONSyncs, 1);
    EXPECT_EQ(w.personality.personality, QStringLiteral("Sono Tarbo, curioso."));
}

TEST(WorldDiaryEvolution, NothingNewOrABrokenMergeLeavesTheDiaryAlone) {
    {
        EvolveHarness s;
        World& w = s.world();
        w.diary.interactionsSinceEvolution = 20;
        const QString before = w.tarbikMD;
        s.model->replies.push_back(QStringLiteral("  \n\n "));
        w.evolvePersonality(QStringLiteral("auto"));
        EXPECT_EQ(w.tarbikMD, before);
        EXPECT_EQ(w.pet.stats.evolutionNoOpCount, 1);
        EXPECT_TRUE(w.statsDirty);
        EXPECT_EQ(w.pet.bubble->text, QStringLiteral("oggi non ho niente di nuovo da scrivere"));
        EXPECT_EQ(w.diary.interactionsSinceEvolution, 20);  // the next interaction tries again
        EXPECT_EQ(s.sinceSync(), 0);
    }
    EvolveHarness s;
    World& w = s.world();
    // A diary that lost its dreams section: a merge that does not bring it back is refused.
    const QString broken = QStringLiteral("# Chi sono\nio\n\n# Come parlo\npiano\n\n# Cosa ho imparato\n- niente\n");
    w.storeDiary(broken);
    s.model->replies.push_back(QStringLiteral("## ADD: Cosa ho imparato\n- qualcosa"));
    w.evolvePersonality(QStringLiteral("debug"));
    EXPECT_EQ(w.tarbikMD, broken);
    EXPECT_EQ(w.pet.stats.evolutionCount, 0);
    EXPECT_EQ(w.pet.stats.evolutionNoOpCount, 0);
}

// The answer that makes a reflection due, and an earlier one still waiting its turn, are the user's:
// both stay, and the pet's lines about its diary come after them, whatever the reflection brings.
TEST(WorldDiaryEvolution, TheAnswerThatMakesAReflectionDueIsShownBeforeIt) {
    const struct {
        const char* reply;
        const char* told;
    } cases[] = {{"## ADD: Cosa ho imparato\n- parla di numeri", "ho aggiunto qualcosa al mio diario"},
                 {"", "oggi non ho niente di nuovo da scrivere"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        EvolveHarness s;
        World& w = s.world();
        w.diary.interactionsSinceEvolution = DiaryReflectionState::evolutionThreshold - 1;
        s.model->delayMs = 30;
        s.model->replies.push_back(QString::fromUtf8(c.reply));
        w.pet.bubbleQueue.push_back(SpeechBubble{QStringLiteral("risposta in attesa"), s.h.clock.now(), 8, false});
        w.pet.setState(PetState::thinking, 240);
        w.deliverChatReply(QStringLiteral("risposta numero venti"), false, QStringLiteral("parlami del venti"), false, true);

        // The line on show, then the queue.
        const auto texts = [&w] {
            QStringList out;
            if (w.pet.bubble) out << w.pet.bubble->text;
            for (const SpeechBubble& b : w.pet.bubbleQueue) out << b.text;
            return out.join(QStringLiteral(" | ")).toStdString();
        };
        ASSERT_EQ(s.diaryPrompts().size(), 1);
        EXPECT_EQ(w.pet.state, PetState::thinking);
        EXPECT_EQ(texts(), "risposta numero venti | risposta in attesa | sto riflettendo su di me…");
        QTest::qWait(150);
        EXPECT_EQ(w.pet.state, PetState::walk);
        EXPECT_EQ(texts(), std::string("risposta numero venti | risposta in attesa | ") + c.told);

        // A reflection that found nothing new is tried again at the next answer, which is shown too.
        if (w.diary.interactionsSinceEvolution == 0) continue;
        s.model->replies.push_back(QString());
        w.deliverChatReply(QStringLiteral("risposta numero ventuno"), false, QStringLiteral("e il ventuno"), false, true);
        ASSERT_TRUE(w.pet.bubble);
        EXPECT_EQ(w.pet.bubble->text, QStringLiteral("risposta numero ventuno"));
        QTest::qWait(150);
        ASSERT_TRUE(w.pet.bubble);
        EXPECT_EQ(w.pet.bubble->text, QStringLiteral("risposta numero ventuno"));
    }
}

TEST(WorldDiaryEvolution, BusyPetAndResetInFlight) {
    {
        EvolveHarness s;
        World& w = s.world();
        w.pet.setState(PetState::carried, 10);
        w.evolvePersonality(QStringLiteral("auto"));
        EXPECT_EQ(w.pet.bubble->text, QStringLiteral("sono troppo occupato per riflettere ora"));
        EXPECT_TRUE(s.model->prompts.isEmpty());
        s.model->replies.push_back(QStringLiteral("## ADD: Cosa ho imparato\n- mi ha preso in braccio"));
        w.evolvePersonality(QStringLiteral("manuale"));  // the user asked: the pet is put down and thinks
        EXPECT_EQ(s.diaryPrompts().size(), 1);
        EXPECT_EQ(w.pet.stats.evolutionCount, 1);
    }
    EvolveHarness s;
    World& w = s.world();
    s.model->delayMs = 30;
    s.model->replies.push_back(QStringLiteral("## ADD: Cosa ho imparato\n- prima del reset"));
    w.evolvePersonality(QStringLiteral("auto"));
    EXPECT_EQ(w.pet.state, PetState::thinking);
    EXPECT_EQ(w.pet.bubble->text, QStringLiteral("sto riflettendo su di me…"));
    w.resetToDefaults();
    QTest::qWait(120);
    EXPECT_FALSE(w.tarbikMD.contains(QStringLiteral("prima del reset")));
    EXPECT_EQ(w.pet.stats.evolutionCount, 0);
}

TEST(WorldDiaryEvolution, AMergeGrowsPhrasingsForTheLeastKnownIntentsAndOneReflectionRunsAtATime) {
    EvolveHarness s;
    World& w = s.world();
    IntentRegistry& registry = IntentRegistry::shared();
    const QList<Intent> saved = registry.intents();
    auto intent = [](const char* id, QStringList examples) {
        Intent i;
        i.id = QString::fromUtf8(id);
        i.examples = std::move(examples);
        return i;
    };
    registry.registerIntents({intent("net.ip", {"che ip ho"}), intent("mac.battery", {"quanta batteria ho"})});
    GeneratedPhrasingsStore& generated = GeneratedPhrasingsStore::shared();
    generated.wipe();
    generated.mergeAndSave({{"net.ip", {"il mio ip"}}});

    s.model->delayMs = 20;
    s.model->replies.push_back(QStringLiteral("## ADD: Cosa ho imparato\n- ha chiesto dell'ip"));
    s.model->replies.push_back(QStringLiteral("1. batteria?\n- quanta batteria resta\nEcco le frasi:"));
    s.model->replies.push_back(std::nullopt);
    w.evolvePersonality(QStringLiteral("auto"));
    // A second reflection while the first is out is refused, not run beside it.
    w.pet.bubble.reset();
    w.evolvePersonality(QStringLiteral("manuale"));
    EXPECT_EQ(w.pet.bubble->text, QStringLiteral("ci sto già riflettendo…"));
    QTest::qWait(200);
    EXPECT_EQ(s.diaryPrompts().size(), 1);
    EXPECT_EQ(w.pet.stats.evolutionCount, 1);

    // The intent with fewer phrasings goes first.
    ASSERT_EQ(s.model->prompts.size(), 3);
    EXPECT_TRUE(s.model->prompts.at(1).contains(QStringLiteral("\nIntent ID: mac.battery\n")));
    EXPECT_TRUE(s.model->prompts.at(2).contains(QStringLiteral("\nIntent ID: net.ip\n")));
    EXPECT_EQ(generated.snapshot().value("mac.battery"), (QStringList{"batteria?", "quanta batteria resta"}));
    EXPECT_EQ(s.h.log->texts("brain-grow"), QStringList{QStringLiteral("post-evolution expansion of 2 intents")});

    generated.wipe();
    registry.registerIntents(saved);
}
