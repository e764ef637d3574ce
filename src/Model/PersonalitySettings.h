#pragma once

#include <utility>

#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>

// Who the pet is, as the user may edit it: stored in personality.json, every key always written.
struct PersonalitySettings {
    QString name = QStringLiteral("Tarbik");
    QString personality = defaultPersonality();
    QString style = defaultStyle();
    QStringList interests = defaultInterests();
    double talkativeness = 0.7;
    bool spontaneousEnabled = true;
    double spontaneousMinIntervalSec = 90;
    double spontaneousMaxIntervalSec = 240;

    bool operator==(const PersonalitySettings&) const = default;

    static QString defaultPersonality();
    static QString defaultStyle();
    static QStringList defaultInterests();

    // The range the wait before the next spontaneous thought is drawn from: a maximum below the
    // minimum, or less than 30 s above it, counts as the minimum plus 30 s.
    std::pair<double, double> spontaneousWaitRange() const;
};

void to_json(nlohmann::json& j, const PersonalitySettings& p);
// Strict: all eight keys must be present with their types, else the whole record fails.
void from_json(const nlohmann::json& j, PersonalitySettings& p);
