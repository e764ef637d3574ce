#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Intents/CityDictionary.h"
#include "Intents/IntentCategory.h"
#include "Intents/IntentMatcher.h"
#include "Intents/Levenshtein.h"
#include "Intents/SlotSpec.h"

using IntentMatcher::dice;
using IntentMatcher::fuzzyDice;
using IntentMatcher::tokenize;
using Words = QSet<QString>;
using namespace Qt::StringLiterals;

TEST(IntentMatcher, Tokenize) {
    EXPECT_EQ(tokenize("Che ore sono?"), Words{"ore"});
    EXPECT_EQ(tokenize("tra 10 o 5 minuti"), (Words{"10", "minuti"}));
    EXPECT_EQ(tokenize("dimmi l'ora"), (Words{"dimmi", "ora"}));
    EXPECT_EQ(tokenize("dimmi l’ora"), (Words{"dimmi", "l’ora"}));  // a typographic apostrophe stays
    EXPECT_EQ(tokenize("VOLUME\tsu,giù"), (Words{"volume\tsu", "giù"}));
    EXPECT_EQ(tokenize("È già (così)"), (Words{"già", "così"}));
    EXPECT_TRUE(tokenize("  ?! ").isEmpty());
    // Words are measured in characters as seen: a combining accent adds none, an emoji counts one.
    EXPECT_EQ(tokenize(u"x\u0301 ca\u0301 🙂 🙂🙂"_s), (Words{u"ca\u0301"_s, u"🙂🙂"_s}));
    EXPECT_EQ(IntentMatcher::sortedTokens("Volume, alto! volume giù"), (QStringList{"alto", "giù", "volume"}));
}

TEST(IntentMatcher, DiceHalvesSingleSharedWordsAndIgnoresWeakOnes) {
    EXPECT_NEAR(dice({"meteo"}, {"meteo", "roma"}), 2.0 / 3, 1e-9);
    EXPECT_NEAR(dice({"meteo", "oggi"}, {"meteo", "domani"}), 0.25, 1e-9);
    EXPECT_EQ(dice({"oggi", "ciao"}, {"oggi", "sera"}), 0);
    EXPECT_EQ(dice(tokenize("qual è il mio nome?"), tokenize("qual è il mio ip")), 0);
    EXPECT_EQ(dice({}, {"meteo"}), 0);
    EXPECT_EQ(dice({"a1", "b1"}, {"a1", "b1"}), 1);
}

TEST(IntentMatcher, FuzzyDiceForgivesSmallTypos) {
    // Two near pairs, one of them on a strong word: 2·(0.7·2)/(2+2).
    EXPECT_NEAR(fuzzyDice(Words{"temperatrua", "batteira"}, Words{"temperatura", "batteria"}), 0.7, 1e-9);
    // One near pair alone, and no exact word, gives nothing.
    EXPECT_EQ(fuzzyDice(Words{"temperatrua"}, Words{"temperatura"}), 0);
    // Words of three characters never pair.
    EXPECT_EQ(fuzzyDice(Words{"ram", "cpu"}, Words{"rom", "cpx"}), 0);
    // An exact word plus a near one: no halving because two words count.
    EXPECT_NEAR(fuzzyDice(Words{"ventole", "accesse"}, Words{"ventole", "accese"}), 2 * 1.7 / 4, 1e-9);
    // Only weak words matched: nothing.
    EXPECT_EQ(fuzzyDice(Words{"stasera", "ancora"}, Words{"stasera", "ancora"}), 0);
    // Not symmetric: the message's words decide strength.
    EXPECT_EQ(fuzzyDice(Words{"oggi"}, Words{"oggi"}), 0);
}

TEST(IntentMatcher, BoundedLevenshtein) {
    EXPECT_EQ(Levenshtein::distance("roma", "rome", 1), 1);
    EXPECT_EQ(Levenshtein::distance("roma", "milano", 1), 2);  // lengths differ by 2: k + 1 at once
    EXPECT_EQ(Levenshtein::distance("", "abc", 5), 3);
    EXPECT_EQ(Levenshtein::distance("perché", "perche", 1), 1);  // one scalar, accent included
    EXPECT_EQ(Levenshtein::distance("abcdef", "ghijkl", 2), 3);  // stops early
    EXPECT_EQ(Levenshtein::distance("kitten", "sitting", 5), 3);
}

TEST(CityDictionary, FirstMatch) {
    const std::pair<const char*, const char*> rows[] = {
        {"meteo a roma?", "roma"},       {"roma, domani", "roma"},
        {"romano", nullptr},             {"(roma)", nullptr},
        {"da milano a roma", "milano"},  {"volo per rio de janeiro", "rio de janeiro"},
        {"che ore sono a forlì", "forlì"}, {"new york!", "new york"},
    };
    for (const auto& [text, city] : rows) {
        const auto found = CityDictionary::firstMatch(text);
        if (city) EXPECT_EQ(found.value_or("-"), city) << text;
        else EXPECT_FALSE(found.has_value()) << text;
    }
    EXPECT_EQ(CityDictionary::cities().size(), 97);
}

TEST(IntentModel, SlotSpecAndCategoryJson) {
    const SlotSpec slot = SlotSpec::city("city");
    const nlohmann::json j = slot;
    EXPECT_EQ(j.dump(), R"({"city":{"name":"city"}})");
    EXPECT_EQ(j.get<SlotSpec>(), slot);
    try {
        nlohmann::json::parse(R"({"city":{"name":"a"},"integer":{"name":"b"}})").get<SlotSpec>();
        FAIL() << "two keys decoded";
    } catch (const nlohmann::json::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Invalid number of keys found, expected one."), std::string::npos);
    }
    EXPECT_THROW(nlohmann::json::object().get<SlotSpec>(), nlohmann::json::exception);

    EXPECT_EQ(nlohmann::json(IntentCategory::quickAction).dump(), R"("quickAction")");
    EXPECT_EQ(IntentCategories::fromRawValue("macLive"), IntentCategory::macLive);
    EXPECT_FALSE(IntentCategories::fromRawValue("MacLive").has_value());
    EXPECT_EQ(IntentCategories::all().front(), IntentCategory::system);
    EXPECT_EQ(IntentCategories::all().back(), IntentCategory::unknown);
}

// The literals a pattern cannot match without: per top-level alternative the plain run, or the
// alternatives of a group that must be there, whose shortest word is longest; what is optional,
// a lookaround or escaped adds nothing; nothing where the pattern cannot be read so.
TEST(IntentMatcher, RequiredLiteralsOfAPattern) {
    using IntentMatcher::requiredLiterals;
    struct Case {
        const char* pattern;
        std::optional<QStringList> literals;
    };
    const Case cases[] = {
        {R"(\blascia\s+andare\s+tarbik\b)", QStringList{"lascia"}},
        {R"(\bcancella\s+tutt[oa]\s+la\s+memoria\b)", QStringList{"cancella"}},
        {R"(\bsmetti(la)?\s+di\s+condivider\w*)", QStringList{"condivider"}},
        {R"(\bdon'?t\s+share)", QStringList{"share"}},
        {"Volume ALTO|più piano", QStringList{"volume alto", "più piano"}},
        {"abcd?e", QStringList{"abc"}},                  // d may be absent
        {"xy+z", QStringList{"xy"}},                     // one y at least, then maybe more
        {"(vai)[^?]{0,25}(alto|basso)", QStringList{"alto", "basso"}},  // a repeat count is no literal
        {"ciao{2,3}ne", QStringList{"cia"}},
        {"(?=.*\\bmeteo)tempo|(?:foo|bar)baz", QStringList{"meteo", "foo", "bar"}},
        {"^(?!.*\\?)(?=.*\\b(stai|resta)\\b)(?=.*\\bferm[oa]\\b).*", QStringList{"stai", "resta"}},
        {"[a|b]ccc", QStringList{"ccc"}},                // a bar inside a class is no alternative
        {"^\\s*\\?\\s*$", std::nullopt},                 // no letters to require
        {"meteo|", std::nullopt},                        // an empty alternative matches anything
        {"(meteo)", QStringList{"meteo"}},
        {"(meteo)?tempo", QStringList{"tempo"}},
        {"(?!no)(?<=si)(a|)bc", QStringList{"si"}},
        {"\\Qa|b\\E", std::nullopt},
        {"\\p{L}+ciao", std::nullopt},
        {"(?ix)c i a o", std::nullopt},
        {"(?i)ciao", QStringList{"ciao"}},
        {"ciao(", std::nullopt},                         // unbalanced
    };
    for (const auto& c : cases) EXPECT_EQ(requiredLiterals(QString::fromUtf8(c.pattern)), c.literals) << c.pattern;
    EXPECT_TRUE(IntentMatcher::hasFoldingLetters(u"meſſaggio"));
    EXPECT_FALSE(IntentMatcher::hasFoldingLetters(u"perché così 😀"));
}
