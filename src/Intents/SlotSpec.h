#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>

// One slot an intent fills on a match, and the key its value is stored under in IntentMatch::slotValues.
// In JSON a slot is an object with exactly one key, the kind ("integer", "city", "appName",
// "freeText"), whose value is {"name": <name>}.
struct SlotSpec {
    enum class Kind { integer, city, appName, freeText };
    Kind kind = Kind::freeText;
    QString name;

    static SlotSpec integer(QString name) { return {Kind::integer, std::move(name)}; }
    static SlotSpec city(QString name) { return {Kind::city, std::move(name)}; }
    static SlotSpec appName(QString name) { return {Kind::appName, std::move(name)}; }
    static SlotSpec freeText(QString name) { return {Kind::freeText, std::move(name)}; }

    bool operator==(const SlotSpec&) const = default;
};

void to_json(nlohmann::json& j, const SlotSpec& s);
// Throws nlohmann::json::exception; an object with more or fewer than one key fails with
// "Invalid number of keys found, expected one.".
void from_json(const nlohmann::json& j, SlotSpec& s);
