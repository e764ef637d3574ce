/*
 * Turns a job's output lines into the answer, the conversation id and short tool notes. Plain-text
 * lines pile up into one answer, while JSON events may replace it, extend it or set the final
 * text. Both ways end in the same append step, which enforces the length limit. Lines that do not
 * parse or lack the expected fields are skipped without an error, and lines must come in output
 * order because later ones build on or overwrite earlier ones.
 */
#include "Services/Worker/StreamParser.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace {

using streamJson = nlohmann::json;

// The type is checked first because get<std::string>() throws on a number, an object or null.
std::optional<QString> streamParserString(const streamJson& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

}  // namespace

// An unset answer means a new one: the separator is dropped and the cut flag is worked out afresh,
// so callers start over just by resetting the text.
void StreamParser::appendToAnswer(QStringView separator, const QString& piece) {
    if (!lastAssistantText) {
        lastAssistantText = piece.left(kMaxAnswerChars);
        answerCut_ = piece.size() > kMaxAnswerChars;
        if (answerCut_) *lastAssistantText += QChar(u'…');
        return;
    }
    // Appended in place: copying the whole answer for every line made long outputs quadratic.
    if (answerCut_) return;
    QString& answer = *lastAssistantText;
    const qsizetype room = kMaxAnswerChars - answer.size();
    if (separator.size() + piece.size() <= room) {
        answer += separator;
        answer += piece;
        return;
    }
    // With 6 characters of room, a line feed and a 10-character piece leave the line feed and 5
    // characters, then "…". The floor at 0 matters because left() returns the whole text for a
    // negative count.
    answer += (separator.toString() + piece).left(std::max<qsizetype>(room, 0));
    answer += QChar(u'…');
    answerCut_ = true;
}

std::optional<QString> StreamParser::note(const QString& line) {
    if (WorkerCLIs::outputsStreamJSON(cli)) return noteForJSON(line);
    // Blank lines are dropped, but a kept line goes in untrimmed, so its indentation survives.
    if (line.trimmed().isEmpty()) return std::nullopt;
    appendToAnswer(u"\n", line);
    return std::nullopt;
}

std::optional<QString> StreamParser::noteForJSON(const QString& line) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('{'))) return std::nullopt;
    // With exceptions off, broken JSON comes back as a discarded value, caught on the next line.
    const streamJson event = streamJson::parse(trimmed.toStdString(), nullptr, false);
    if (event.is_discarded() || !event.is_object() || event.empty()) return std::nullopt;
    const auto type = streamParserString(event, "type");
    if (!type) return std::nullopt;
    // Read before the event type is looked at, so any typed event can update the id; an empty one
    // never erases it.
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
        // Checked before the loop so that a malformed list leaves the answer untouched.
        for (const auto& element : *content)
            if (!element.is_object()) return std::nullopt;
        std::optional<QString> pending;
        for (const auto& element : *content) {
            const auto kind = streamParserString(element, "type");
            if (!kind) continue;
            if (*kind == u"tool_use") {
                // Only the last named tool of the event is reported: Read followed by Write gives
                // "🔧 Write".
                if (const auto name = streamParserString(element, "name")) pending = QStringLiteral("🔧 ") + *name;
            } else if (*kind == u"text") {
                if (const auto text = streamParserString(element, "text"); text && !text->isEmpty()) {
                    // Each text block starts the answer again, so of two blocks in one event the
                    // second remains.
                    lastAssistantText.reset();
                    appendToAnswer(u"", *text);
                }
            }
        }
        return pending;
    }
    if (*type == u"message") {
        const auto role = streamParserString(event, "role");
        const auto content = streamParserString(event, "content");
        if (!role || *role != u"assistant" || !content || content->isEmpty()) return std::nullopt;
        const auto delta = event.find("delta");
        // Only a true "delta" extends the text: "Hel" then "lo" gives "Hello". Otherwise the
        // content replaces what was there.
        if (!(delta != event.end() && delta->is_boolean() && delta->get<bool>())) lastAssistantText.reset();
        appendToAnswer(u"", *content);
        return std::nullopt;
    }
    if (*type == u"tool_use") {
        if (const auto name = streamParserString(event, "tool_name")) return QStringLiteral("🔧 ") + *name;
        return std::nullopt;
    }
    return std::nullopt;
}
