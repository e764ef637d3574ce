#pragma once

#include <optional>

#include <QString>

// The shape of a user message; it picks the answer style of a chat prompt.
enum class MessageKind { translation, math, factualClosed, conversational };

QString messageKindRawValue(MessageKind kind);
// None for an unknown raw value.
std::optional<MessageKind> messageKindFromRawValue(const QString& raw);

namespace MessageClassifier {

// Translation, then calculation, then closed factual question; anything else is conversational.
MessageKind classify(const QString& message);

}  // namespace MessageClassifier
