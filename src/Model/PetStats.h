#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>

// The pet's persistent statistics, stored in state.json with the field names as keys. Reading is
// tolerant (a missing key or a null keeps the fresh value) but never lenient about types: a value
// of the wrong type fails the whole record, and the store moves the file aside.
struct PetStats {
    static constexpr int dnaDimensions = 17;
    static constexpr int angelFilesEaten = 500;

    double hunger = 30;
    double happiness = 70;
    double energy = 100;
    double age = 0;
    int xp = 0;
    int filesEaten = 0;
    int carrots = 0;
    QDateTime bornAt;
    int logsEaten = 0;
    int evolutionCount = 0;
    int evolutionNoOpCount = 0;
    int tarbikMDUpdates = 0;
    int personalityJSONSyncs = 0;
    std::optional<QDateTime> lastEvolutionAt;
    std::optional<QDateTime> lastPersonalitySyncAt;
    std::vector<double> dna = defaultDNA();
    int currentEra = 1;
    std::optional<QString> ascensionPath;
    std::optional<QString> legacyTrait;
    int phoenixGenerations = 0;
    qint64 dailyByteIntake = 0;
    QDateTime lastIntakeResetAt;
    std::set<QString> seenExtensions;
    // The set only feeds a count that saturates at a few dozen: a thousand extensions of at most 64
    // units keep the statistics file small however many oddly named files the pet eats.
    static constexpr size_t maxSeenExtensions = 1000;
    static constexpr qsizetype maxExtensionLength = 64;
    // Adds an extension within those bounds; a longer one, or a new one past the thousandth, is
    // not kept.
    void noteSeenExtension(const QString& extension);
    std::set<int> announcedFormRegni;
    int accessorySlots = 2;
    QStringList equippedAccessories;
    std::map<QString, int> evoStones;
    std::optional<QDateTime> lastCarrotEatenAt;
    std::optional<QDateTime> lastCarrotWiltingAt;
    double affinity = 0;
    std::optional<QDateTime> lastMeaningfulInteractionAt;
    int affinityTierPeak = 0;
    double affinityGainedToday = 0;
    QDateTime affinityGainResetAt;
    int directCarrotsGivenToday = 0;
    std::optional<QDateTime> lastAffinityWiltingAt;
    std::optional<QDateTime> lastRunAt;
    std::optional<QDateTime> lastDreamWrittenAt;
    std::optional<QDateTime> lastDreamRitualAt;
    int v3SchemaVersion = 1;
    bool skinsUnlocked = false;

    // A fresh record born now (the wall clock, to the whole second).
    PetStats();
    // A fresh record whose three "now" dates are `now`.
    explicit PetStats(const QDateTime& now);

    bool operator==(const PetStats&) const = default;

    static std::vector<double> defaultDNA();

    // Growth stage 0..6: 500 eaten files make stage 6, otherwise the experience decides.
    int stage() const;
    // The stage's Italian name ("cucciolo" … "angelo").
    QString stageName() const;
    // The body radius, in points, of the stage.
    double stageRadius() const;

    static int stageForXP(int xp);
    static QString stageName(int stage);
    static double stageRadius(int stage);

    // Pads `dna` with zeros, or cuts it, to exactly 17 weights.
    void ensureDNADimensions();
};

void to_json(nlohmann::json& j, const PetStats& s);
// Starts from a fresh record (dates: now) and overlays every present, non-null key.
void from_json(const nlohmann::json& j, PetStats& s);
