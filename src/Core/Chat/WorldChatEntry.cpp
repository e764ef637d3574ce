// How a typed message enters the world. Each typed line is one line of the chat from the moment it
// is typed, under an id that its answer carries, so the answer stands under it whatever order the
// answers come in. The pet drops what it can drop at once; a line that arrives while it is busy
// waits in the queue (already in the chat, shown as waiting) and the waiting lines are answered in
// the order typed as soon as the pet is free. None is dropped and none is written twice. The pet's
// own yes/no question holds nothing: a line typed while it waits for its buttons is answered, and
// the question comes back after the answer.

#include <algorithm>

#include "Core/Chat/DeveloperCommands.h"
#include "Core/Pet/OwedAnswers.h"
#include "Core/World/Services/ChatResponder.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/IntentRecognizer.h"
#include "Core/World/World.h"
#include "Platform/BackgroundWriter.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "Storage/ChatUpdates.h"
#include "Storage/MemoryStore.h"

TARBIK_DEFINE_LOG(lcChatEntry, "ChatEntry")

namespace {

const QString whatDoingIntent = QStringLiteral("pet.what-doing");
// Lines given back at start wait this long: the brain the user chose (a local server) is still
// being looked for, and the first of them would otherwise get the rule brain's answer.
constexpr double restoredLineGrace = 5.0;
const QString interruptedAnswerNote = QStringLiteral(
    "⚠️ a questo non ho finito di rispondere: mi sono fermato mentre ci lavoravo. Se ti serve ancora, chiedimelo di nuovo");

}  // namespace

bool World::isFreeForChat(const PetState& s) {
    using K = PetState::Kind;
    return s.is(K::idle) || s.is(K::walk) || s.is(K::sleep) || s.is(K::relaxing);
}

bool World::isAskingQuestion(const PetState& s) {
    using K = PetState::Kind;
    return s.is(K::askingFeed) || s.is(K::askingSelfSnack);
}

void World::sendUserChat(const QString& text) {
    lastTypedChat = text;
    const QString id = ChatMessage::newId();
    const QString typedIn = pet.state.debugName();
    // A developer command drives the pet as it is: it neither ends what the pet does nor waits.
    const bool developerLine = DeveloperCommands::isCommand(*this, text);
    const bool mustLand = !developerLine && dropActionForUserChat(text);
    {
        PetMemory::TurnScope turn(memory, id);
        if (!developerLine && !pet.queuedUserMessages.empty() &&
            services_.intents->bestIntentId(text) != whatDoingIntent) {
            // Lines are answered in the order typed: this one goes behind those still waiting.
            services_.chat->traceBegin(*this, text);
            parkUserLine(id, text, false);
        } else {
            askLLMChat(text, false, false, std::nullopt);
        }
    }
    qCInfo(lcChatEntry).noquote() << QStringLiteral("ChatEntry: line typed while ") + typedIn +
                                           (pet.isQueuedUserMessage(id) ? QStringLiteral(": waits its turn")
                                                                        : QStringLiteral(": answered now"));
    if (mustLand && pet.isQueuedUserMessage(id)) {
        // The pet is in the air: say so instead of the usual "wait" line.
        OwedAnswers::showWaitingNow(pet, QStringLiteral("un attimo che atterro…"), 1);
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
        OwedAnswers::dropOwnLines(pet);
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
    case K::thinking:
        // A thought of its own the pet can leave for the user: a slow model must not hold the
        // user's line while the pet muses. The thought, should it still come, is then shown only
        // when the pet is free and quiet. Thinking about a file or an answer is left alone.
        if (evolution.spontaneousToken != 0 && pet.pendingFiles.empty() && !chatReplyInFlight()) {
            evolution.spontaneousToken = 0;
            services_.eventLog->event(QStringLiteral("chat"), QStringLiteral("azione mollata per rispondere (") +
                                                                 pet.state.debugName() + QStringLiteral(")"));
            OwedAnswers::dropOwnLines(pet);
            pet.setState(PetState::walk, 0);
        }
        return hunting;
    default:
        return hunting;
    }
}

void World::cancelCurrentAction() {
    using K = PetState::Kind;
    const auto k = pet.state.kind();
    if (k == K::askingFeed || k == K::askingSelfSnack || k == K::carried || k == K::eat || k == K::thinking) return;
    // Answers still owed to the user (also those that waited behind a hiding pet's door) come
    // first, each for its whole time; only the pet's own lines go.
    OwedAnswers::dropOwnLines(pet);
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
    // A call outside any line being answered is a line of its own.
    std::optional<PetMemory::TurnScope> ownTurn;
    if (!memory.openTurn) ownTurn.emplace(memory, ChatMessage::newId());
    const QString id = memory.openTurn->id;

    if (!isAntiRepetitionRetry) services_.chat->traceBegin(*this, text);
    const bool asking = isAskingQuestion(pet.state);
    const bool waitsForPet = !isFreeForChat(pet.state) && !asking && !DeveloperCommands::isCommand(*this, text);
    if (!isAntiRepetitionRetry && waitsForPet) {
        if (!bypassRegistry && services_.intents->bestIntentId(text) == whatDoingIntent) {
            services_.chat->tellCurrentActivity(*this, text);
            return;
        }
        parkUserLine(id, text, bypassRegistry);
        return;
    }
    if (asking) holdQuestion();
    services_.chat->answer(*this, text, bypassRegistry, isAntiRepetitionRetry, extraUserContext);
    if (asking) bringBackHeldQuestion();
}

void World::parkUserLine(const QString& id, const QString& text, bool bypassRegistry) {
    if (memory.chatIndexOf(id) < 0)
        memory.addChat(ChatMessage{clock().wallNow(), true, text, std::nullopt, id}, PetMemory::chatLimit);
    if (!pet.isQueuedUserMessage(id)) {
        Pet::QueuedUserLine line{id, text, bypassRegistry, clock().now(), text == lastTypedChat};
        // A line sent back while it was being answered keeps its place at the head.
        if (chatEntry.drainingId == id) pet.queuedUserMessages.insert(pet.queuedUserMessages.begin(), line);
        else pet.queuedUserMessages.push_back(line);
    }
    // The line is the user's, and owed an answer: on disk at once, whatever happens to the pet (or
    // the program) before it answers.
    noteWaitingLines();
    MemoryStore::save(memory);
    ChatUpdates::shared().post();
    if (isFreeForChat(pet.state) || isAskingQuestion(pet.state)) {
        // Free, only behind earlier lines: it is answered in a moment, no need to ask for patience.
        services_.chat->traceAwaitAsync(QStringLiteral("in coda (dopo le righe in attesa)"));
        return;
    }
    services_.chat->traceAwaitAsync(QStringLiteral("in coda (pet occupato: ") + pet.state.debugName() +
                                    QStringLiteral(")"));
    OwedAnswers::showWaiting(pet, QStringLiteral("aspetta un attimo… ti rispondo appena finisco"), 2.5);
}

void World::holdQuestion() {
    const PetState::Kind kind = pet.state.kind();
    if (chatEntry.heldQuestion && chatEntry.heldQuestion->kind == kind) return;
    chatEntry.heldQuestion.reset();
    // The question is the bubble the pet put up when it asked.
    if (pet.bubble && !pet.bubble->isSpontaneous) chatEntry.heldQuestion = ChatEntryState::HeldQuestion{kind, pet.bubble->text};
}

void World::bringBackHeldQuestion() {
    const auto& held = chatEntry.heldQuestion;
    if (!held || !pet.state.is(held->kind)) return;
    const double left = pet.stateDuration - pet.stateTimer;
    if (left <= 0) return;
    if (pet.bubble && pet.bubble->text == held->text) return;
    std::erase_if(pet.bubbleQueue, [&](const SpeechBubble& b) { return b.text == held->text; });
    // Until the question's own time is up, as when it was first asked.
    pet.showBubble(held->text, left, false);
}

QString World::noteDeferredAnswer(const QString& category) {
    // Fresh for each answer: two answers of one kind on their way at once never take each other's line.
    const QString token = category + QLatin1Char(' ') + ChatMessage::newId();
    if (memory.openTurn) chatEntry.deferredAnswers.push_back({token, memory.openTurn->id});
    return token;
}

QString World::keepLineForLaterAnswer(const QString& category, const QString& userMessage) {
    std::optional<PetMemory::TurnScope> ownTurn;
    if (!memory.openTurn) ownTurn.emplace(memory, ChatMessage::newId());
    memory.addChat(ChatMessage{clock().wallNow(), true, userMessage, std::nullopt}, PetMemory::chatLimit);
    const QString token = noteDeferredAnswer(category);
    chatMemoryChanged();
    return token;
}

std::optional<QString> World::takeDeferredAnswer(const QString& token) {
    auto& list = chatEntry.deferredAnswers;
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& d) { return d.token == token; });
    if (it == list.end()) return std::nullopt;
    const QString id = it->turnId;
    list.erase(it);
    return id;
}

void World::drainQueuedChat() {
    if (chatEntry.heldQuestion && !pet.state.is(chatEntry.heldQuestion->kind)) chatEntry.heldQuestion.reset();
    if (pet.queuedUserMessages.empty()) return;
    const double now = clock().now();
    if (!isFreeForChat(pet.state) && !isAskingQuestion(pet.state)) {
        // Still out of action after a minute: the user is told, once, that the answer will come.
        if (!pet.queuedChatDelayTold && now - pet.queuedUserMessages.front().queuedUserMessageAt > queuedChatMaxAge) {
            pet.queuedChatDelayTold = true;
            OwedAnswers::showWaiting(pet, QStringLiteral("non riesco a risponderti adesso 😵 ti rispondo appena mi riprendo"), 4);
            services_.eventLog->event(QStringLiteral("chat"), QStringLiteral("risposta in ritardo: pet occupato (") +
                                                                 pet.state.debugName() + QStringLiteral(")"));
        }
        return;
    }
    if (pet.queuedUserMessages.front().queuedUserMessageAt > now) return;
    // The answer just shown stays readable a moment before the next one takes its place.
    if (pet.bubble && !pet.bubble->isSpontaneous && now - pet.bubble->startTime < queuedChatReadingSeconds) return;

    const Pet::QueuedUserLine line = pet.queuedUserMessages.front();
    pet.queuedUserMessages.erase(pet.queuedUserMessages.begin());
    if (pet.queuedUserMessages.empty()) pet.queuedChatDelayTold = false;
    {
        PetMemory::TurnScope turn(memory, line.id);
        chatEntry.drainingId = line.id;
        // Its turn has come: a line the user typed goes where it would have gone had the pet been
        // free when it was typed, also to the worker or the shell, whatever was typed after it.
        if (line.typed) lastTypedChat = line.text;
        askLLMChat(line.text, line.queuedUserMessageBypassRegistry, false, std::nullopt);
        chatEntry.drainingId.reset();
    }
    noteWaitingLines();
    MemoryStore::save(memory);
    // The line no longer waits: the chat windows show it plain.
    ChatUpdates::shared().post();
}

void World::noteWaitingLines() {
    std::vector<std::pair<int, PetMemory::WaitingLine>> owed;
    const auto add = [&](const QString& id, bool bypassRegistry, bool typed, bool interrupted) {
        const int at = memory.chatIndexOf(id);
        if (at < 0 || !memory.chat[size_t(at)].isUser) return;
        for (const auto& o : owed)
            if (o.second.id == id) return;
        owed.push_back({at, PetMemory::WaitingLine{id, bypassRegistry, typed, interrupted}});
    };
    // A job or a probe stopped midway is not run again unasked (it may be why the pet was stopped);
    // a model's answer is only asked again, unless a tool already acted for it.
    if (worker.workerBusy && worker.workerJobLineId) add(*worker.workerJobLineId, false, false, true);
    for (const auto& d : chatEntry.deferredAnswers) add(d.turnId, false, false, true);
    for (const auto& r : chatEntry.repliesInFlight) add(r.id, false, r.typed, r.toolsRan);
    for (const auto& q : pet.queuedUserMessages) add(q.id, q.queuedUserMessageBypassRegistry, q.typed, false);
    // The order typed: an answer on its way may belong to a line typed after one still waiting
    // (lines typed while the pet asks its own question go out side by side).
    std::stable_sort(owed.begin(), owed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    memory.waiting.clear();
    for (auto& o : owed) memory.waiting.push_back(std::move(o.second));
}

void World::noteToolRunFor(const QString& turnId) {
    auto& inFlight = chatEntry.repliesInFlight;
    const auto it = std::find_if(inFlight.begin(), inFlight.end(), [&](const auto& r) { return r.id == turnId; });
    if (it == inFlight.end() || it->toolsRan) return;
    it->toolsRan = true;
    noteWaitingLines();
    MemoryStore::save(memory);
    // On disk before the tool acts: a kill right after must not leave the line to be asked again.
    // Once per line, and a model's tool is rare: the short wait is the price of not acting twice.
    BackgroundWriter::waitFor(MemoryStore::url());
}

void World::restoreWaitingLines() {
    const double now = clock().now();
    int untold = 0;
    std::vector<Pet::QueuedUserLine> restored;
    for (const PetMemory::WaitingLine& w : memory.waiting) {
        const int at = memory.chatIndexOf(w.id);
        if (at < 0 || !memory.chat[size_t(at)].isUser || pet.isQueuedUserMessage(w.id)) continue;
        // An answer written just before the pet stopped needs no second one.
        const bool answered = std::any_of(memory.chat.begin(), memory.chat.end(),
                                          [&](const ChatMessage& m) { return !m.isUser && m.replyTo == w.id; });
        if (answered) continue;
        if (w.interrupted) {
            memory.addChat(ChatMessage{clock().wallNow(), false, interruptedAnswerNote, QStringLiteral("zero"),
                                       std::nullopt, w.id},
                           PetMemory::chatLimit);
            ++untold;
            continue;
        }
        restored.push_back(
            Pet::QueuedUserLine{w.id, memory.chat[size_t(at)].text, w.bypassRegistry, now + restoredLineGrace, w.typed});
    }
    pet.queuedUserMessages.insert(pet.queuedUserMessages.begin(), restored.begin(), restored.end());
    if (untold > 0) pet.showBubble(interruptedAnswerNote, 8, false);
    noteWaitingLines();
    if (untold > 0) MemoryStore::save(memory);
    if (!restored.empty())
        qCInfo(lcChatEntry).noquote() << QStringLiteral("ChatEntry: %1 lines left unanswered at the last quit wait their turn")
                                             .arg(restored.size());
}
