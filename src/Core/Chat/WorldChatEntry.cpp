// How a typed message enters the world: the pet drops what it can drop at once, a message that
// arrives while it is busy waits on the pet (one at most, the newest), and the waiting message is
// sent again once the pet is free and quiet, or forgotten after a minute.

#include "Core/World/Services/ChatResponder.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/IntentRecognizer.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"

namespace {

const QString whatDoingIntent = QStringLiteral("pet.what-doing");

}  // namespace

bool World::isFreeForChat(const PetState& s) {
    using K = PetState::Kind;
    return s.is(K::idle) || s.is(K::walk) || s.is(K::sleep) || s.is(K::relaxing);
}

bool World::isResendState(const PetState& s) {
    using K = PetState::Kind;
    return s.is(K::idle) || s.is(K::walk) || s.is(K::sleep);
}

void World::sendUserChat(const QString& text) {
    lastTypedChat = text;
    const bool mustLand = dropActionForUserChat(text);
    askLLMChat(text, false, false, std::nullopt);
    if (mustLand && pet.queuedUserMessage == text) {
        // The pet is in the air: say so instead of the usual "wait" line.
        pet.bubble.reset();
        pet.bubbleQueue.clear();
        pet.showBubble(QStringLiteral("un attimo che atterro…"), 1, false);
    }
}

bool World::dropActionForUserChat(const QString& text) {
    if (services_.intents->bestIntentId(text) == whatDoingIntent) return false;

    const bool chaseRunning = mouseChaseRunning();
    const bool laserRunning = pursuit.laserToyOn && laserChaseRunning();
    const bool hunting = chaseRunning || laserRunning;
    if (chaseRunning) endMouseChase(QStringLiteral("chat"));
    if (laserRunning) disengageLaser(QStringLiteral("chat"), true);

    using K = PetState::Kind;
    switch (pet.state.kind()) {
    case K::alert:
    case K::exercise:
    case K::running:
    case K::yoga:
    case K::drinking:
    case K::hiding:
        services_.eventLog->event(QStringLiteral("chat"), QStringLiteral("azione mollata per rispondere (") +
                                                             pet.state.debugName() + QStringLiteral(")"));
        cancelCurrentAction();
        return false;
    case K::swinging:
        services_.eventLog->event(QStringLiteral("chat"), QStringLiteral("rampino mollato per rispondere"));
        pet.bubble.reset();
        pet.bubbleQueue.clear();
        pet.swingClimbing = false;
        pet.swingClimbPhase = 0;
        pet.spiderTraversing = false;
        pet.swingAnchor = Point();
        pet.swingLength = 0;
        pet.swingAngularVel = 0;
        pet.vx = 0;
        pet.vy = -50;
        pet.surface.reset();
        pet.wall.reset();
        pet.orientation = Orientation::floor;
        pet.setState(PetState::fall, 0);  // also lets go of any perch and the hero landing
        return true;
    default:
        return hunting;
    }
}

void World::cancelCurrentAction() {
    using K = PetState::Kind;
    const auto k = pet.state.kind();
    if (k == K::askingFeed || k == K::askingSelfSnack || k == K::carried || k == K::eat || k == K::thinking) return;
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    cancelWindowPeek();
    pet.swingAnchor = Point();
    pet.swingLength = 0;
    pet.swingAngularVel = 0;
    pet.swingClimbing = false;
    pet.swingClimbPhase = 0;
    pet.spiderTraversing = false;
    pet.hidingFoundOpening = false;
    pet.hidingFoundT = 0;
    pet.juiceBubbles.clear();
    pet.orientation = Orientation::floor;
    pet.vx = 0;
    pet.vy = 0;
    pet.setState(PetState::walk, 0);  // also lets go of any perch and the hero landing
}

void World::askLLMChat(const QString& text, bool bypassRegistry, bool isAntiRepetitionRetry,
                       const std::optional<QString>& extraUserContext) {
    if (!isAntiRepetitionRetry) services_.chat->traceBegin(*this, text);
    if (!isAntiRepetitionRetry && !isFreeForChat(pet.state)) {
        using K = PetState::Kind;
        const bool asking = pet.state.is(K::askingFeed) || pet.state.is(K::askingSelfSnack);
        if (!asking && !bypassRegistry && services_.intents->bestIntentId(text) == whatDoingIntent) {
            services_.chat->tellCurrentActivity(*this, text);
            return;
        }
        pet.queuedUserMessage = text;
        pet.queuedUserMessageBypassRegistry = bypassRegistry;
        pet.queuedUserMessageAt = clock().now();
        services_.chat->traceAwaitAsync(QStringLiteral("in coda (pet occupato: ") + pet.state.debugName() +
                                        QStringLiteral(")"));
        pet.showBubble(QStringLiteral("aspetta un attimo… ti rispondo appena finisco"), 2.5, false);
        return;
    }
    services_.chat->answer(*this, text, bypassRegistry, isAntiRepetitionRetry, extraUserContext);
}

void World::drainQueuedChat() {
    if (!pet.queuedUserMessage || pet.queuedUserMessage->isEmpty()) return;
    if (!isResendState(pet.state) || pet.bubble) return;
    const QString text = *pet.queuedUserMessage;
    const bool bypass = pet.queuedUserMessageBypassRegistry;
    const bool stale = clock().now() - pet.queuedUserMessageAt > queuedChatMaxAge;
    pet.queuedUserMessage.reset();
    pet.queuedUserMessageBypassRegistry = false;
    pet.queuedUserMessageAt = 0;
    if (stale) return;  // nobody is waiting for that answer any more
    askLLMChat(text, bypass, false, std::nullopt);
}
