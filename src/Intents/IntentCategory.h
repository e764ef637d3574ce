#pragma once

#include <array>
#include <optional>

#include <QString>
#include <nlohmann/json_fwd.hpp>

// What kind of answer an intent gives. The raw value of a case is its name as text, which is also
// how it is stored in JSON.
enum class IntentCategory {
    system,
    terminal,
    quickAction,
    calendar,
    macInfo,
    macLive,
    clipboard,
    weather,
    chitchat,
    evolution,
    unknown,
};

namespace IntentCategories {
// Every case, in declaration order.
const std::array<IntentCategory, 11>& all();
QString rawValue(IntentCategory c);
std::optional<IntentCategory> fromRawValue(const QString& raw);
// The local-answer categories (terminal … weather) whose raised acceptance threshold is capped.
bool isLocalAnswer(IntentCategory c);
}  // namespace IntentCategories

void to_json(nlohmann::json& j, IntentCategory c);
void from_json(const nlohmann::json& j, IntentCategory& c);
