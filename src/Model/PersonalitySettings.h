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

    // The longest texts kept, in UTF-16 units. A few paragraphs, by hand or grown by the model, are
    // a few thousand; the file is rewritten whole and read at every start.
    static constexpr qsizetype maxNameLength = 200;
    static constexpr qsizetype maxTextLength = 16000;
    static constexpr qsizetype maxInterests = 100;
    static constexpr qsizetype maxInterestLength = 200;
    // The same settings with every text within those bounds (cut between characters, ended with
    // "…"), and at most maxInterests interests.
    PersonalitySettings bounded() const;
    static QString boundedText(const QString& text);
    // A name is one line: every run of line breaks and other control characters (with the spaces
    // beside it) becomes one space, the ends are trimmed, then the name is cut to maxNameLength.
    static QString boundedName(const QString& text);
    static QStringList boundedInterests(const QStringList& interests);
};

void to_json(nlohmann::json& j, const PersonalitySettings& p);
// Strict: all eight keys must be present with their types, else the whole record fails. The name
// is read as boundedName() makes it.
void from_json(const nlohmann::json& j, PersonalitySettings& p);
