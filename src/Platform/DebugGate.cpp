#include "Platform/DebugGate.h"

#include "Platform/Defaults.h"

namespace DebugGate {
bool unlocked(const Defaults& d) {
    return d.boolValue(QStringLiteral("debugUnlock")) || d.boolValue(QStringLiteral("v3.debug"));
}
bool unlocked() { return unlocked(Defaults::shared()); }
}  // namespace DebugGate
