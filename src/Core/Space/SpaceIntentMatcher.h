#pragma once

#include <functional>
#include <optional>

#include <QString>

// How the space self-test reaches the chat intent table: by default the shared registry's best
// match at the default threshold (the intent id or none); a test may install another matcher.
// With none installed the intent checks are skipped and say so.
namespace SpaceIntentMatcher {

using Matcher = std::function<std::optional<QString>(const QString& userMessage)>;

void install(Matcher matcher);
const Matcher& installed();

}  // namespace SpaceIntentMatcher
