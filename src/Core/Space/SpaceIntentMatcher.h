#pragma once

#include <functional>
#include <optional>

#include <QString>

// How the space self-test reaches the chat intent table without depending on it: the intent
// subsystem installs its matcher (best match at the default threshold, the intent id or none).
// Without one installed the intent checks are skipped and say so.
namespace SpaceIntentMatcher {

using Matcher = std::function<std::optional<QString>(const QString& userMessage)>;

void install(Matcher matcher);
const Matcher& installed();

}  // namespace SpaceIntentMatcher
