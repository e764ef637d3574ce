/*
 * Converts a Trash entry to and from a JSON object with the same three keys; at() throws when one
 * is missing.
 */
#include "Storage/StomachEntry.h"

#include "Model/JsonAdapters.h"

void to_json(nlohmann::json& j, const StomachEntry& e) {
    j = nlohmann::json{{"filename", e.filename}, {"ext", e.ext}, {"observedAt", e.observedAt}};
}

void from_json(const nlohmann::json& j, StomachEntry& e) {
    e.filename = j.at("filename").get<QString>();
    e.ext = j.at("ext").get<QString>();
    e.observedAt = j.at("observedAt").get<QDateTime>();
}
