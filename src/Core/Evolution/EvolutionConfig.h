#pragma once

#include <optional>
#include <utility>

#include <QString>
#include <nlohmann/json_fwd.hpp>

class Defaults;

// How fast the pet ages and how its DNA moves: era thresholds, aging speed, DNA gains and decays,
// the daily food limit and the food coma. The world holds one, with the preset it came from.
struct EvolutionConfig {
    enum class Preset { mayfly, fast, standard, slow, eternal };
    static constexpr Preset allPresets[] = {Preset::mayfly, Preset::fast, Preset::standard, Preset::slow,
                                            Preset::eternal};
    static QString rawValue(Preset p);
    // Nothing when the name matches no preset.
    static std::optional<Preset> presetFromRawValue(const QString& raw);

    // Defaults are the standard preset.
    double eraDay2Threshold = 3.0;
    double eraDay3Threshold = 11.0;
    double eraDay4Threshold = 31.0;
    double agingMultiplier = 1.0;
    double dnaGainPerFile = 0.05;
    double dnaGainPerChat = 0.01;
    double dnaDecayRate = 0.005;
    qint64 dailyIntakeLimitMB = 500;
    qint64 abbioccoMinutes = 30;
    qint64 evolutionThreshold = 10;
    qint64 personalitySyncEveryN = 5;
    qint64 coherentXPBonus = 5;
    double dnaLogWeightFactor = 0.3;
    double dnaDominantDecayRate = 0.02;
    double dnaDominantThreshold = 0.5;
    double dnaDecayIntervalSec = 3600.0;
    double fuocoStressGain = 0.08;
    double fuocoWorkerBoost = 0.04;
    double patchworkEaseRate = 0.2;
    double dragoCarrotScale = 60.0;
    double astroExtScale = 60.0;
    double newRealmEaseRate = 0.2;
    double braceGorgeGain = 0.05;
    double gattoCalmGain = 0.05;
    double funghiPlayGain = 0.03;

    bool operator==(const EvolutionConfig&) const = default;

    // The preset's column for the first twelve fields, the shared values for the rest.
    static EvolutionConfig forPreset(Preset p);

    // The stored record and preset (user defaults "v3.evolutionConfig" and "v3.evolutionPreset").
    // A missing or undecodable record gives the standard record and preset, whatever name is
    // stored; an unknown name with a good record gives that record and `standard`. Never fails.
    static std::pair<EvolutionConfig, Preset> load();
    static std::pair<EvolutionConfig, Preset> load(const Defaults& defaults);
    // Stores the record (when it encodes) and the preset's name.
    static void save(const EvolutionConfig& config, Preset preset);
    static void save(const EvolutionConfig& config, Preset preset, Defaults& defaults);

    static constexpr const char* configKey = "v3.evolutionConfig";
    static constexpr const char* presetKey = "v3.evolutionPreset";
};

// Name under which the era logic announces that the pet entered a new era.
inline constexpr const char* tarbikEraChanged = "tarbikEraChanged";

void to_json(nlohmann::json& j, const EvolutionConfig& c);
// Strict: all 25 keys, integer fields without fractional parts.
void from_json(const nlohmann::json& j, EvolutionConfig& c);
