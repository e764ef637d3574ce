#pragma once

#include "Core/World/Services/IntentRecognizer.h"

class IntentRegistry;

// The world's intent service over the intent table.
class RegistryIntentRecognizer final : public IntentRecognizer {
public:
    // Without a registry the process-wide one is used.
    explicit RegistryIntentRecognizer(IntentRegistry* registry = nullptr);
    std::optional<QString> bestIntentId(const QString& userMessage) override;

private:
    IntentRegistry* registry_;
};
