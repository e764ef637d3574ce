#include "Core/Chat/WrappedReport.h"

#include "Core/World/Services/EventLog.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"

namespace WrappedReport {

std::function<bool()>& opener() {
    static std::function<bool()> f;
    return f;
}

bool open() {
    const auto& f = opener();
    return f && f();
}

void openFromChat(World& world, const QString& userMessage) {
    const bool opened = open();
    const QString reply = opened ? QStringLiteral("🎁 ti apro il mio Wrapped…")
                                 : QStringLiteral("🎁 il mio Wrapped non è ancora disponibile, arriverà presto 🌱");
    const QDateTime at = world.clock().wallNow();
    world.memory.addChat(ChatMessage{at, true, userMessage, std::nullopt}, PetMemory::chatLimit);
    world.memory.addChat(ChatMessage{at, false, reply, QStringLiteral("zero")}, PetMemory::chatLimit);
    world.chatMemoryChanged();
    world.pet.showBubble(reply, 2.5, false);
    world.services().eventLog->event(QStringLiteral("wrapped"),
                                     opened ? QStringLiteral("opened by chat") : QStringLiteral("asked by chat, not available yet"));
}

}  // namespace WrappedReport
