#pragma once

#include <optional>

#include <QDateTime>
#include <QString>
#include <nlohmann/json_fwd.hpp>

// One chat line, the user's or the pet's.
struct ChatMessage {
    QDateTime date;
    bool isUser = false;
    QString text;
    // What produced a pet's line ("zero", "ambient", "transcribe", …); absent when not recorded.
    std::optional<QString> source;
    // The line's own name, given when it is first written; lines kept from before names existed
    // have none.
    std::optional<QString> id;
    // For a pet's answer: the id of the user's line it answers, so it stands under that line even
    // when it arrives after later lines.
    std::optional<QString> replyTo;

    bool operator==(const ChatMessage&) const = default;

    static QString newId();

    // The longest text a chat line keeps, in UTF-16 units. Real answers run a few thousand
    // characters; a title or a note from outside can be megabytes, and every line is laid out,
    // saved and read back whole.
    static constexpr qsizetype kMaxTextLength = 16000;
    // The text whole when it fits in `max` units, else cut at a character boundary (an emoji or an
    // accented letter is never split) and ended with "…", `max` units in all.
    static QString boundedText(const QString& text, qsizetype max = kMaxTextLength);
    // The longest start of `text` at most `max` units long that ends between two characters.
    static QString leftWhole(const QString& text, qsizetype max);
};

void to_json(nlohmann::json& j, const ChatMessage& m);
// Strict: every key but `source`, `id` and `replyTo` must be present with its type.
void from_json(const nlohmann::json& j, ChatMessage& m);
