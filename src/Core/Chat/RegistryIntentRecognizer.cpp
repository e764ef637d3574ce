#include "Core/Chat/RegistryIntentRecognizer.h"

#include "Intents/IntentRegistry.h"

RegistryIntentRecognizer::RegistryIntentRecognizer(IntentRegistry* registry)
    : registry_(registry ? registry : &IntentRegistry::shared()) {}

std::optional<QString> RegistryIntentRecognizer::bestIntentId(const QString& userMessage) {
    const auto found = registry_->match(userMessage, std::nullopt);
    if (!found) return std::nullopt;
    return found->intent.id;
}
