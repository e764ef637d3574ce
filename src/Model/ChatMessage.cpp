#include "Model/ChatMessage.h"

#include <QUuid>

#include "Model/RecordJson.h"

QString ChatMessage::newId() { return QUuid::createUuid().toString(QUuid::Id128); }

void to_json(nlohmann::json& j, const ChatMessage& m) {
    j = {{"date", RecordJson::date(m.date)}, {"isUser", m.isUser}, {"text", m.text}};
    RecordJson::putOptional(j, "source", m.source);
    RecordJson::putOptional(j, "id", m.id);
    RecordJson::putOptional(j, "replyTo", m.replyTo);
}

void from_json(const nlohmann::json& j, ChatMessage& m) {
    using RecordJson::require;
    RecordJson::requireObject(j);
    ChatMessage r;
    require(j, "date", r.date);
    require(j, "isUser", r.isUser);
    require(j, "text", r.text);
    require(j, "source", r.source);
    require(j, "id", r.id);
    require(j, "replyTo", r.replyTo);
    m = std::move(r);
}
