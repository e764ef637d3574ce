#pragma once

#include <optional>

#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>

// English renderings of the personality texts for prompts written in English; every field optional.
struct EnglishPersonalitySettings {
    std::optional<QString> personality;
    std::optional<QString> style;
    std::optional<QStringList> interests;

    bool operator==(const EnglishPersonalitySettings&) const = default;

    // Within the bounds of the Italian texts (PersonalitySettings::bounded).
    EnglishPersonalitySettings bounded() const;
};

// Absent fields are left out.
void to_json(nlohmann::json& j, const EnglishPersonalitySettings& p);
// Tolerant of missing keys and nulls; a wrong type still fails the record.
void from_json(const nlohmann::json& j, EnglishPersonalitySettings& p);
