#pragma once

#include <optional>

#include <QString>

// Recognises what a sentence asks; the world reads only the best intent's identifier
// (for example "pet.what-doing").
class IntentRecognizer {
public:
    virtual ~IntentRecognizer() = default;
    // The best intent at the registry's default threshold, or nothing.
    virtual std::optional<QString> bestIntentId(const QString& userMessage) = 0;
};

class NullIntentRecognizer final : public IntentRecognizer {
public:
    std::optional<QString> bestIntentId(const QString&) override { return std::nullopt; }
};
