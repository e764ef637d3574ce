#include "Intents/SlotSpec.h"

#include <nlohmann/json.hpp>

namespace {
const char* kindName(SlotSpec::Kind k) {
    switch (k) {
    case SlotSpec::Kind::integer: return "integer";
    case SlotSpec::Kind::city: return "city";
    case SlotSpec::Kind::appName: return "appName";
    case SlotSpec::Kind::freeText: return "freeText";
    }
    return "freeText";
}
}  // namespace

void to_json(nlohmann::json& j, const SlotSpec& s) {
    j = nlohmann::json::object();
    j[kindName(s.kind)] = {{"name", s.name.toStdString()}};
}

void from_json(const nlohmann::json& j, SlotSpec& s) {
    if (!j.is_object())
        throw nlohmann::json::type_error::create(302, "expected an object for a slot", &j);
    if (j.size() != 1)
        throw nlohmann::json::other_error::create(501, "Invalid number of keys found, expected one.", &j);
    const auto first = j.begin();
    const std::string key = first.key();
    const nlohmann::json& value = first.value();
    static const SlotSpec::Kind kinds[] = {SlotSpec::Kind::integer, SlotSpec::Kind::city,
                                           SlotSpec::Kind::appName, SlotSpec::Kind::freeText};
    for (SlotSpec::Kind k : kinds) {
        if (key == kindName(k)) {
            s.kind = k;
            s.name = QString::fromStdString(value.at("name").get<std::string>());
            return;
        }
    }
    throw nlohmann::json::other_error::create(501, "unknown slot kind " + key, &j);
}
