#include "Model/ChatMessage.h"

#include <QTextBoundaryFinder>
#include <QUuid>

#include "Model/RecordJson.h"

QString ChatMessage::newId() { return QUuid::createUuid().toString(QUuid::Id128); }

QString ChatMessage::leftWhole(const QString& text, qsizetype max) {
    if (text.size() <= max) return text;
    if (max <= 0) return {};
    // Only the text up to a little past the cut decides where a character ends there: a text of
    // megabytes is never scanned whole.
    const QString head = text.left(max + 64);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, head);
    graphemes.setPosition(max);
    qsizetype cut = graphemes.isAtBoundary() ? max : graphemes.toPreviousBoundary();
    // One "character" hundreds of units long (a letter under endless combining marks) is cut
    // between code points instead, so the text is kept.
    if (cut <= 0 || cut < max - 100) {
        cut = max;
        if (head.at(cut - 1).isHighSurrogate()) --cut;
    }
    return text.left(cut);
}

QString ChatMessage::boundedText(const QString& text, qsizetype max) {
    if (text.size() <= max) return text;
    const QString ellipsis = QStringLiteral("…");
    if (max <= ellipsis.size()) return ellipsis.left(std::max<qsizetype>(max, 0));
    return leftWhole(text, max - ellipsis.size()) + ellipsis;
}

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
