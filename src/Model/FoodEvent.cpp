/*
 * Writes a food event as an object of four keys and reads it back through a local record, assigned
 * only once every key has decoded.
 */
#include "Model/FoodEvent.h"

#include "Model/RecordJson.h"

void to_json(nlohmann::json& j, const FoodEvent& e) {
    j = {{"date", RecordJson::date(e.date)}, {"filename", e.filename}, {"description", e.description}, {"accepted", e.accepted}};
}

void from_json(const nlohmann::json& j, FoodEvent& e) {
    using RecordJson::require;
    RecordJson::requireObject(j);
    FoodEvent r;
    require(j, "date", r.date);
    require(j, "filename", r.filename);
    require(j, "description", r.description);
    require(j, "accepted", r.accepted);
    e = std::move(r);
}
