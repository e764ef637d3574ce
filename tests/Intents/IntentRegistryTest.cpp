#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QThreadPool>

#include "Intents/GeneratedPhrasingsStore.h"
#include "Intents/IntentMatcher.h"
#include "Intents/IntentRegistry.h"
#include "support/TempHome.h"

namespace {

Intent intent(const QString& id, qint64 priority, QStringList examples, QStringList regex = {},
              IntentCategory category = IntentCategory::system, bool requireRegex = false) {
    Intent i;
    i.id = id;
    i.category = category;
    i.examples = std::move(examples);
    i.regex = std::move(regex);
    i.priority = priority;
    i.requireRegex = requireRegex;
    for (const QString& e : i.examples) i.exampleTokens << IntentMatcher::sortedTokens(e);
    return i;
}

class Registry : public ::testing::Test {
protected:
    TempHome home;  // the store writes under the data folder
    GeneratedPhrasingsStore store;
    IntentRegistry registry{store};

    std::string recognise(const QString& message, std::optional<double> threshold = std::nullopt) {
        const auto r = registry.match(message, threshold);
        return r ? r->intent.id.toStdString() : std::string();
    }
    double score(const QString& message, std::optional<double> threshold = std::nullopt) {
        const auto r = registry.match(message, threshold);
        return r ? r->match.score : -1;
    }
};

TEST_F(Registry, EmptyMessagesAreNoIntent) {
    registry.registerIntents({intent("a", 1, {"ciao"}, {".*"})});
    EXPECT_EQ(recognise(""), "");
    EXPECT_EQ(recognise(" \n\t "), "");
}

TEST_F(Registry, PatternsWinOutrightInPriorityOrder) {
    registry.registerIntents({
        intent("words", 99, {"accendi la luce"}),
        intent("low", 10, {}, {"\\bluce\\b"}),
        intent("high", 50, {}, {"(broken", "\\bluce\\b"}),  // a pattern that does not compile is skipped
        intent("sameAsHigh", 50, {}, {"\\bluce\\b"}),
    });
    const auto r = registry.match("  Accendi la LUCE \n");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->intent.id, "high");
    EXPECT_EQ(r->match.score, 1.0);
    EXPECT_EQ(r->match.userMessage, "Accendi la LUCE");
    EXPECT_EQ(r->match.lower, "accendi la luce");
    // Patterns search Unicode words in the lower-cased message.
    registry.registerIntents({intent("city", 1, {}, {"\\bcittà\\b"})});
    EXPECT_EQ(recognise("In quale CITTÀ?"), "city");
    EXPECT_EQ(recognise("cittàdina"), "");
}

TEST_F(Registry, PatternsCompileOnceOnFirstUseFromAnyThread) {
    registry.registerIntents({
        intent("broken", 60, {"spegni il ventilatore"}, {"(broken", "[also broken"}),  // never hits by pattern
        intent("light", 50, {}, {"\\bluce\\b", "\\blampada\\b"}),
    });
    std::vector<std::thread> threads;
    std::atomic<int> hits = 0;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int k = 0; k < 50; ++k) {
                const auto r = registry.match(k % 2 ? "accendi la lampada" : "la luce");
                if (r && r->intent.id == "light" && r->match.score == 1.0) ++hits;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(hits, 200);
    // The intent whose patterns all fail is still found by its words.
    EXPECT_EQ(recognise("spegni il ventilatore"), "broken");
}

TEST_F(Registry, RequireRegexIntentsIgnoreTheirExamples) {
    registry.registerIntents({intent("strict", 90, {"accendi il laser"}, {"^laser on$"}, IntentCategory::system, true),
                              intent("loose", 10, {"laser acceso"})});
    EXPECT_EQ(recognise("accendi il laser"), "");   // word for word, still no
    EXPECT_EQ(recognise("accendi il lasre"), "");   // nor through the typo pass
    EXPECT_EQ(recognise("laser on"), "strict");
}

TEST_F(Registry, TokenTiesGoToTheLowerPriorityThenToTheFirstRegistered) {
    registry.registerIntents({intent("broad", 90, {"batteria stato"}), intent("narrow", 60, {"batteria stato"})});
    EXPECT_EQ(recognise("stato batteria"), "narrow");
    registry.registerIntents({intent("first", 60, {"batteria stato"}), intent("second", 60, {"batteria stato"})});
    EXPECT_EQ(recognise("stato batteria"), "first");
}

TEST_F(Registry, ThresholdsAndTheirCapForLocalAnswers) {
    // Two shared words of three each: 2·2/6 ≈ 0.67.
    registry.registerIntents({intent("weather", 10, {"meteo roma adesso"}, {}, IntentCategory::weather)});
    EXPECT_NEAR(score("meteo roma domani"), 2.0 * 2 / 6, 1e-9);
    EXPECT_EQ(recognise("meteo roma domani", 0.85), "weather");  // capped at 0.65
    EXPECT_EQ(recognise("meteo roma domani", 0.6), "weather");
    EXPECT_EQ(recognise("meteo roma domani", 0.7), "weather");
    registry.registerIntents({intent("chat", 10, {"meteo roma adesso"}, {}, IntentCategory::chitchat)});
    EXPECT_EQ(recognise("meteo roma domani", 0.85), "");
    EXPECT_EQ(recognise("meteo roma domani"), "chat");
    // A message that scores nothing anywhere is no intent, whatever the threshold.
    EXPECT_EQ(recognise("pizza margherita", 0.0), "");
}

TEST_F(Registry, FuzzyPassRunsOnlyUnderTheThreshold) {
    // Tokens: "exact" 0.25 (one shared word, halved), "typo" 0.2, each weighed by half: no phrasing
    // has the word batteira. The typo pass over the best five then pairs batteira with batteria, a
    // word a phrasing has: 2·(1 + 0.7)/5 = 0.68, weighed in full.
    registry.registerIntents({intent("exact", 10, {"temperatura processore"}),
                              intent("typo", 5, {"temperatura batteria adesso"})});
    const auto r = registry.match("temperatura batteira");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->intent.id, "typo");
    EXPECT_NEAR(r->match.score, 2 * 1.7 / 5, 1e-9);
    // Above the threshold the token winner stands, even where the typo pass would score higher.
    EXPECT_EQ(recognise("temperatura batteira", 0.1), "exact");
}

TEST_F(Registry, WordsNoPhrasingUsesWeighAgainstTheMatch) {
    registry.registerIntents({intent("disk", 10, {"quanto spazio", "spazio sul disco"}),
                              intent("ram", 10, {"ram libera"}), intent("memory", 10, {"quanta memoria"})});
    // Every word of the message is one the table uses, in one phrasing or another.
    EXPECT_EQ(recognise("quanto spazio ho sul disco"), "disk");
    // "luna" is not: 2·2/5 from "quanto spazio", weighed by one known word of two.
    EXPECT_NEAR(score("quanto spazio ha la luna", 0.1), 0.4, 1e-9);
    EXPECT_EQ(recognise("quanto spazio ha la luna"), "");
    // A misspelt known word still counts as known in the typo pass.
    EXPECT_EQ(recognise("quanto spazio ho sul dissco"), "disk");
    // Another intent's phrasing using the word is enough.
    EXPECT_EQ(recognise("quanta memoria libera"), "memory");
    EXPECT_NEAR(score("quanta memoria libera"), 2.0 * 2 / 5, 1e-9);
    // Words every question has make no match on their own.
    registry.registerIntents({intent("ip", 10, {"qual è il mio ip"})});
    EXPECT_EQ(recognise("qual è il mio nome"), "");
}

TEST_F(Registry, GeneratedPhrasingsCountFromTheNextMatch) {
    registry.registerIntents({intent("music", 10, {"che canzone"})});
    EXPECT_EQ(recognise("metti qualcosa di rock"), "");
    store.mergeAndSave({{"music", {"metti qualcosa di rock"}}, {"unknown.id", {"metti qualcosa di rock"}}});
    EXPECT_EQ(recognise("metti qualcosa di rock"), "music");
    EXPECT_EQ(score("metti qualcosa di rock"), 1.0);
}

TEST_F(Registry, ReRegisteringReplacesTheTable) {
    registry.registerIntents({intent("a", 1, {"uno due"}), intent("b", 2, {"tre quattro"})});
    registry.registerIntents({intent("a", 1, {"uno due"})});
    EXPECT_EQ(registry.intents().size(), 1);
    EXPECT_FALSE(registry.byId().contains("b"));
    EXPECT_EQ(recognise("tre quattro"), "");
}

// The table is built when first read or matched, once, and an explicit table overrides a waiting one.
TEST_F(Registry, TableWaitingForFirstUseIsBuiltOnceWhenRead) {
    int builds = 0;
    const auto table = [&builds] {
        ++builds;
        return QList<Intent>{intent("a", 1, {"uno due"}), intent("b", 2, {"tre quattro"})};
    };
    registry.registerOnFirstUse(table);
    registry.registerOnFirstUse(table);  // one waiting table is enough
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(recognise("tre quattro"), "b");
    EXPECT_EQ(registry.intents().size(), 2);
    EXPECT_TRUE(registry.byId().contains("a"));
    EXPECT_EQ(builds, 1);
    registry.registerOnFirstUse(table);  // a table in place is kept
    EXPECT_EQ(registry.intents().size(), 2);
    EXPECT_EQ(builds, 1);

    IntentRegistry other{store};
    other.registerOnFirstUse(table);
    other.registerIntents({intent("c", 1, {"cinque sei"})});
    EXPECT_EQ(other.intents().size(), 1);
    EXPECT_TRUE(other.byId().contains("c"));
    EXPECT_EQ(builds, 1);
}

// Built on the pool while another thread matches: the reader waits for the whole table.
TEST_F(Registry, TableBuiltInBackgroundIsWholeForReadersThatWait) {
    std::atomic<int> builds = 0;
    std::atomic<bool> started = false;
    registry.registerOnFirstUse([&] {
        started = true;
        ++builds;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        QList<Intent> rows;
        for (int i = 0; i < 50; ++i) rows << intent(QStringLiteral("i%1").arg(i), i, {QStringLiteral("parola%1 altra").arg(i)});
        return rows;
    });
    registry.prepareInBackground();
    while (!started) std::this_thread::yield();
    EXPECT_EQ(recognise("parola49 altra"), "i49");
    EXPECT_EQ(registry.intents().size(), 50);
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(builds, 1);
    registry.prepareInBackground();  // nothing waits any more
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(builds, 1);
}

TEST(RegistryThreshold, LlmThreshold) {
    EXPECT_EQ(IntentRegistry::llmThreshold("mi dici che ore sono adesso?", false), 0.7);
    EXPECT_EQ(IntentRegistry::llmThreshold("che ore sono?", false), std::nullopt);
    EXPECT_EQ(IntentRegistry::llmThreshold("dimmi che ore sono adesso", false), std::nullopt);
    EXPECT_EQ(IntentRegistry::llmThreshold("ciao", true), 0.85);
    // An elided article and its noun are one word: four words here.
    EXPECT_EQ(IntentRegistry::llmThreshold("dimmi l'ora di roma?", false), std::nullopt);
    EXPECT_EQ(IntentRegistry::llmThreshold("dimmi l'ora esatta di roma?", false), 0.7);
}

}  // namespace
