#include "Model/ChatMessage.h"

#include "Model/RecordJson.h"

void to_json(nlohmann::json& j, const ChatMessage& m) {
    j = {{"date", RecordJson::date(m.date)}, {"isUser", m.isUser}, {"text", m.text}};
    RecordJson::putOptional(j, "source", m.source);
}

void from_json(const nlohmann::json& j, ChatMessage& m) {
    using RecordJson::require;
    RecordJson::requireObject(j);
    ChatMessage r;
    require(j, "date", r.date);
    require(j, "isUser", r.isUser);
    require(j, "text", r.text);
    require(j, "source", r.source);
    m = std::move(r);
}
