#include "Core/Space/SpaceIntentMatcher.h"

namespace SpaceIntentMatcher {
namespace {
Matcher& slot() {
    static Matcher m;
    return m;
}
}  // namespace

void install(Matcher matcher) { slot() = std::move(matcher); }
const Matcher& installed() { return slot(); }

}  // namespace SpaceIntentMatcher
