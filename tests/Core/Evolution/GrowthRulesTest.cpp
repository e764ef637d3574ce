#include <gtest/gtest.h>

#include "Core/Evolution/AffinityRules.h"
#include "Core/Evolution/EraRules.h"
#include "Core/Evolution/EvolutionConfig.h"
#include "Core/Evolution/MoodRules.h"

TEST(AffinityRules, TiersAndGainsFollowTheirBands) {
    struct TierCase {
        double a;
        int tier;
        const char* name;
    };
    for (const auto& c : {TierCase{0, 0, "estraneo"}, TierCase{14.99, 0, "estraneo"}, TierCase{15, 1, "tollerato"},
                          TierCase{34.9, 1, "tollerato"}, TierCase{35, 2, "assuefatto"}, TierCase{60, 3, "confidenziale"},
                          TierCase{84.99, 3, "confidenziale"}, TierCase{85, 4, "complice"}, TierCase{100, 4, "complice"}}) {
        EXPECT_EQ(AffinityRules::tier(c.a), c.tier) << c.a;
        EXPECT_EQ(AffinityRules::tierName(c.tier), QString::fromUtf8(c.name));
    }
    struct GainCase {
        double affinity, amount, today, want;
    };
    for (const auto& c : {GainCase{0, 10, 0, 10}, GainCase{50, 10, 0, 5}, GainCase{100, 10, 0, 0},
                          GainCase{0, 10, 8, 4}, GainCase{0, 10, 12, 0}})
        EXPECT_DOUBLE_EQ(AffinityRules::scaledGain(c.affinity, c.amount, c.today), c.want)
            << c.affinity << " " << c.amount << " " << c.today;
}

TEST(AffinityRules, ReplyTagsGiveTheirNetSignal) {
    struct Case {
        QStringList tags;
        double net;
    };
    for (const auto& c : {Case{{"warm", "interest"}, 1.8}, Case{{"banter", "mean"}, -0.7}, Case{{}, 0.3},
                          Case{{"boh"}, 0.3}, Case{{"cold"}, 0.0}, Case{{"warm", "warm", "warm"}, 2.0},
                          Case{{"mean", "mean"}, -1.5}})
        EXPECT_NEAR(AffinityRules::netSignal(c.tags), c.net, 1e-9) << c.tags.join(' ').toStdString();
}

TEST(MoodRules, FirstRuleThatHoldsWins) {
    using M = MoodRules::Mood;
    struct Case {
        double hunger, energy, happiness;
        bool collapsed;
        double cpu;
        M want;
    };
    const Case cases[] = {
        {80, 10, 50, false, 0, M::affamato},   // hunger before tiredness
        {75, 60, 50, false, 0, M::sereno},     // 75 is not above 75
        {30, 20, 90, false, 0, M::stanco},
        {30, 80, 90, true, 0, M::inquieto},
        {30, 80, 50, false, 95, M::inquieto},
        {30, 80, 90, false, 10, M::giocoso},
        {30, 70, 90, false, 10, M::felicissimo},  // energy must exceed 70
        {30, 80, 90, false, 60, M::felicissimo},
        {30, 80, 20, false, 0, M::triste},
        {30, 60, 60, false, 0, M::curioso},
        {30, 50, 60, false, 0, M::sereno},
        {89, 100, 70, false, 0, M::affamato},  // a hungry pet is never serene
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoodRules::choose(c.hunger, c.energy, c.happiness, c.collapsed, c.cpu), c.want)
            << c.hunger << " " << c.energy << " " << c.happiness << " " << c.cpu;
}

TEST(EraRules, EachPresetPlacesItsBoundariesInTheLaterEra) {
    using P = EvolutionConfig::Preset;
    struct Case {
        P preset;
        double d2, d3, d4;
    };
    for (const auto& c : {Case{P::mayfly, 0.25, 0.5, 1}, Case{P::fast, 1, 3, 7}, Case{P::standard, 3, 11, 31},
                          Case{P::slow, 7, 30, 90}, Case{P::eternal, 30, 120, 365}}) {
        const auto cfg = EvolutionConfig::forPreset(c.preset);
        const auto name = EvolutionConfig::rawValue(c.preset).toStdString();
        EXPECT_EQ(EraRules::eraFor(0, cfg), 1) << name;
        EXPECT_EQ(EraRules::eraFor(std::nextafter(c.d2, 0.0), cfg), 1) << name;
        EXPECT_EQ(EraRules::eraFor(c.d2, cfg), 2) << name;
        EXPECT_EQ(EraRules::eraFor(c.d3, cfg), 3) << name;
        EXPECT_EQ(EraRules::eraFor(std::nextafter(c.d4, 0.0), cfg), 3) << name;
        EXPECT_EQ(EraRules::eraFor(c.d4, cfg), 4) << name;
    }
}

// The preset log's numbers: the fewest digits that read back exactly, whole numbers with ".0", never
// an exponent for the values a preset holds.
TEST(EraRules, ShortestDecimalWritesThePresetNumbersOut) {
    const std::pair<double, const char*> cases[] = {
        {3, "3.0"},        {30, "30.0"},     {90, "90.0"},       {120, "120.0"},   {365, "365.0"},
        {1500, "1500.0"},  {0.25, "0.25"},   {0.083, "0.083"},   {0.33, "0.33"},   {0.002, "0.002"},
        {0.1, "0.1"},      {0, "0.0"},       {-7, "-7.0"},       {1e-4, "0.0001"}, {123456789, "123456789.0"},
    };
    for (const auto& [v, text] : cases) {
        EXPECT_EQ(EraRules::shortestDecimal(v), text) << v;
        EXPECT_EQ(EraRules::shortestDecimal(v).toDouble(), v) << v;
    }
}
