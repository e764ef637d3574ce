#include "Intents/IntentCategory.h"

#include <nlohmann/json.hpp>

namespace IntentCategories {

const std::array<IntentCategory, 11>& all() {
    static const std::array<IntentCategory, 11> cases = {
        IntentCategory::system,  IntentCategory::terminal,  IntentCategory::quickAction,
        IntentCategory::calendar, IntentCategory::macInfo, IntentCategory::macLive,
        IntentCategory::clipboard, IntentCategory::weather, IntentCategory::chitchat,
        IntentCategory::evolution, IntentCategory::unknown,
    };
    return cases;
}

QString rawValue(IntentCategory c) {
    switch (c) {
    case IntentCategory::system: return QStringLiteral("system");
    case IntentCategory::terminal: return QStringLiteral("terminal");
    case IntentCategory::quickAction: return QStringLiteral("quickAction");
    case IntentCategory::calendar: return QStringLiteral("calendar");
    case IntentCategory::macInfo: return QStringLiteral("macInfo");
    case IntentCategory::macLive: return QStringLiteral("macLive");
    case IntentCategory::clipboard: return QStringLiteral("clipboard");
    case IntentCategory::weather: return QStringLiteral("weather");
    case IntentCategory::chitchat: return QStringLiteral("chitchat");
    case IntentCategory::evolution: return QStringLiteral("evolution");
    case IntentCategory::unknown: return QStringLiteral("unknown");
    }
    return QStringLiteral("unknown");
}

std::optional<IntentCategory> fromRawValue(const QString& raw) {
    for (IntentCategory c : all())
        if (rawValue(c) == raw) return c;
    return std::nullopt;
}

bool isLocalAnswer(IntentCategory c) {
    switch (c) {
    case IntentCategory::terminal:
    case IntentCategory::quickAction:
    case IntentCategory::calendar:
    case IntentCategory::macInfo:
    case IntentCategory::macLive:
    case IntentCategory::clipboard:
    case IntentCategory::weather: return true;
    default: return false;
    }
}

}  // namespace IntentCategories

void to_json(nlohmann::json& j, IntentCategory c) { j = IntentCategories::rawValue(c).toStdString(); }

void from_json(const nlohmann::json& j, IntentCategory& c) {
    auto parsed = IntentCategories::fromRawValue(QString::fromStdString(j.get<std::string>()));
    if (!parsed) throw nlohmann::json::type_error::create(302, "unknown intent category", &j);
    c = *parsed;
}
