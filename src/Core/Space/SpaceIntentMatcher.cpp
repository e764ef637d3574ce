#include "Core/Space/SpaceIntentMatcher.h"

#include "Intents/IntentRegistry.h"

namespace SpaceIntentMatcher {
namespace {
Matcher& slot() {
    // By default the space self-test asks the same table the chat does.
    static Matcher m = [](const QString& userMessage) -> std::optional<QString> {
        const auto found = IntentRegistry::shared().match(userMessage);
        if (!found) return std::nullopt;
        return found->intent.id;
    };
    return m;
}
}  // namespace

void install(Matcher matcher) { slot() = std::move(matcher); }
const Matcher& installed() { return slot(); }

}  // namespace SpaceIntentMatcher
