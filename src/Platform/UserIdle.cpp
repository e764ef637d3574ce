#include "Platform/UserIdle.h"

namespace UserIdle {
namespace {
Provider& userIdleSlot() {
    static Provider p;
    return p;
}
}  // namespace

void setProvider(Provider provider) { userIdleSlot() = std::move(provider); }

std::optional<double> seconds() {
    const Provider& p = userIdleSlot();
    if (!p) return std::nullopt;
    return p();
}
}  // namespace UserIdle
