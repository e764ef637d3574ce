#include <gtest/gtest.h>

#include "Core/Evolution/EvolutionConfig.h"
#include "support/TempHome.h"

using Preset = EvolutionConfig::Preset;

TEST(EvolutionConfig, PresetTable) {
    struct Row {
        Preset preset;
        const char* name;
        double era2, era3, era4, aging, gainFile, gainChat, decay;
        qint64 intake, abbiocco, evoThreshold, syncN, coherent;
    };
    const Row rows[] = {
        {Preset::mayfly, "mayfly", 0.25, 0.5, 1.0, 24.0, 0.2, 0.05, 0.02, 100, 5, 5, 3, 5},
        {Preset::fast, "fast", 1.0, 3.0, 7.0, 7.0, 0.1, 0.02, 0.01, 300, 15, 7, 4, 5},
        {Preset::standard, "standard", 3.0, 11.0, 31.0, 1.0, 0.05, 0.01, 0.005, 500, 30, 10, 5, 5},
        {Preset::slow, "slow", 7.0, 30.0, 90.0, 0.33, 0.03, 0.005, 0.002, 800, 60, 20, 8, 8},
        {Preset::eternal, "eternal", 30.0, 120.0, 365.0, 0.083, 0.02, 0.002, 0.001, 1500, 120, 30, 12, 10},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(EvolutionConfig::rawValue(r.preset), r.name);
        EXPECT_EQ(EvolutionConfig::presetFromRawValue(r.name), r.preset);
        const auto c = EvolutionConfig::forPreset(r.preset);
        EXPECT_EQ(c.eraDay2Threshold, r.era2);
        EXPECT_EQ(c.eraDay3Threshold, r.era3);
        EXPECT_EQ(c.eraDay4Threshold, r.era4);
        EXPECT_EQ(c.agingMultiplier, r.aging);
        EXPECT_EQ(c.dnaGainPerFile, r.gainFile);
        EXPECT_EQ(c.dnaGainPerChat, r.gainChat);
        EXPECT_EQ(c.dnaDecayRate, r.decay);
        EXPECT_EQ(c.dailyIntakeLimitMB, r.intake);
        EXPECT_EQ(c.abbioccoMinutes, r.abbiocco);
        EXPECT_EQ(c.evolutionThreshold, r.evoThreshold);
        EXPECT_EQ(c.personalitySyncEveryN, r.syncN);
        EXPECT_EQ(c.coherentXPBonus, r.coherent);
        // The shared rows.
        EXPECT_EQ(c.dnaLogWeightFactor, 0.3);
        EXPECT_EQ(c.dnaDominantDecayRate, 0.02);
        EXPECT_EQ(c.dnaDominantThreshold, 0.5);
        EXPECT_EQ(c.dnaDecayIntervalSec, 3600.0);
        EXPECT_EQ(c.fuocoStressGain, 0.08);
        EXPECT_EQ(c.fuocoWorkerBoost, 0.04);
        EXPECT_EQ(c.patchworkEaseRate, 0.2);
        EXPECT_EQ(c.dragoCarrotScale, 60.0);
        EXPECT_EQ(c.astroExtScale, 60.0);
        EXPECT_EQ(c.newRealmEaseRate, 0.2);
        EXPECT_EQ(c.braceGorgeGain, 0.05);
        EXPECT_EQ(c.gattoCalmGain, 0.05);
        EXPECT_EQ(c.funghiPlayGain, 0.03);
    }
    EXPECT_EQ(EvolutionConfig{}, EvolutionConfig::forPreset(Preset::standard));
    EXPECT_FALSE(EvolutionConfig::presetFromRawValue("turbo"));
    EXPECT_FALSE(EvolutionConfig::presetFromRawValue("Fast"));
}

TEST(EvolutionConfig, SaveThenLoad) {
    TempHome home;
    EXPECT_EQ(EvolutionConfig::load(), std::make_pair(EvolutionConfig{}, Preset::standard));

    auto fast = EvolutionConfig::forPreset(Preset::fast);
    fast.funghiPlayGain = 0.07;
    EvolutionConfig::save(fast, Preset::fast);
    EXPECT_EQ(EvolutionConfig::load(), std::make_pair(fast, Preset::fast));
    const auto stored = home.defaults().value(EvolutionConfig::configKey);
    EXPECT_EQ(stored.size(), 25u);
    EXPECT_EQ(stored["abbioccoMinutes"], 15);
    EXPECT_EQ(home.defaults().stringValue(EvolutionConfig::presetKey), "fast");
}

TEST(EvolutionConfig, StoredValuesThatDoNotDecodeFallBackToStandard) {
    TempHome home;
    Defaults& d = home.defaults();
    const nlohmann::json slow = EvolutionConfig::forPreset(Preset::slow);

    // A preset name without a record.
    d.setString(EvolutionConfig::presetKey, "fast");
    EXPECT_EQ(EvolutionConfig::load(), std::make_pair(EvolutionConfig{}, Preset::standard));

    // A record that does not decode, whatever the stored name.
    auto tweak = [&](auto change) {
        nlohmann::json j = slow;
        change(j);
        d.setValue(EvolutionConfig::configKey, j);
        return EvolutionConfig::load();
    };
    const auto standard = std::make_pair(EvolutionConfig{}, Preset::standard);
    EXPECT_EQ(tweak([](auto& j) { j.erase("funghiPlayGain"); }), standard);
    EXPECT_EQ(tweak([](auto& j) { j["abbioccoMinutes"] = 30.5; }), standard);
    EXPECT_EQ(tweak([](auto& j) { j["agingMultiplier"] = "1"; }), standard);
    EXPECT_EQ(tweak([](auto& j) { j["agingMultiplier"] = nullptr; }), standard);
    EXPECT_EQ(tweak([](auto& j) { j = "not a record"; }), standard);

    // An unknown name with a good record keeps the record.
    d.setValue(EvolutionConfig::configKey, slow);
    d.setString(EvolutionConfig::presetKey, "turbo");
    EXPECT_EQ(EvolutionConfig::load(), std::make_pair(EvolutionConfig::forPreset(Preset::slow), Preset::standard));
}
