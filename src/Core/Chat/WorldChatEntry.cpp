// How a typed message enters the world: the pet drops what it can drop at once, a message that
// arrives while it is busy is written into the chat memory at once and waits on the pet with any
// others, and the waiting messages are answered in order once the pet is free and quiet. None is
// dropped: after a minute the pet says it cannot answer yet.

#include <algorithm>

#include "Core/World/Services/ChatResponder.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/IntentRecognizer.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Storage/ChatUpdates.h"
#include "Storage/MemoryStore.h"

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
        // The line is the user's: on disk at once, whatever happens to the pet before it answers.
        const QDateTime storedAt = clock().wallNow();
        memory.addChat(ChatMessage{storedAt, true, text, std::nullopt}, PetMemory::chatLimit);
        MemoryStore::save(memory);
        ChatUpdates::shared().post();
        if (!pet.queuedUserMessage) {
            pet.queuedUserMessage = text;
            pet.queuedUserMessageBypassRegistry = bypassRegistry;
            pet.queuedUserMessageAt = clock().now();
            pet.queuedUserMessageStoredAt = storedAt;
        } else {
            pet.queuedUserMessagesAfter.push_back({text, bypassRegistry, clock().now(), storedAt});
        }
        services_.chat->traceAwaitAsync(QStringLiteral("in coda (pet occupato: ") + pet.state.debugName() +
                                        QStringLiteral(")"));
        pet.showBubble(QStringLiteral("aspetta un attimo… ti rispondo appena finisco"), 2.5, false);
        return;
    }
    services_.chat->answer(*this, text, bypassRegistry, isAntiRepetitionRetry, extraUserContext);
}

void World::drainQueuedChat() {
    if (!pet.queuedUserMessage || pet.queuedUserMessage->isEmpty()) return;
    if (!isResendState(pet.state) || pet.bubble) {
        // Still out of action after a minute: the user is told, once, that the answer will come.
        if (!pet.queuedChatDelayTold && clock().now() - pet.queuedUserMessageAt > queuedChatMaxAge) {
            pet.queuedChatDelayTold = true;
            pet.showBubble(QStringLiteral("non riesco a risponderti adesso 😵 ti rispondo appena mi riprendo"), 4, false);
            services_.eventLog->event(QStringLiteral("chat"), QStringLiteral("risposta in ritardo: pet occupato (") +
                                                                 pet.state.debugName() + QStringLiteral(")"));
        }
        return;
    }
    const QString text = *pet.queuedUserMessage;
    const bool bypass = pet.queuedUserMessageBypassRegistry;
    const QDateTime storedAt = pet.queuedUserMessageStoredAt;
    if (pet.queuedUserMessagesAfter.empty()) {
        pet.queuedUserMessage.reset();
        pet.queuedUserMessageBypassRegistry = false;
        pet.queuedUserMessageAt = 0;
        pet.queuedUserMessageStoredAt = QDateTime();
        pet.queuedChatDelayTold = false;
    } else {
        const Pet::QueuedUserLine next = pet.queuedUserMessagesAfter.front();
        pet.queuedUserMessagesAfter.erase(pet.queuedUserMessagesAfter.begin());
        pet.queuedUserMessage = next.text;
        pet.queuedUserMessageBypassRegistry = next.bypassRegistry;
        pet.queuedUserMessageAt = next.at;
        pet.queuedUserMessageStoredAt = next.storedAt;
    }
    askLLMChat(text, bypass, false, std::nullopt);
    // The answer normally writes the line again beside its reply: then the copy kept while it
    // waited goes. An answer that wrote nothing leaves the kept copy, so the line stays.
    const auto kept = std::find_if(memory.chat.begin(), memory.chat.end(), [&](const ChatMessage& m) {
        return m.isUser && m.text == text && m.date == storedAt;
    });
    if (kept == memory.chat.end()) return;
    const auto stillWaiting = [&](const ChatMessage& m) {
        if (pet.queuedUserMessage && m.date == pet.queuedUserMessageStoredAt) return true;
        return std::any_of(pet.queuedUserMessagesAfter.begin(), pet.queuedUserMessagesAfter.end(),
                           [&](const Pet::QueuedUserLine& q) { return m.date == q.storedAt; });
    };
    const bool writtenAgain = std::any_of(std::next(kept), memory.chat.end(), [&](const ChatMessage& m) {
        return m.isUser && m.text == text && !stillWaiting(m);
    });
    if (!writtenAgain) return;
    memory.chat.erase(kept);
    MemoryStore::save(memory);
    ChatUpdates::shared().post();
}
