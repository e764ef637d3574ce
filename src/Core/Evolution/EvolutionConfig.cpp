#include "Core/Evolution/EvolutionConfig.h"

#include "Model/RecordJson.h"
#include "Platform/Defaults.h"

namespace {

// The per-preset columns of the first twelve fields, in Preset order.
struct PresetColumn {
    double eraDay2, eraDay3, eraDay4, aging, gainPerFile, gainPerChat, decayRate;
    qint64 intakeMB, abbioccoMin, evolutionThreshold, syncEveryN, coherentXP;
};

constexpr PresetColumn kColumns[] = {
    {0.25, 0.5, 1.0, 24.0, 0.2, 0.05, 0.02, 100, 5, 5, 3, 5},              // mayfly
    {1.0, 3.0, 7.0, 7.0, 0.1, 0.02, 0.01, 300, 15, 7, 4, 5},               // fast
    {3.0, 11.0, 31.0, 1.0, 0.05, 0.01, 0.005, 500, 30, 10, 5, 5},          // standard
    {7.0, 30.0, 90.0, 0.33, 0.03, 0.005, 0.002, 800, 60, 20, 8, 8},        // slow
    {30.0, 120.0, 365.0, 0.083, 0.02, 0.002, 0.001, 1500, 120, 30, 12, 10},  // eternal
};

}  // namespace

QString EvolutionConfig::rawValue(Preset p) {
    switch (p) {
    case Preset::mayfly: return QStringLiteral("mayfly");
    case Preset::fast: return QStringLiteral("fast");
    case Preset::standard: return QStringLiteral("standard");
    case Preset::slow: return QStringLiteral("slow");
    case Preset::eternal: return QStringLiteral("eternal");
    }
    return QStringLiteral("standard");
}

std::optional<EvolutionConfig::Preset> EvolutionConfig::presetFromRawValue(const QString& raw) {
    for (Preset p : allPresets)
        if (rawValue(p) == raw) return p;
    return std::nullopt;
}

EvolutionConfig EvolutionConfig::forPreset(Preset p) {
    const PresetColumn& c = kColumns[int(p)];
    EvolutionConfig e;  // the shared fields keep their built-in values
    e.eraDay2Threshold = c.eraDay2;
    e.eraDay3Threshold = c.eraDay3;
    e.eraDay4Threshold = c.eraDay4;
    e.agingMultiplier = c.aging;
    e.dnaGainPerFile = c.gainPerFile;
    e.dnaGainPerChat = c.gainPerChat;
    e.dnaDecayRate = c.decayRate;
    e.dailyIntakeLimitMB = c.intakeMB;
    e.abbioccoMinutes = c.abbioccoMin;
    e.evolutionThreshold = c.evolutionThreshold;
    e.personalitySyncEveryN = c.syncEveryN;
    e.coherentXPBonus = c.coherentXP;
    return e;
}

std::pair<EvolutionConfig, EvolutionConfig::Preset> EvolutionConfig::load() { return load(Defaults::shared()); }

std::pair<EvolutionConfig, EvolutionConfig::Preset> EvolutionConfig::load(const Defaults& d) {
    const Preset preset =
        presetFromRawValue(d.stringValue(presetKey, QStringLiteral("standard"))).value_or(Preset::standard);
    const nlohmann::json stored = d.value(configKey);
    if (stored.is_null()) return {EvolutionConfig{}, Preset::standard};
    try {
        return {RecordJson::read<EvolutionConfig>(stored), preset};
    } catch (const nlohmann::json::exception&) {
        return {EvolutionConfig{}, Preset::standard};
    }
}

void EvolutionConfig::save(const EvolutionConfig& config, Preset preset) { save(config, preset, Defaults::shared()); }

void EvolutionConfig::save(const EvolutionConfig& config, Preset preset, Defaults& d) {
    nlohmann::json j = config;
    // A non-finite number has no JSON form; keep the previous record rather than store a broken one.
    bool encodable = true;
    for (const auto& v : j)
        if (v.is_number_float() && !std::isfinite(v.get<double>())) encodable = false;
    if (encodable) d.setValue(configKey, std::move(j));
    d.setString(presetKey, rawValue(preset));
}

#define EVOLUTION_CONFIG_FIELDS(X)                                                                     \
    X(eraDay2Threshold) X(eraDay3Threshold) X(eraDay4Threshold) X(agingMultiplier) X(dnaGainPerFile)  \
    X(dnaGainPerChat) X(dnaDecayRate) X(dailyIntakeLimitMB) X(abbioccoMinutes) X(evolutionThreshold)  \
    X(personalitySyncEveryN) X(coherentXPBonus) X(dnaLogWeightFactor) X(dnaDominantDecayRate)         \
    X(dnaDominantThreshold) X(dnaDecayIntervalSec) X(fuocoStressGain) X(fuocoWorkerBoost)              \
    X(patchworkEaseRate) X(dragoCarrotScale) X(astroExtScale) X(newRealmEaseRate) X(braceGorgeGain)    \
    X(gattoCalmGain) X(funghiPlayGain)

void to_json(nlohmann::json& j, const EvolutionConfig& c) {
    j = nlohmann::json::object();
#define WRITE_FIELD(name) j[#name] = c.name;
    EVOLUTION_CONFIG_FIELDS(WRITE_FIELD)
#undef WRITE_FIELD
}

void from_json(const nlohmann::json& j, EvolutionConfig& c) {
    RecordJson::requireObject(j);
    EvolutionConfig r;
#define READ_FIELD(name) RecordJson::require(j, #name, r.name);
    EVOLUTION_CONFIG_FIELDS(READ_FIELD)
#undef READ_FIELD
    c = r;
}
