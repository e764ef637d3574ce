#include "Model/PetStats.h"

#include "Model/RecordJson.h"
#include "Platform/Clock.h"

namespace {

QDateTime wholeSeconds(const QDateTime& t) {
    return QDateTime::fromSecsSinceEpoch(t.toSecsSinceEpoch(), Qt::UTC);
}

}  // namespace

PetStats::PetStats() : PetStats(Clock::system().wallNow()) {}

PetStats::PetStats(const QDateTime& now) {
    // Stored dates have whole seconds; a fresh record has them too, so it reads back equal.
    const QDateTime t = wholeSeconds(now);
    bornAt = t;
    lastIntakeResetAt = t;
    affinityGainResetAt = t;
}

std::vector<double> PetStats::defaultDNA() {
    std::vector<double> dna(dnaDimensions, 0.0);
    dna[0] = 0.1;
    return dna;
}

int PetStats::stageForXP(int xp) {
    if (xp >= 0 && xp <= 2) return 0;
    if (xp >= 3 && xp <= 9) return 1;
    if (xp >= 10 && xp <= 24) return 2;
    if (xp >= 25 && xp <= 59) return 3;
    if (xp >= 60 && xp <= 199) return 4;
    return 5;  // 200 and more, and any negative value
}

int PetStats::stage() const {
    if (filesEaten >= angelFilesEaten) return 6;
    return stageForXP(xp);
}

QString PetStats::stageName(int stage) {
    switch (stage) {
    case 0: return QStringLiteral("cucciolo");
    case 1: return QStringLiteral("piccolino");
    case 2: return QStringLiteral("medio");
    case 3: return QStringLiteral("grandicello");
    case 4: return QStringLiteral("adulto");
    case 5: return QStringLiteral("imperatore");
    default: return QStringLiteral("angelo");
    }
}

double PetStats::stageRadius(int stage) {
    static constexpr double radii[] = {16, 18, 20, 21, 22, 23, 24};
    return radii[std::clamp(stage, 0, 6)];
}

QString PetStats::stageName() const { return stageName(stage()); }

double PetStats::stageRadius() const { return stageRadius(stage()); }

void PetStats::ensureDNADimensions() {
    dna.resize(dnaDimensions, 0.0);
}

void to_json(nlohmann::json& j, const PetStats& s) {
    using RecordJson::putOptional;
    j = nlohmann::json::object();
    j["hunger"] = s.hunger;
    j["happiness"] = s.happiness;
    j["energy"] = s.energy;
    j["age"] = s.age;
    j["xp"] = s.xp;
    j["filesEaten"] = s.filesEaten;
    j["carrots"] = s.carrots;
    j["bornAt"] = RecordJson::date(s.bornAt);
    j["logsEaten"] = s.logsEaten;
    j["evolutionCount"] = s.evolutionCount;
    j["evolutionNoOpCount"] = s.evolutionNoOpCount;
    j["tarbikMDUpdates"] = s.tarbikMDUpdates;
    j["personalityJSONSyncs"] = s.personalityJSONSyncs;
    putOptional(j, "lastEvolutionAt", s.lastEvolutionAt);
    putOptional(j, "lastPersonalitySyncAt", s.lastPersonalitySyncAt);
    j["dna"] = s.dna;
    j["currentEra"] = s.currentEra;
    putOptional(j, "ascensionPath", s.ascensionPath);
    putOptional(j, "legacyTrait", s.legacyTrait);
    j["phoenixGenerations"] = s.phoenixGenerations;
    j["dailyByteIntake"] = s.dailyByteIntake;
    j["lastIntakeResetAt"] = RecordJson::date(s.lastIntakeResetAt);
    auto& ext = j["seenExtensions"] = nlohmann::json::array();
    for (const auto& e : s.seenExtensions) ext.push_back(e);
    j["announcedFormRegni"] = s.announcedFormRegni;
    j["accessorySlots"] = s.accessorySlots;
    j["equippedAccessories"] = s.equippedAccessories;
    auto& stones = j["evoStones"] = nlohmann::json::object();
    for (const auto& [name, count] : s.evoStones) stones[name.toStdString()] = count;
    putOptional(j, "lastCarrotEatenAt", s.lastCarrotEatenAt);
    putOptional(j, "lastCarrotWiltingAt", s.lastCarrotWiltingAt);
    j["affinity"] = s.affinity;
    putOptional(j, "lastMeaningfulInteractionAt", s.lastMeaningfulInteractionAt);
    j["affinityTierPeak"] = s.affinityTierPeak;
    j["affinityGainedToday"] = s.affinityGainedToday;
    j["affinityGainResetAt"] = RecordJson::date(s.affinityGainResetAt);
    j["directCarrotsGivenToday"] = s.directCarrotsGivenToday;
    putOptional(j, "lastAffinityWiltingAt", s.lastAffinityWiltingAt);
    putOptional(j, "lastRunAt", s.lastRunAt);
    putOptional(j, "lastDreamWrittenAt", s.lastDreamWrittenAt);
    putOptional(j, "lastDreamRitualAt", s.lastDreamRitualAt);
    j["v3SchemaVersion"] = s.v3SchemaVersion;
    j["skinsUnlocked"] = s.skinsUnlocked;
}

void from_json(const nlohmann::json& j, PetStats& out) {
    using RecordJson::keep;
    RecordJson::requireObject(j);
    PetStats s;
    keep(j, "hunger", s.hunger);
    keep(j, "happiness", s.happiness);
    keep(j, "energy", s.energy);
    keep(j, "age", s.age);
    keep(j, "xp", s.xp);
    keep(j, "filesEaten", s.filesEaten);
    keep(j, "carrots", s.carrots);
    keep(j, "bornAt", s.bornAt);
    keep(j, "logsEaten", s.logsEaten);
    keep(j, "evolutionCount", s.evolutionCount);
    keep(j, "evolutionNoOpCount", s.evolutionNoOpCount);
    keep(j, "tarbikMDUpdates", s.tarbikMDUpdates);
    keep(j, "personalityJSONSyncs", s.personalityJSONSyncs);
    keep(j, "lastEvolutionAt", s.lastEvolutionAt);
    keep(j, "lastPersonalitySyncAt", s.lastPersonalitySyncAt);
    keep(j, "dna", s.dna);
    keep(j, "currentEra", s.currentEra);
    keep(j, "ascensionPath", s.ascensionPath);
    keep(j, "legacyTrait", s.legacyTrait);
    keep(j, "phoenixGenerations", s.phoenixGenerations);
    keep(j, "dailyByteIntake", s.dailyByteIntake);
    keep(j, "lastIntakeResetAt", s.lastIntakeResetAt);
    keep(j, "seenExtensions", s.seenExtensions);
    keep(j, "announcedFormRegni", s.announcedFormRegni);
    keep(j, "accessorySlots", s.accessorySlots);
    keep(j, "equippedAccessories", s.equippedAccessories);
    keep(j, "evoStones", s.evoStones);
    keep(j, "lastCarrotEatenAt", s.lastCarrotEatenAt);
    keep(j, "lastCarrotWiltingAt", s.lastCarrotWiltingAt);
    keep(j, "affinity", s.affinity);
    keep(j, "lastMeaningfulInteractionAt", s.lastMeaningfulInteractionAt);
    keep(j, "affinityTierPeak", s.affinityTierPeak);
    keep(j, "affinityGainedToday", s.affinityGainedToday);
    keep(j, "affinityGainResetAt", s.affinityGainResetAt);
    keep(j, "directCarrotsGivenToday", s.directCarrotsGivenToday);
    keep(j, "lastAffinityWiltingAt", s.lastAffinityWiltingAt);
    keep(j, "lastRunAt", s.lastRunAt);
    keep(j, "lastDreamWrittenAt", s.lastDreamWrittenAt);
    keep(j, "lastDreamRitualAt", s.lastDreamRitualAt);
    keep(j, "v3SchemaVersion", s.v3SchemaVersion);
    keep(j, "skinsUnlocked", s.skinsUnlocked);
    out = std::move(s);
}

void PetStats::noteSeenExtension(const QString& extension) {
    if (extension.isEmpty() || extension.size() > maxExtensionLength) return;
    if (seenExtensions.size() >= maxSeenExtensions && !seenExtensions.count(extension)) return;
    seenExtensions.insert(extension);
}
