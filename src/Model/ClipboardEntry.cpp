#include "Model/ClipboardEntry.h"

#include "Model/RecordJson.h"

void to_json(nlohmann::json& j, const ClipboardEntry& e) {
    j = {{"text", e.text}, {"copiedAt", RecordJson::date(e.copiedAt)}};
}

void from_json(const nlohmann::json& j, ClipboardEntry& e) {
    using RecordJson::require;
    RecordJson::requireObject(j);
    ClipboardEntry r;
    require(j, "text", r.text);
    require(j, "copiedAt", r.copiedAt);
    e = std::move(r);
}
