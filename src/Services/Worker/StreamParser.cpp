#include "Services/Worker/StreamParser.h"

#include <nlohmann/json.hpp>

namespace {

using streamJson = nlohmann::json;

std::optional<QString> streamParserString(const streamJson& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

}  // namespace

std::optional<QString> StreamParser::note(const QString& line) {
    if (WorkerCLIs::outputsStreamJSON(cli)) return noteForJSON(line);
    if (line.trimmed().isEmpty()) return std::nullopt;
    lastAssistantText = lastAssistantText ? *lastAssistantText + QLatin1Char('\n') + line : line;
    return std::nullopt;
}

std::optional<QString> StreamParser::noteForJSON(const QString& line) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('{'))) return std::nullopt;
    const streamJson event = streamJson::parse(trimmed.toStdString(), nullptr, false);
    if (event.is_discarded() || !event.is_object() || event.empty()) return std::nullopt;
    const auto type = streamParserString(event, "type");
    if (!type) return std::nullopt;
    if (const auto sid = streamParserString(event, "session_id"); sid && !sid->isEmpty()) sessionId = sid;

    if (*type == u"result") {
        if (const auto result = streamParserString(event, "result"); result && !result->isEmpty()) finalText = result;
        return std::nullopt;
    }
    if (*type == u"assistant") {
        const auto message = event.find("message");
        if (message == event.end() || !message->is_object()) return std::nullopt;
        const auto content = message->find("content");
        if (content == message->end() || !content->is_array() || content->empty()) return std::nullopt;
        for (const auto& element : *content)
            if (!element.is_object()) return std::nullopt;
        std::optional<QString> pending;
        for (const auto& element : *content) {
            const auto kind = streamParserString(element, "type");
            if (!kind) continue;
            if (*kind == u"tool_use") {
                if (const auto name = streamParserString(element, "name")) pending = QStringLiteral("🔧 ") + *name;
            } else if (*kind == u"text") {
                if (const auto text = streamParserString(element, "text"); text && !text->isEmpty())
                    lastAssistantText = text;
            }
        }
        return pending;
    }
    if (*type == u"message") {
        const auto role = streamParserString(event, "role");
        const auto content = streamParserString(event, "content");
        if (!role || *role != u"assistant" || !content || content->isEmpty()) return std::nullopt;
        const auto delta = event.find("delta");
        if (delta != event.end() && delta->is_boolean() && delta->get<bool>())
            lastAssistantText = lastAssistantText.value_or(QString()) + *content;
        else
            lastAssistantText = content;
        return std::nullopt;
    }
    if (*type == u"tool_use") {
        if (const auto name = streamParserString(event, "tool_name")) return QStringLiteral("🔧 ") + *name;
        return std::nullopt;
    }
    return std::nullopt;
}
