/*
 * Takes one chat message through a fixed chain of local stages and, when none of them answers,
 * hands it to the model stage. A stage that takes the message ends the chain by returning, so the
 * order of the checks decides who answers when several could. Stages with a ready reply give it to
 * popInterceptReply together with the user's text; others write the chat lines to world.memory
 * themselves, save and post the update. The no-model brain gets the pet's current facts just
 * before its turn. The model path copies its inputs into a ChatModelRequest and returns before the
 * reply exists, while the tracer notes the steps taken along the way.
 */
#include "Core/Chat/ChatRouter.h"

#include <QRegularExpression>

#include "Core/Pet/OwedAnswers.h"
#include "Core/RealWorld/WorldRealWorld.h"
#include "Services/Calendar/CalendarService.h"
#include "Services/RealWorld/AmbientWeatherService.h"
#include "Services/RealWorld/LocationContext.h"

#include "Brain/LLMBackend.h"
#include "Brain/Ollama/OllamaBackend.h"
#include "Storage/EnglishPersonalityStore.h"
#include "Brain/ZeroBrain/FallbackBrain.h"
#include "Brain/ZeroBrain/RiveBrain.h"
#include "Core/Chat/ChatModelStage.h"
#include "Core/Chat/ChatPromptWorldInput.h"
#include "Core/Chat/ChatTracer.h"
#include "Core/Chat/ClipboardHistoryChat.h"
#include "Core/Chat/DeveloperCommands.h"
#include "Core/Chat/WorkerChatStages.h"
#include "Core/Chat/WorldIntentContext.h"
#include "Storage/ChatUpdates.h"
#include "Core/World/Services/EventLog.h"
#include "Brain/Router/ModelRouter.h"
#include "Core/World/World.h"
#include "Intents/IntentRegistry.h"
#include "Intents/IntentSeeds.h"
#include "Intents/MachineInfoAnswers.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Log.h"
#include "Core/Settings/FeatureSwitches.h"
#include "Core/Settings/SettingsCommands.h"
#include "Storage/MemoryStore.h"
#include "Storage/TranscriptLogger.h"

TARBIK_DEFINE_LOG(lcChatRouter, "Chat")

namespace {

// Local replies of the router stay this long.
constexpr double kChatRouterReplySeconds = 6.0;

// Plain case-sensitive substring search: callers pass lowercased text, and the needles must stay
// lowercase ASCII because they are read as Latin-1. Stems match inside longer words, so "cerc"
// finds both "cerca" and "cercami".
bool chatRouterContainsAny(const QString& text, std::initializer_list<const char*> needles) {
    for (const char* n : needles)
        if (text.contains(QLatin1String(n))) return true;
    return false;
}

}  // namespace

// After this both members are non-null, which is why the rest of the class uses them without a
// check. The registry is held as a raw pointer and not owned, so one passed in must outlive the
// router.
ChatRouter::ChatRouter(std::shared_ptr<ChatTracer> tracer, IntentRegistry* registry)
    : tracer_(tracer ? std::move(tracer) : std::make_shared<NullChatTracer>()),
      registry_(registry ? registry : &IntentRegistry::shared()) {
    // A registry passed by the caller is used exactly as given; the built-in seeds concern the
    // shared one alone.
    if (!registry) IntentSeeds::registerOnFirstUse();
    // The no-model brain tells the trace which of its rules answered.
    std::weak_ptr<ChatTracer> weak = tracer_;
    // The hook is set through a static function and is not tied to this router's life. It holds
    // the tracer weakly, so a step reported after the tracer is gone is dropped instead of keeping
    // it alive.
    FallbackBrain::setTraceStep([weak](const QString& step) {
        if (auto t = weak.lock()) t->step(step);
    });
}

ChatRouter::~ChatRouter() = default;

// The patterns are compiled once, on the first call, and may match anywhere in the line. "per
// favore mangiati i tuoi log" matches the first one, while "mangia log" matches none because the
// article is required.
bool ChatRouter::wantsLogPurge(const QString& lower) {
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral(R"(mangia(ti)?\s+i\s+(tuoi\s+)?log)"), QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"(mangiati\s+i\s+log)"), QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"(sbrana(ti)?\s+i\s+log)"), QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"(pulisci(ti)?\s+i\s+log)"), QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"(fai\s+pulizia\s+(dei|del)\s+log)"), QRegularExpression::CaseInsensitiveOption),
    };
    for (const auto& re : patterns)
        if (re.isValid() && re.match(lower).hasMatch()) return true;
    return false;
}

// Matches stems of requests for invented or longer text: "raccont" covers "racconta" and
// "raccontami". A match keeps the no-model brain's simple chat from answering and is also passed
// on to the choice of the intent threshold.
bool ChatRouter::isCompound(const QString& lower) {
    return chatRouterContainsAny(lower, {"barzellet", "raccont", "scrivi un", "poesia", "haiku", "filastrocca",
                                         "favola", "spieg", "consigli", "suggerisci", "inventa", "fai un",
                                         "fammi un", "elenca", "elencami", "lista di"});
}

// One search word is enough for wantsSearch, but wantsFiles needs both an action and a file-like
// word, since stems such as "cre" or "apri" are common in ordinary talk. "salva la spesa in
// spesa.md" has "salv" and ".md" and counts; "apri la finestra" has no file word and does not.
ChatRouter::ToolWishes ChatRouter::toolWishes(const QString& text) {
    const QString lower = text.toLower();
    ToolWishes w;
    w.wantsSearch = chatRouterContainsAny(lower, {"cerc", "trov", "ricerc", "googl"}) ||
                    chatRouterContainsAny(lower, {"sul web", "su internet", "su google", "in rete", "online",
                                                  "search", "/search", "/cerca"});
    w.wantsFiles = chatRouterContainsAny(lower, {"salv", "scriv", "cre", "metti", "mettilo", "apri", "aprilo",
                                                 "leggi", "leggimi", "elenc", "lista"}) &&
                   chatRouterContainsAny(lower, {"file", "workspace", "cartella", ".md", ".txt", ".json", ".csv",
                                                 ".html", ".py", ".js", ".swift", ".log"});
    return w;
}

void ChatRouter::traceBegin(World& world, const QString& text) {
    QPointer<World> weak(&world);
    // The probe runs later, when the trace is written, so it holds the world weakly and gives back
    // an empty result if the world is gone by then.
    tracer_->begin(text, [weak](const QDateTime& start) {
        ChatTraceProbe probe;
        if (!weak) return probe;
        if (weak->pet.bubble) probe.bubbleText = weak->pet.bubble->text;
        for (const ChatMessage& m : weak->memory.chat) {
            // Pet lines older than the trace belong to earlier messages. With a start at 10:00:05,
            // a pet line of 10:00:03 is skipped and the first one dated 10:00:05 or later is
            // taken.
            if (!m.isUser && m.date >= start) {
                probe.petReplyInMemory = m.text;
                break;
            }
        }
        return probe;
    });
}

void ChatRouter::traceStep(const QString& step) { tracer_->step(step); }
void ChatRouter::traceAwaitAsync(const QString& step) { tracer_->awaitAsync(step); }
void ChatRouter::traceFinish(const std::optional<QString>& reply, const std::optional<QString>& path) {
    tracer_->finish(reply, path);
}

// Uses the same kind of context that the intent table gives its handlers, built here for a single
// call.
void ChatRouter::tellCurrentActivity(World& world, const QString& userMessage) {
    WorldIntentContext(world, userMessage).tellCurrentActivityFromIntent(userMessage);
}

// bypassRegistry skips the intent table alone, whereas isAntiRepetitionRetry skips all the local
// stages. The original text is what gets stored and passed on; the lowercased copy serves for
// matching.
void ChatRouter::answer(World& world, const QString& text, bool bypassRegistry, bool isAntiRepetitionRetry,
                        const std::optional<QString>& extraUserContext) {
    const QString lower = text.toLower();
    // A pending copilot reading goes with the next message, also when a local stage answers it.
    const std::optional<QString> extra = extraUserContext ? extraUserContext : world.consumeAmbientContext();


    // A retry has to produce another model reply, and a local stage would answer in its place.
    bool straightToModel = isAntiRepetitionRetry;
    if (!straightToModel) {
        // These stages come before the settings, so a line that one of them takes is not parsed as
        // a setting change.
        if (DeveloperCommands::tryFirstGroup(world, text, lower)) return;
        if (WorkerChatStages::tryRoute(world, text, *tracer_)) return;
        if (DeveloperCommands::trySecondGroup(world, text, lower)) return;
        if (const auto setting = SettingsCommands::parse(text)) {
            // A model that can call tools changes the setting itself and says so in its own words.
            if (world.services().router->resolvedChatBackend()->supportsTools()) {
                // No return here: the flag also makes `compound` true below, so the local stages
                // and the simple chat are all passed over and the line reaches the model
                // unchanged.
                straightToModel = true;
            } else {
                tracer_->step(QStringLiteral("impostazione ") + setting->cosa);
                // The change is applied first because the confirmation is worded from its result.
                const SettingsChangeResult result = SettingsCommands::apply(setting->cosa, setting->valore, world);
                world.popInterceptReply(settingsConfirmStronza(result), QStringLiteral("settings-cmd"), text,
                                        kChatRouterReplySeconds, true);
                return;
            }
        }
    }
    const auto chatBackend = world.services().router->chatBackend();
    // The cast succeeds when the no-model brain is the chat backend; the intent table then matches
    // without the threshold used beside a model.
    const bool zeroIsChatBackend = dynamic_cast<FallbackBrain*>(chatBackend.get()) != nullptr;
    const bool compound = straightToModel || isCompound(lower);

    if (!straightToModel && wantsLogPurge(lower)) {
        // This branch writes the user's line itself, and does so before the purge, so the request
        // is already in the saved history when the purge runs. Saving comes before the post, so
        // whoever reacts to the update finds the line on disk.
        world.memory.addChat(ChatMessage{world.clock().wallNow(), true, text, std::nullopt}, PetMemory::chatLimit);
        MemoryStore::save(world.memory);
        ChatUpdates::shared().post();
        world.services().eventLog->event(QStringLiteral("manual-log-purge"),
                                         QStringLiteral("user said: \"") + text + QLatin1Char('"'));
        tracer_->step(QStringLiteral("purge log"));
        world.performManualLogPurge();
        return;
    }
    if (!straightToModel) {
        if (const auto math = World::tryMathQuery(text, lower)) {
            tracer_->step(QStringLiteral("math"));
            world.popInterceptReply(*math, QStringLiteral("math"), text, kChatRouterReplySeconds, true);
            return;
        }
        // When this returns false the line goes on to the stages below, which is how a heat
        // question that names a city gets to the weather.
        if (!bypassRegistry && tryIntentTable(world, text, compound, zeroIsChatBackend)) return;
        // Only a line the user typed runs in the shell: never one a model, a tool or a file wrote.
        if (const auto command = World::parseTerminalCommand(text); command && text == world.lastTypedChat) {
            // A line that parses as a command but differs from the last typed one is not run; it
            // goes on through the stages below as ordinary chat.
            tracer_->step(QStringLiteral("terminal"));
            world.handleTerminalCommand(*command, text);
            return;
        }
        if (ClipboardHistoryChat::isClipboardHistoryIntent(lower)) {
            answerClipboardHistory(world, text);
            return;
        }
        // Has to stay ahead of the weather stage: a heat question without a city is meant for the
        // computer, and this call returns false when a city is named.
        if (answerMachineInfo(world, text, lower)) return;
        if (world.tryQuickAction(text, lower)) return;
        // No value means the line is not about the weather; an empty string means it is, but names
        // no city. Both a named city and an empty one are handled here.
        if (const auto city = WorldRealWorld::detectWeatherIntent(lower)) {
            const QDateTime at = world.clock().wallNow();
            world.memory.addChat(ChatMessage{at, true, text, std::nullopt}, PetMemory::chatLimit);
            MemoryStore::save(world.memory);
            ChatUpdates::shared().post();
            // The weather answer arrives after this function has returned, so the trace is told to
            // wait rather than being finished here.
            tracer_->awaitAsync(QStringLiteral("meteo città=") + *city);
            WorldRealWorld::handleWeatherIntercept(world, *city);
            return;
        }
    }
    // Runs even when the simple chat is skipped, because the no-model brain can also be the chat
    // backend that the model stage uses.
    refreshZeroBrain(world);
    if (!compound && trySimpleChat(world, text)) return;
    startModelStage(world, text, isAntiRepetitionRetry, extra);
}

bool ChatRouter::answerMachineInfo(World& world, const QString& text, const QString& lower) {
    // "che temperatura fa a Milano?" asks for the weather there, as "quanti gradi a Torino?" does.
    if (MachineInfoAnswers::asksAboutHeat(lower))
        if (const auto city = WorldRealWorld::detectWeatherIntent(lower); city && !city->isEmpty()) return false;
    // One context serves both detectors. The second one, for live readings, is asked when the
    // first finds nothing, so a line yields at most one reply.
    WorldIntentContext facts(world, text);
    if (const auto reply = MachineInfoAnswers::detectMacInfoAnswer(lower, facts)) {
        world.popInterceptReply(*reply, QStringLiteral("mac-info"), text, kChatRouterReplySeconds, true);
        return true;
    }
    if (const auto reply = MachineInfoAnswers::detectMacLiveInfoAnswer(lower, facts)) {
        world.popInterceptReply(*reply, QStringLiteral("mac-live"), text, kChatRouterReplySeconds, true);
        return true;
    }
    return false;
}

void ChatRouter::answerClipboardHistory(World& world, const QString& text) {
    // The user's line and the pet's answer share this one time.
    const QDateTime at = world.clock().wallNow();
    world.memory.addChat(ChatMessage{at, true, text, std::nullopt}, PetMemory::chatLimit);
    // The event log gets the number of entries, not the copied texts.
    world.services().eventLog->event(QStringLiteral("clipboard-picker"),
                                     QStringLiteral("user requested clipboard list (%1 entries)")
                                         .arg(world.clipboard.clipboardHistory.size()));
    tracer_->step(QStringLiteral("appunti (picker)"));
    // On success openClipboardPicker has already shown its own bubble, so only the chat line is
    // added here. Both lines are then saved together.
    if (ClipboardHistoryChat::openClipboardPicker(world)) {
        world.memory.addChat(ChatMessage{at, false, QStringLiteral("📋 ti apro gli appunti"), QStringLiteral("zero")},
                             PetMemory::chatLimit);
        MemoryStore::save(world.memory);
        ChatUpdates::shared().post();
        return;
    }
    // The shell has no picker yet: say so instead of claiming it opened.
    const QString notYet = QStringLiteral("la lista degli appunti non è ancora disponibile, arriverà presto 🌱");
    OwedAnswers::showNow(world.pet, notYet, 4.0);
    world.memory.addChat(ChatMessage{at, false, notYet, QStringLiteral("zero")}, PetMemory::chatLimit);
    MemoryStore::save(world.memory);
    ChatUpdates::shared().post();
    // The answer is complete at this point, so the trace is closed with it.
    tracer_->finish(notYet, QStringLiteral("clipboard-picker"));
}

bool ChatRouter::tryIntentTable(World& world, const QString& text, bool compound, bool zeroIsChatBackend) {
    // With the no-model brain no threshold is passed. With a model behind the chat, the threshold
    // depends on the text and on whether it is a compound request, because a line left unmatched
    // here can still be answered by the model.
    const std::optional<double> threshold =
        zeroIsChatBackend ? std::nullopt : IntentRegistry::llmThreshold(text, compound);
    const auto found = registry_->match(text, threshold);
    if (!found) return false;
    // "quanti gradi" is one way to ask how hot the computer runs, yet "quanti gradi fa a Bologna?"
    // asks for the weather there: a heat question that names a city is left to the weather stage.
    if (found->intent.id == QLatin1String("mac.thermal"))
        if (const auto city = WorldRealWorld::detectWeatherIntent(text.toLower()); city && !city->isEmpty())
            return false;
    // Two decimals for the log and the trace: 0.876 is written as 0.88. The match itself was
    // decided on the full score.
    const QString score = QString::asprintf("%.2f", found->match.score);
    world.services().eventLog->event(QStringLiteral("intent-match"),
                                     QStringLiteral("id=") + found->intent.id + QStringLiteral(" score=") + score);
    tracer_->step(QStringLiteral("intent ") + found->intent.id + QLatin1Char(' ') + score);
    // An entry without a handler still takes the message: it is logged and traced, and the caller
    // stops there. The context lives on the stack for this call, so a handler must not keep a
    // reference to it.
    if (found->intent.handler) {
        WorldIntentContext context(world, text);
        found->intent.handler(found->match, context);
    }
    return true;
}

// Each fact is read from the world into a local first, and the callback merely assigns it. The
// callbacks capture those locals by reference, so updateZero must run them before it returns.
void ChatRouter::refreshZeroBrain(World& world) {
    ModelRouter& router = *world.services().router;
    const QString name = world.personality.name;
    router.updateZero([&](ModelRouter::ZeroBrainView& z) { z.petName = name; });
    const QString mood = World::moodWord(world.currentMood());
    router.updateZero([&](ModelRouter::ZeroBrainView& z) { z.moodWord = mood; });
    const int carrots = world.pet.stats.carrots;
    router.updateZero([&](ModelRouter::ZeroBrainView& z) { z.carrotCount = carrots; });
    // Lists the log files anew for each message that gets this far, so the count follows purges
    // and new logs.
    const int logs = int(World::listLogsByDateAscending().size());
    router.updateZero([&](ModelRouter::ZeroBrainView& z) { z.logCount = logs; });
    const int affinity = FeatureSwitches::affinityScale0to10(world.pet.stats.affinity);
    router.updateZero([&](ModelRouter::ZeroBrainView& z) { z.affinityScale = affinity; });
}

bool ChatRouter::trySimpleChat(World& world, const QString& text) {
    // The brain is made from the router's current view, so refreshZeroBrain must have run before
    // this or the reply would use old facts.
    const auto zero = ModelRouter::zeroBrain(world.services().router->zero());
    const std::optional<QString> reply = zero->tryMatchSimpleChat(text);
    if (!reply) return false;
    // Read straight after the match, because it lives in the shared RiveBrain and tells of its
    // last match. When there is no trigger, the trace names the ELIZA rules instead.
    const std::optional<QString> trigger = RiveBrain::shared().lastMatchedTrigger();
    tracer_->step(trigger ? QStringLiteral("rive «") + *trigger + QStringLiteral("»") : QStringLiteral("regola ELIZA"));
    world.popInterceptReply(*reply, QStringLiteral("chat-intercept"), text, kChatRouterReplySeconds, true);
    return true;
}

// Shows the pet thinking, records the user's line, then fills the request and starts the stage.
// Whatever the stage needs from the world must be put in the request here, on the main thread.
void ChatRouter::startModelStage(World& world, const QString& text, bool isAntiRepetitionRetry,
                                 const std::optional<QString>& extraUserContext) {
    ModelRouter& router = *world.services().router;
    const auto chatBackend = router.chatBackend();
    const auto resolved = router.resolvedChatBackend();
    const bool isFallback = dynamic_cast<FallbackBrain*>(chatBackend.get()) != nullptr;

    // The pet thinks until the reply replaces this; a local model is given longer. A pet waiting
    // for the answer to its own yes/no question keeps waiting for it while it thinks.
    const double thinking = resolved->isLocal() ? 240.0 : 60.0;
    // The bubble and the thinking state get the same length, 240 seconds for a local model and 60
    // otherwise, so neither outlasts the other.
    OwedAnswers::showWaitingNow(world.pet, QStringLiteral("…"), thinking);
    if (!World::isAskingQuestion(world.pet.state)) world.pet.setState(PetState::thinking, thinking);

    TranscriptLogger& transcript = TranscriptLogger::shared();
    transcript.startSession(QStringLiteral("chat"), text);
    transcript.section(QStringLiteral("USER MESSAGE"));
    transcript.write(text, false);

    // On a retry the user's line is already in the chat and in the memory index; adding it again
    // would show and recall it twice.
    if (!isAntiRepetitionRetry) {
        const QDateTime at = world.clock().wallNow();
        world.memory.addChat(ChatMessage{at, true, text, std::nullopt}, PetMemory::chatLimit);
        MemoryStore::save(world.memory);
        // Indexed under the same time as the chat line, so the two records agree.
        world.indexMemoryEntry(text, QStringLiteral("user_chat"), at, QStringLiteral("user"));
        ChatUpdates::shared().post();
    }

    const ToolWishes wishes = toolWishes(text);
    qCDebug(lcChatRouter).noquote() << QStringLiteral("Chat: wantsSearch=%1, forceFirstTool=%2, tools=%3")
                                          .arg(wishes.wantsSearch ? "true" : "false",
                                               wishes.forceFirstTool() ? "true" : "false", QString());
    // Gives trace labels such as "llm zero", "llm locale" or "llm cloud +tool". The kind comes
    // from the chat backend, while the tool mark comes from the resolved one.
    const QString kind = isFallback ? QStringLiteral("zero")
                                    : (chatBackend->isLocal() ? QStringLiteral("locale") : QStringLiteral("cloud"));
    tracer_->awaitAsync(QStringLiteral("llm ") + kind + (resolved->supportsTools() ? QStringLiteral(" +tool") : QString()));

    ChatModelRequest request;
    request.isAntiRepetitionRetry = isAntiRepetitionRetry;
    request.ollamaAvailable = router.ollamaAvailable();
    request.text = text;
    // Reuse of an earlier answer needs the no-model brain and a setting that is off by default. A
    // retry is left out, since an old answer could bring back the repetition it is meant to avoid.
    request.zeroRetrieval =
        isFallback && world.defaults().boolValue(QStringLiteral("zero.retrievalEnabled"), false) && !isAntiRepetitionRetry;
    // This replaces the whole prompt, so it must come before the lines below that fill in place,
    // calendar, extra context and tools. Its `now` is also used for the place text, which keeps
    // both at the same instant.
    request.prompt = chatPromptInputFromWorld(world, text);
    {
        // Small local models read the one-line form.
        const QString place = LocationContext::currentPromptBlock(
            request.prompt.now, QTimeZone::systemTimeZone(),
            chatBackend->isLocal() ? LocationContext::Style::compact : LocationContext::Style::full, world.defaults(),
            AmbientWeatherService::shared());
        if (!place.isEmpty()) request.prompt.realWorldContext = place;
    }
    request.prompt.calendarSnapshot = CalendarService::shared().promptSnapshot();
    request.prompt.extraUserContext = extraUserContext;
    request.prompt.toolsAvailable = resolved->supportsTools();
    // The affinity signal is asked of a model, not of the no-model brain.
    request.prompt.affinitySignal = !isFallback;
    request.isLocal = chatBackend->isLocal();
    // For a backend of another type the cast gives null and the tier and local backend stay unset,
    // which tells the stage that the short system texts do not apply.
    if (auto* local = dynamic_cast<OllamaBackend*>(chatBackend.get())) {
        request.localTier = OllamaBackend::tier(local->model());
        request.localBackend = chatBackend;
        if (request.localTier == LocalModelTier::tiny) {
            request.englishPersonality = EnglishPersonalityStore::loadIfPresent();
            request.moodEnglish = World::moodWordEnglish(world.currentMood());
        }
    }
    request.supportsTools = resolved->supportsTools();
    request.isFallback = isFallback;
    request.forceFirstTool = wishes.forceFirstTool();
    request.localEmbeddingsEnabled = world.defaults().boolValue(QStringLiteral("f4.localEnabled"), false);
    // Becomes a QPointer, which turns null if the world is destroyed while the stage is running.
    request.world = &world;
    request.router = world.services().router;
    request.semantic = world.services().semantic;
    request.eventLog = world.services().eventLog;
    request.tracer = tracer_;
    // Without an open turn the request keeps an empty turnId and nothing is added to the replies
    // in flight.
    if (world.memory.openTurn) {
        request.turnId = world.memory.openTurn->id;
        // A line already being answered (the router's own second try) keeps what it was.
        auto& inFlight = world.chatEntry.repliesInFlight;
        const bool again = std::any_of(inFlight.begin(), inFlight.end(),
                                       [&](const auto& r) { return r.id == request.turnId; });
        // The flag records whether the line is the last one the user typed. A second try with the
        // same id adds no entry, so the turn is listed once and keeps its first flag.
        if (!again) inFlight.push_back({request.turnId, text == world.lastTypedChat});
        world.noteWaitingLines();
        // Saved before the stage starts, so the open turn is on disk while its reply is pending.
        MemoryStore::save(world.memory);
    }
    // Must stay last: the request is moved away here, and the bookkeeping above has to be in place
    // before a reply can come.
    ChatModelStage::start(std::move(request));
}
