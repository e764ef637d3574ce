/*
 * Turns the optional English personality texts into JSON and back, and bounds them with the same
 * limits PersonalitySettings uses.
 */
#include "Model/EnglishPersonalitySettings.h"

#include "Model/PersonalitySettings.h"
#include "Model/RecordJson.h"

void to_json(nlohmann::json& j, const EnglishPersonalitySettings& p) {
    using RecordJson::putOptional;
    j = nlohmann::json::object();
    putOptional(j, "personality", p.personality);
    putOptional(j, "style", p.style);
    putOptional(j, "interests", p.interests);
}

void from_json(const nlohmann::json& j, EnglishPersonalitySettings& p) {
    using RecordJson::keep;
    RecordJson::requireObject(j);
    // Read into a fresh record so that a throw halfway leaves p as it was.
    EnglishPersonalitySettings r;
    keep(j, "personality", r.personality);
    keep(j, "style", r.style);
    keep(j, "interests", r.interests);
    p = std::move(r);
}

EnglishPersonalitySettings EnglishPersonalitySettings::bounded() const {
    EnglishPersonalitySettings b = *this;
    // Only a field that holds a value is cut; an absent one stays absent, so to_json still leaves
    // its key out.
    if (b.personality) b.personality = PersonalitySettings::boundedText(*b.personality);
    if (b.style) b.style = PersonalitySettings::boundedText(*b.style);
    if (b.interests) b.interests = PersonalitySettings::boundedInterests(*b.interests);
    return b;
}
