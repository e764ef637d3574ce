/*
 * Plain data passed from the code that gathers the report to the code that draws it. Optional
 * fields tell "not available" apart from an empty or zero value.
 */
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

// The figures of the life-story report, gathered in one step and read by the page and its
// pictures. Built for one rendering and never stored.
struct WrappedSnapshot {
    struct DayCount {
        QString day;  // "MM-dd"
        qint64 count = 0;
    };

    QString petName;
    QDateTime bornAt;
    qint64 ageDays = 0;
    qint64 xp = 0;
    QString stageName;
    qint64 stageIndex = 0;
    qint64 filesEaten = 0;
    qint64 carrots = 0;
    qint64 evolutionCount = 0;
    qint64 evolutionNoOpCount = 0;
    qint64 tarbikMDUpdates = 0;
    qint64 personalityJSONSyncs = 0;
    std::optional<QDateTime> lastEvolutionAt;
    std::optional<QDateTime> lastPersonalitySyncAt;
    // Counts both sides of the chat, unlike topRecentChats, which holds user messages alone.
    qint64 chatTotal = 0;
    qint64 foodTotal = 0;
    qint64 milestonesTotal = 0;
    QStringList learnedAboutUser;
    QStringList dreams;
    QStringList avoidRules;
    QStringList interests;
    QString currentPersonality;
    QString currentStyle;
    // Empty when the diary has no such line; the oldest counterparts below are unset instead,
    // which is what the changed flags test.
    QString chiSono;
    QString comeParlo;
    qint64 backupCount = 0;
    QStringList topRecentChats;
    std::optional<QString> oldestChiSono;
    std::optional<QString> oldestComeParlo;
    std::optional<QDateTime> oldestBackupAt;
    // In date order, with no entry for days without food, so neighbouring items may be several
    // days apart.
    std::vector<DayCount> foodPerDay;
    QStringList milestoneLines;
    QStringList topRecentLearned;
    bool chiSonoChanged = false;
    bool comeParloChanged = false;
    std::optional<QString> heroPNGBase64;
    std::optional<QString> skinPNGBase64;
    std::optional<QString> skinName;
    QString dominantRealmName;
    double affinity = 0;
    qint64 affinityTier = 0;
    // When above affinityTier, relationshipPhrase carries an extra remark.
    qint64 affinityTierPeak = 0;
    QString relationshipPhrase;
    QStringList relationshipNotes;
};
