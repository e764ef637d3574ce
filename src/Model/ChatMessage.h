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
};

void to_json(nlohmann::json& j, const ChatMessage& m);
// Strict: every key but `source`, `id` and `replyTo` must be present with its type.
void from_json(const nlohmann::json& j, ChatMessage& m);
