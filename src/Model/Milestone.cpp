/*
 * Stores a milestone as its date and text; a failed read throws before m is assigned.
 */
#include "Model/Milestone.h"

#include "Model/RecordJson.h"

void to_json(nlohmann::json& j, const Milestone& m) {
    j = {{"date", RecordJson::date(m.date)}, {"text", m.text}};
}

void from_json(const nlohmann::json& j, Milestone& m) {
    using RecordJson::require;
    RecordJson::requireObject(j);
    Milestone r;
    require(j, "date", r.date);
    require(j, "text", r.text);
    m = std::move(r);
}
