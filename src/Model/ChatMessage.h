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

    bool operator==(const ChatMessage&) const = default;
};

void to_json(nlohmann::json& j, const ChatMessage& m);
// Strict: every key but `source` must be present with its type.
void from_json(const nlohmann::json& j, ChatMessage& m);
