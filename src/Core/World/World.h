#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "Brain/SpontaneousKind.h"
#include "Core/Cameo/CameoCore.h"
#include "Core/Evolution/EvolutionConfig.h"
#include "Core/Food/DroppedFileIntent.h"
#include "Geometry/Rect.h"
#include "Model/PersonalitySettings.h"
#include "Model/PetMemory.h"
#include "Core/Pet/Pet.h"
#include "Model/NowPlayingStatus.h"
#include "Core/Pursuit/LaserTargets.h"
#include "Core/World/State/AmbientState.h"
#include "Core/World/State/CalendarAlertState.h"
#include "Core/World/State/CameoClockState.h"
#include "Core/World/State/CarrotChaseState.h"
#include "Core/World/State/ChatEntryState.h"
#include "Core/World/State/ClipboardState.h"
#include "Core/World/State/DeepWorkState.h"
#include "Core/World/State/DiaryReflectionState.h"
#include "Core/World/State/EvolutionState.h"
#include "Core/World/State/GameModeState.h"
#include "Core/World/State/GeometryState.h"
#include "Core/World/State/HardwareReactionsState.h"
#include "Core/World/State/IdlenessState.h"
#include "Core/World/State/KaomojiState.h"
#include "Core/World/State/LogSnackState.h"
#include "Core/World/State/MetabolismState.h"
#include "Core/World/State/MotionState.h"
#include "Core/World/State/MovesState.h"
#include "Core/World/State/PlayfulState.h"
#include "Core/World/State/PursuitState.h"
#include "Core/World/State/QuickActionsState.h"
#include "Core/World/State/RealWorldState.h"
#include "Core/World/State/SlowTimersState.h"
#include "Core/World/State/SpontaneousState.h"
#include "Core/World/State/ToySpontaneousState.h"
#include "Core/World/State/WindowJumpState.h"
#include "Core/World/State/WorkerState.h"
#include "Core/World/WorldServices.h"
#include "Services/Trackers/ActiveWindowInfo.h"

class DesktopIconTracker;
class DockTracker;
class LLMBackend;
class WindowTracker;

struct CalendarAlertDigest;
struct CalendarIntent;
struct DiceRequest;
struct PasswordRequest;
struct RandomKind;
struct VolumeIntent;
struct WeekInterval;

// The one simulation object: it owns the pet, the desktop geometry the pet moves on, the pet's
// identity loaded from disk and the state of every behaviour. Each behaviour keeps its fields in a
// state struct below and defines its member functions in its own folder; this file declares them
// all so the per-frame step can call each in its fixed place. Main thread only.
class World : public QObject {
    Q_OBJECT
    // First, so that every member built after it can use the services.
    WorldServices services_;

public:
    // The pet's moods; moodWord gives the Italian word the no-model brain speaks of.
    enum class Mood { affamato, stanco, inquieto, giocoso, curioso, felicissimo, triste, sereno };
    static QString moodWord(Mood mood);
    // The English mood word the tiny local models get.
    static QString moodWordEnglish(Mood mood);

    // Builds the world for a play area (the visible frame of the main screen) from the saved
    // records. Never fails: a missing or broken file gives its default.
    explicit World(const Rect& gameBounds, WorldServices services = {}, QObject* parent = nullptr);
    ~World() override;

    const WorldServices& services() const { return services_; }
    const Clock& clock() const { return *services_.clock; }
    Random& random() const { return *services_.random; }
    Defaults& defaults() const { return *services_.defaults; }

    // ---- the world as a whole -------------------------------------------------------------
    // Re-reads the desktop (windows, icons, Dock) and rebuilds the surfaces. The shell calls it
    // right after construction and on every 10th frame.
    void refreshWindows(const Rect& screenFrame);
    // Saves the statistics now (at quit, after a reset).
    void flushStatsNow();
    // The shell's periodic save: saves only when something changed since the last save.
    // Returns whether it saved.
    bool saveStatsIfDirty();
    // Time the pet was not drawn: its needs and the slow timers move on, nothing else does.
    void creditBackgroundTime(double dt);
    // Draws the wait until the next spontaneous thought from the personality's range.
    void scheduleNextSpontaneous();
    // The pet's body radius for all motion geometry: 33 pt with a sprite skin, else its stage's.
    double petBodyRadius() const;

    // ---- the frame ------------------------------------------------------------------------
    void step(double dt);
    void updateLookTarget();
    void updateStats(double dt);

    // ---- chat entry -----------------------------------------------------------------------
    // A message typed by the user: one line of the chat from now on, answered once.
    void sendUserChat(const QString& text);
    // Leaves a pastime the pet can drop at once and stops a chase; true when the pet was left in
    // the air and the answer must wait for it to land.
    bool dropActionForUserChat(const QString& text);
    // Ends a soft action and puts the pet back to walking; refused while the pet is asking, being
    // carried, eating or thinking.
    void cancelCurrentAction();
    // The chat router's front door: a message arriving while the pet is busy waits in the queue
    // (answering at once only "what are you doing"), else it goes to the chat responder. A call
    // made while a line is being answered belongs to that line.
    void askLLMChat(const QString& text, bool bypassRegistry = false, bool isAntiRepetitionRetry = false,
                    const std::optional<QString>& extraUserContext = std::nullopt);
    // Once per frame, last: answers the oldest waiting line as soon as the pet is free.
    void drainQueuedChat();
    // Free: the pet answers now. Busy: lines wait in the queue.
    static bool isFreeForChat(const PetState& s);
    // The pet's own yes/no question is on: typed lines are answered without taking it away.
    static bool isAskingQuestion(const PetState& s);
    static constexpr double queuedChatMaxAge = 60.0;
    // A shown answer stays readable this long before the next waiting line replaces it.
    static constexpr double queuedChatReadingSeconds = 1.5;
    // A model is writing the answer to one of the user's lines.
    bool chatReplyInFlight() const { return !chatEntry.repliesInFlight.empty(); }
    // Notes in the memory (saved by the caller) the user's lines still owed an answer: those
    // waiting in the queue and those whose answer a model is writing, in the order of the chat.
    void noteWaitingLines();
    // A model is about to have a tool act for line `turnId`: from now on the line is not asked again
    // at the next start, and the memory says so on disk before the tool acts.
    void noteToolRunFor(const QString& turnId);
    // At start: the lines the memory says were owed an answer when the pet last stopped wait in
    // the queue again, in the order typed, unless an answer stands under them already.
    void restoreWaitingLines();
    // After an answer while the pet's question waits: the question comes back behind the answer.
    void bringBackHeldQuestion();
    // A local answer that finishes later answers the line open now. The returned token (one per
    // answer, made from `category`) goes with the work that was started for that line, and the
    // finishing side hands it back to write its answer under that line, in whatever order the
    // answers come.
    QString noteDeferredAnswer(const QString& category);
    std::optional<QString> takeDeferredAnswer(const QString& token);
    // Keeps the user's line at once, in its place among the lines typed, for an answer that comes
    // later: the returned token is what that answer takes back.
    QString keepLineForLaterAnswer(const QString& category, const QString& userMessage);

    // ---- quick-action parsers: pure readings of a chat message, nothing when it is no such request
    // All take the lower-cased message (the launch request also the message as typed).
    static std::optional<VolumeIntent> tryVolumeIntent(const QString& lower);
    static std::optional<PasswordRequest> tryPasswordRequest(const QString& lower);
    static std::optional<RandomKind> tryRandomKind(const QString& lower);
    static std::optional<DiceRequest> parseDiceRequest(const QString& text);
    // The application name as the user wrote it; nothing when the request is about a file.
    static std::optional<QString> tryAppLaunchRequest(const QString& userMessage, const QString& lower);

    // ---- quick actions (Core/QuickActions) ------------------------------------------------
    // The rule-based quick actions in their fixed order; true when one of them took the message.
    bool tryQuickAction(const QString& userMessage, const QString& lower);
    // "173*24 = 4152", a division by zero or an overflow in words, or nothing when it is no sum.
    static std::optional<QString> tryMathQuery(const QString& userMessage, const QString& lower);
    static std::optional<QString> parseQuickNote(const QString& message);
    // Appends the note to the quick-notes file; the reply says whether it was stored.
    QString saveQuickNote(const QString& note);
    static QString quickNotesPath();
    std::optional<QString> tryCityTimeQuery(const QString& lower) const;
    static std::optional<QString> tryCityTimeQueryAt(const QString& lower, const QDateTime& now);
    void handleVolumeControl(const VolumeIntent& intent, const QString& userMessage);
    void handleCaffeinateToggle(bool on, const QString& userMessage);
    void handlePasswordGen(int length, bool symbols, const QString& userMessage);
    void handleAppLaunch(const QString& appName, const QString& userMessage);
    void handleRandomAnimated(const RandomKind& kind, const QString& userMessage);
    void handleIPInfo(const QString& userMessage);
    void handlePingInternet(const QString& userMessage);
    void handleTopProcesses(const QString& userMessage);
    void handleNowPlaying(const QString& userMessage);
    void handleTrashSize(const QString& userMessage);
    void handleNotificationsCount(const QString& userMessage);
    void handleDownloadsCountFromIntent(const QString& userMessage);
    QString countDownloadsTodayPhrase() const;
    struct TrashStats {
        qint64 bytes = 0;
        int count = 0;
    };
    static std::optional<TrashStats> computeTrashStats();
    static QString trashSizeText(qint64 bytes);
    // The chat terminal (off unless "Terminal.enabled").
    bool terminalEnabled() const;
    static std::optional<QString> parseTerminalCommand(const QString& text);
    void handleTerminalCommand(const QString& cmd, const QString& userMessage);
    void handleCdCommand(const QString& target);
    void finishTerminalRun(const QString& command, int status, const QString& output, const QString& token);
    // The user's typed line being answered: the last one typed, or a waiting one whose turn has
    // come. Only such a line may reach the terminal or hand work to the worker.
    QString lastTypedChat;

    // What the pet knows of itself.
    QString currentActivityPhrase();
    void tellCurrentActivityFromIntent(const QString& userMessage);
    void tellPersonalityFromIntent(const QString& userMessage);
    void tellDiaryFromIntent(const QString& userMessage);
    // The diary's "# Chi sono" paragraph, and its last lesson and episode.
    std::optional<QString> firstChiSonoParagraph() const;
    std::optional<QString> diarySummaryParagraph() const;
    // A ready cloud model answers questions about the pet in its own words; false leaves it local.
    bool handOverSelfKnowledgeToModel(const QString& userMessage);
    // The reset hint and the avoid list, answered without changing anything.
    QString avoidListReply() const;
    static QString resetRequestReply();
    // A local answer that comes later: the user's line now, the waiting bubble, the trace told.
    // Returns the token the answer hands back.
    QString beginDeferredLocalAnswer(const QString& userMessage, const QString& waiting, double waitingSeconds,
                                     const QString& traceStep);
    // ... and the answer itself, on the main thread, under the line of `token`.
    void finishDeferredLocalAnswer(const QString& bubble, const QString& spoken, double seconds, const QString& tag,
                                   const QString& logLine, const QString& token);

    // ---- calendar questions
    // `now` fixes the current year for dates typed without one.
    static std::optional<CalendarIntent> detectCalendarIntent(const QString& text);
    static std::optional<CalendarIntent> detectCalendarIntent(const QString& text, const QDateTime& now);
    // The Monday-to-Sunday week after the one that holds `now`.
    static WeekInterval nextWeekInterval(const QDateTime& now);

    // ---- chat replies (Core/Chat) ---------------------------------------------------------
    // Delivers an answer made without a model: the bubble for `duration` s, the voice when asked
    // and on, both turns in the chat memory and the semantic memory, the event log under the
    // category, the chat windows told, the chat trace closed with the category as its path.
    void popInterceptReply(const QString& reply, const QString& logCategory, const QString& userMessage,
                           double duration, bool speak);
    // The same for the intent handlers: the bubble stays 6 s.
    void popInterceptReplyPublic(const QString& reply, const QString& category, const QString& user, bool speak);
    // Long command output cut to `max` characters (user-perceived) with a note of the cut.
    static QString truncateForBubble(const QString& text, int max);
    // Hands a line of conversation to the semantic memory; returns at once. Texts under 12
    // characters and entries no embedding can be made for are skipped.
    void indexMemoryEntry(const QString& text, const QString& kind, const QDateTime& ts,
                          const std::optional<QString>& source);
    // Ends a model's answer to a chat message, on the main thread: clean-up, one retry when the
    // pet would repeat itself, bubble, voice, memories, trace, the pet's state and affinity.
    // `turnId` names the user's line the reply answers; `afterTools` says the model had tools run
    // for it, and such a reply is never asked for again.
    void deliverChatReply(const std::optional<QString>& reply, bool isAntiRepetitionRetry, const QString& text,
                          bool isFallback, bool isLocal, const QString& turnId = QString(), bool afterTools = false);
    struct AffinitySplit {
        QString clean;
        QStringList tags;
    };
    // The reply without its "[AFF: …]" marker, and the marker's tags.
    static AffinitySplit splitAffinityTag(const QString& reply);
    // A reply without a leading "(CPU 12%, RAM 40%)" clause.
    static QString stripHardwareStatPrefix(const QString& reply);
    // A reply without emphasis and code marks; their words stay.
    static QString stripMarkdown(const QString& reply);
    // Word-set similarity of two texts, 0 to 1.
    static double jaccardSimilarity(const QString& a, const QString& b);
    // The pet's last two chat lines, oldest first.
    QStringList lastTwoPetReplies() const;
    // Every log file the pet could eat (".log" directly inside the three log folders, hidden ones
    // skipped), oldest first.
    static QStringList listLogsByDateAscending();
    // Saves the memory and tells the chat windows.
    void chatMemoryChanged();

    // The pet is in its after-meal drowsiness.
    bool inAbbiocco() const;

    // Chat-related behaviours of other families; pending ones do nothing.
    std::optional<QString> consumeAmbientContext();
    void evolvePersonality(const QString& triggeredBy);

    // ---- growth: DNA, affinity, mood, food coma (Core/Evolution) ---------------------------
    // Feeds the classic realms (0…9) a gain leans to and fades the ones it barely feeds.
    void applyDNAGain(const std::vector<double>& gain);
    // A finished worker job: DNA from what it produced and from its words, the fuoco boost, a
    // milestone, a semantic memory entry and a log line.
    void recordWorkGrowth(const QString& task, const QStringList& producedFiles);
    // An eaten file: its score into the DNA, its extension remembered, a bonus for a coherent meal.
    void handleFileEatenForDNA(const QString& filename, const std::optional<QString>& llmDescription,
                               const std::optional<QString>& contentSnippet);
    // One line about the pet for the ambient copilot's prompt.
    QString ambientPersona() const;
    // The realm whose look the pet shows: the forced realm of the settings, else the strongest DNA
    // weight (the lowest index on ties).
    int dominantRealm() const;
    void dnaDecayTick();
    void metaRegnoTick();
    void maybeAnnounceNewForm();
    void wiltingTick();
    void maybeBubbleMusic();
    // The music poll: every 5 s, one time in two, the players are asked off the main thread and the
    // track that plays becomes the pet's current track.
    void tickMusic(double dt);
    void refreshMusic();
    void applyMusicTrack(const std::optional<NowPlayingTrack>& track);
    // Where the players are asked (a blocking call, run off the main thread); the session bus's
    // MPRIS players by default.
    std::function<std::vector<NowPlayingStatus>()> musicSource;

    void applyAffinityGain(double amount, const QString& reason);
    void applyAffinityDecay(double amount, const QString& reason);
    void applyAffinitySignal(const QStringList& tags);
    void resetAffinityDailyIfNeeded();
    void announceAffinityTierMilestone(int tier);
    void affinityWiltingTick();
    QString computeMoodWord() { return moodWord(currentMood()); }

    // Counts one meal's bytes into the day's intake; a meal over the limit brings the food coma.
    void addDailyIntake(qint64 bytes);
    void enterAbbiocco();
    void checkAbbioccoExpiry();
    void resetDailyIntakeIfNewDay();

    // The evolution's share of the slow clock: era checks, the food coma and the day's intake
    // every 30 s, DNA decay, realm drift and wilting at their paces (scaled by the aging speed).
    void tickEvolutionClocks(double dt);

    // ---- eras and ascension ----------------------------------------------------------------
    double virtualAgeInDays() const;
    void setEvolutionPreset(EvolutionConfig::Preset preset);
    void rejuvenate();
    void startSageAscensionAnimation();
    void startPhoenixAscensionAnimation();
    void spawnSageMote();
    void spawnPhoenixSpark(double t);
    void chooseAscensionSage();
    void chooseAscensionPhoenix();
    void writeSageAscensionToDiary();

    // ---- the diary and the structured personality -------------------------------------------
    static bool needsFirstPersonalitySync(int syncs, const QString& diaryMD, const PersonalitySettings& personality);
    // Starts one sync unless one is already running; returns at once.
    void syncPersonalityFromDiary();
    void applyPersonalitySyncReply(const std::optional<QString>& reply, const PersonalitySettings& asked,
                                   quint64 lifeGeneration);
    static std::optional<PersonalitySettings> parsePersonalitySync(const QString& text,
                                                                   const PersonalitySettings& current);
    static std::optional<QString> syncLineValue(const QString& line, const QString& key);
    static QString normalizedDiary(const QString& text);
    static QString stripRelationshipSection(const QString& text);
    static QString personalitySyncPrompt(const QString& diary, const PersonalitySettings& current);

    void rewriteDiaryStyleFromPersonality(bool countAsUpdate);
    void echoRewriteStyleToChat(const QString& line);
    void renameInDiary(const QString& oldName, const QString& newName);
    void updatePersonality(const PersonalitySettings& settings);
    static QString diarySectionBody(const QString& diary, const QString& sectionTitle);
    // Saves the diary and makes it the world's.
    void storeDiary(const QString& text);

    // ---- spontaneous thoughts and dreams ---------------------------------------------------
    void forceSpontaneous();
    void fireSpontaneous(SpontaneousKind kind);
    void deliverSpontaneous(const std::optional<QString>& reply, SpontaneousKind kind, quint64 token);
    std::optional<SpontaneousKind> maybeAffinitySpontaneous();
    std::optional<QString> spontaneousCannedFallback(SpontaneousKind kind);
    QString pickKaomoji();
    bool isOnTinyLocal();
    void generateDream();
    // Called by the sleep stepper every frame: starts a dream after 5 s of sleep once the gap since
    // the last one has passed and none is being written.
    void maybeStartDream();
    void deliverDream(const QString& text, bool fromLLM);

    // ---- letting the pet go -----------------------------------------------------------------
    static void ensureDefaultsSnapshotFiles();
    void resetToDefaults();

    // ---- the coding-agent worker (Core/Worker) ----------------------------------------------
    // The one entry point of a worker job: refused with a bubble while another runs; returns at
    // once, the job's outcome arrives later as bubbles, a spoken line, chat memory and growth.
    // `restricted` asks the engine for its file-only mode: every job a model started by itself
    // runs so; only a job the user asked for may run unrestricted.
    void launchWorker(WorkerCLI cli, const QString& model, const QString& prompt,
                      const std::optional<QString>& folderName, const QStringList& inputFiles,
                      const std::optional<QString>& userEcho, const std::optional<QString>& resumeSessionId,
                      const std::optional<QUrl>& resumeJobDir, bool restricted,
                      const QString& removeAfterJob = QString());
    bool workerEnabled() const;
    WorkerCLI workerDefaultCLI() const;
    // Empty: the engine's automatic model.
    QString workerModel(WorkerCLI cli) const;
    QString workerPersonalityPreamble() const;
    // The open session while it is at most 600 s old; an older one is dropped.
    std::optional<WorkerSession> workerSessionLive();
    bool hasRecentWorkerDeliverable() const;
    struct WorkerCommand {
        std::optional<WorkerCLI> cli;  // none: the user's default engine
        QString task;
    };
    static std::optional<WorkerCommand> parseWorkerCommand(const QString& text);
    static bool looksLikeWorkExit(const QString& text);
    static bool looksLikeWorkerFollowup(const QString& text);
    static bool looksLikeWorkerQuestion(const QString& text);
    // The model's hand-off tool: starts a restricted job and answers at once with a status map.
    QMap<QString, QString> delegateToWorker(const QString& task, const std::optional<QString>& cartella);

    // ---- the pet and the world's own records ----------------------------------------------
    Pet pet;
    GeometryState geometry;
    PersonalitySettings personality;
    PetMemory memory;
    QString tarbikMD;
    EvolutionConfig evolutionConfig;
    EvolutionConfig::Preset evolutionPreset = EvolutionConfig::Preset::standard;
    qint64 pid = 0;
    // Set whenever the statistics change; cleared by a save.
    bool statsDirty = false;
    // Seconds of hunger above 85 since the last hunger notification.
    double hungerHighStreak = 0;

    // ---- desktop trackers, built with the world and kept for its life ----------------------
    std::unique_ptr<WindowTracker> tracker;
    std::unique_ptr<DesktopIconTracker> iconTracker;
    std::unique_ptr<DockTracker> dockTracker;

    // ---- each behaviour's fields ----------------------------------------------------------
    SlowTimersState slow;
    ChatEntryState chatEntry;
    MotionState motion;
    PursuitState pursuit;
    QuickActionsState quick;
    CameoClockState cameoClock;
    CarrotChaseState carrotChase;
    MetabolismState metabolism;
    HardwareReactionsState hardware;
    LogSnackState logSnack;
    WindowJumpState windowJump;
    IdlenessState idleness;
    ClipboardState clipboard;
    DeepWorkState deepWork;
    CalendarAlertState calendar;
    RealWorldState realWorld;
    ToySpontaneousState toys;
    KaomojiState kaomoji;
    SpontaneousState spontaneous;
    EvolutionState evolution;
    DiaryReflectionState diary;
    WorkerState worker;
    AmbientState ambient;
    PlayfulState playful;
    GameModeState game;
    MovesState moves;
    CameoState cameo;

    // ---- behaviours the step and the construction call in their fixed places ---------------
    // Each is defined by its behaviour; one whose behaviour is not built yet does nothing.

    // Evolution, mood and spontaneous life.
    Mood currentMood();
    void tickSpontaneous(double dt);
    void ensureDefaultsSnapshot();
    // Tells, in a bubble each, about the files set aside or found unreadable since the last call;
    // each is told once. The application calls it once, a few seconds after start.
    void tellAboutFileNotices();
    void handleBootGreetingsAndRituals();
    void scheduleFirstPersonalitySyncIfNeeded();
    void checkEraTransition(bool announce);
    void maybeMigrateVectorMemory();
    void refreshStomach(bool force);

    // Desktop geometry and surfaces.
    // The saved zone of the play area within the frame (the whole frame without one).
    Rect savedZoneRect(const Rect& frame) const;
    // Reads the window list, the desktop icons and the Dock into the geometry.
    void refreshDesktop(const Rect& screenFrame);
    void rebuildSurfaces();
    void revalidatePetAnchor();
    void detectMovementAndAlert();
    // The saved zone is a part of the screen (not all cells) and the play area differs from it.
    bool zoneIsRestricted() const;
    double groundY(double x) const;
    // Free height above a foot at x; +infinity when no window hangs over it.
    double headroom(double x, double footY) const;
    double nearestFloorBelow(double x, double y) const;
    std::optional<Wall> wallAtFloorEdge(const Surface& surf, double dir) const;
    void clampToGameBounds();
    // Pet space: the walls a rectangle gives inside the zone, the way back into the zone, and the
    // side edges that keep a pet in the air within its area.
    std::vector<Wall> zoneClipWalls(const Rect& rect) const;
    std::optional<double> zoneReturnDirection() const;
    void bounceOffSideWalls();

    // The pet's space: zone, pin and the chat intents about them (Core/Space/WorldPetSpace.cpp).
    struct ZoneChange {
        enum class Kind { applied, unchanged, tooSmall };
        Kind kind = Kind::unchanged;
        QString description;        // applied, unchanged
        int width = 0, height = 0;  // tooSmall: the refused rectangle, whole points
    };
    bool isPinned() const;
    void pinHere(const QString& source, bool bubble);
    void unpin(const QString& source, bool bubble);
    ZoneChange applyZone(const std::set<int>& cells, bool notifyUI);
    void pinFromIntent(const QString& userMessage);
    void unpinFromIntent(const QString& userMessage);
    void setZoneFromIntent(const QString& userMessage);

    // The window peek (Core/Space/WorldWindowPeek.cpp) and the hiding door it stands at.
    bool windowPeekEnabled() const;
    bool triggerWindowPeek(bool force);
    ActiveWindowInfo fallbackActiveWindowInfo() const;
    bool prepareHideDoor(bool force);

    // Carrying: the interaction area picks the pet up on the first drag and lets it go on release.
    void beginCarry();
    // Only while carried: the pet falls from where it was let go.
    void endCarry();
    // The active skin hangs from the pointer: the world moves the carried pet, not the mouse.
    bool carriedHangsFromCursor() const;
    // Where a carried pet may be: the play area, or the whole frame when it lives in a smaller zone.
    Rect carryBounds() const;
    void stepCarriedSpiderPendulum(double dt);

    // Keyboard game mode.
    void setGameMode(bool on);

    // Timed sprite actions and signature moves.
    void maybeTriggerSpontaneousSignature(double dt);
    void stepSignatureMotion(double dt);
    bool signatureMotionEndsAirborne();
    void clearSignatureMove();
    // A running signature motion has lifted the pet off its surface.
    bool signatureMotionAirborne() const;
    void beginSignatureMotion(const QString& action, std::optional<double> overrideDuration);

    // Pointer pursuit (Core/Pursuit) and cameo.
    void scheduleNextMouseChase();
    void updateMouseChase(double dt);
    void updateLaserToy(double dt);
    void updateCameo(double dt);
    bool mouseChaseRunning() const;
    bool laserChaseRunning() const;
    // A skin's cameo is crossing the screen or standing in for the pet.
    bool cameoInFlight() const;
    bool petIsHunting() const { return mouseChaseRunning() || (pursuit.laserToyOn && laserChaseRunning()); }
    void stepMouseChase(double dt);
    void stepLaserToy(double dt);
    void endMouseChase(const QString& reason);
    void disengageLaser(const QString& reason, bool fall);

    // The mouse chase: the rectangle it keeps to, its switches and its debug episode.
    Rect mouseChaseArena() const;
    // The active sprite skin says in its manifest that it chases the mouse.
    bool activeSkinChasesMouse() const;
    bool mouseChaseArmed();
    bool canStartMouseChase();
    void beginMouseChase(const QString& source);
    void toggleMouseChase();
    QString turnMouseChaseOn(const QString& source);
    QString turnMouseChaseOff(const QString& source);
    void mouseChaseOnFromIntent(const QString& userMessage);
    void mouseChaseOffFromIntent(const QString& userMessage);
    QString forceMouseChaseEpisode();
    // "chase.enabled": absent or not a bool means on.
    bool mouseChaseEnabled() const;

    // The laser toy.
    void toggleLaserToy();
    QString turnLaserOn(const QString& source);
    void turnLaserOff(const QString& source);
    QString forceLaserToy();
    void laserOnFromIntent(const QString& userMessage);
    void laserOffFromIntent(const QString& userMessage);
    bool canEngageLaser() const;
    void beginLaserEpisode();
    LaserPursuit resolvedLaserPursuit() const;
    Rect laserArena() const;
    // The band on the floor under the pet that a ground pursuit runs in.
    Rect laserGroundBand(const Rect& arena) const;
    int currentProceduralRegnoIndex() const;
    LaserTargetKind currentLaserTarget() const;
    QString laserTargetName() const;
    // Whether a running laser episode may keep driving a pet in this state.
    static bool laserOwnsState(const PetState& state, bool proceduralFlight);
    // The shell's chat history window is open and visible; the pursuit pauses while it is.
    std::function<bool()> chatHistoryVisible;
    // One Z letter rising from a sleeping pet.
    void spawnZ();

    // State steppers.
    void stepClimb(double dt, bool up);
    void stepIdle(double dt);
    void stepWalk(double dt);
    void stepFall(double dt);
    void stepJump(double dt);
    void stepSleep(double dt);
    void stepAlert(double dt);
    void stepCarried(double dt);
    void stepEat(double dt);
    void stepThinking(double dt);
    void stepAskingFeed(double dt);
    void stepAskingSelfSnack(double dt);
    void stepExercise(double dt);
    void stepRunning(double dt);
    void stepYoga(double dt);
    void landWithGetUp();
    // Ends a collapse from the machine's load: the pet gets up and its count of seconds at the
    // limit starts over.
    void standUpFromCollapse();
    // Why the pet lies knocked out by the machine's load and cannot get up yet, in its own words;
    // empty when it is not so.
    QString collapseReason() const;
    // How many typed lines wait for the pet's answer.
    int queuedChatCount() const;
    void stepSwinging(double dt);
    void stepWindowPeekHiding(double dt);
    void stepHiding(double dt);
    void stepRelaxing(double dt);
    void stepPhoenixAscension(double dt);
    void stepSageAscension(double dt);

    // Walking, climbing and idling.
    double effectiveWalkSpeed() const;
    void stepWalkFloor(double dt, const Surface& surf);
    void stepWalkCeiling(double dt, const Surface& surf);
    bool tryHopOntoDock(double fromX, double toX, const Surface& surf, double dir);
    bool tryStepOffDock(const Surface& surf, double dir);
    void startRandomIdle();

    // Falling, jumping and landing.
    void maybeStartHeroLandingPreplay();
    void landHeroStyleAtContact();
    void landHeroStyle();
    std::optional<double> heroLandingPreplayDuration() const;
    bool isChargeJump() const;
    // True when the walking step is consumed.
    bool reactToLowWindow(double targetX, double footY);
    bool maybeBonkLowWindow(double targetX, double footY);

    // ---- food: dropped files, thinking, asking, eating (Core/Food) ----------------------------
    // Files dropped on the pet with what the user chose to do with them. Main thread; returns at once.
    void processDroppedFiles(const QList<QUrl>& urls, const DroppedFileIntent& intent);
    // Queues files as food, in order; the walking step starts describing the first.
    // Drops pipes, sockets and devices from a drop, saying so; the rest stays in order.
    QList<QUrl> refuseSpecialFiles(const QList<QUrl>& urls);
    // What the pet says of dropped names that are pipes, sockets or devices (names joined, cut to 80).
    static QString specialFileRefusal(const QStringList& names);
    // The dropped files' texts, read off the main thread, go to the model with the user's request.
    void answerDroppedTexts(const QList<QUrl>& urls, const DroppedFileIntent& intent, const QStringList& blocks,
                            const QStringList& skipped);
    void feedFiles(const QList<QUrl>& urls);
    // The model's description of the file at `url`, applied only while that file is still first.
    void applyFileDescription(const QUrl& url, const std::optional<QString>& reply,
                              const std::optional<QString>& snippetText);
    // The user's answer on the yes/no overlay to "may I eat it?"; ignored unless the pet asks.
    void userAnswers(bool yes);
    // The end of a meal whose file was moved off the main thread: the meal counts, or the failure is said.
    void finishEatingFile(const PendingFile& file, qint64 size, const std::optional<QString>& error);
    // The user's answer to the offer of eating old logs; ignored unless the pet offers.
    void userAnswersLogSnack(bool yes);
    // Eats the oldest half of the pet's log files at once (asked in the chat).
    void performManualLogPurge();
    // Trashes the logs and makes one meal of those that moved; the pet's line, or nothing when none
    // moved. `fromOffer`: the answer to the pet's offer (guarded voice), else the manual purge.
    std::optional<QString> eatLogBatch(const QStringList& paths, bool fromOffer);
    // How much a batch of n logs feeds the DNA per log: 1 / max(1, 1.5 ln n).
    static double logBatchScale(int eaten);
    // "PetSounds.enabled": off only when it holds the Boolean false.
    bool petSoundsEnabled() const;
    // An eaten log feeds the DNA by its name, at the batch's weight.
    void scoreEatenLogIntoDNA(const QString& filename, double totalGain);

    // What motion hands over to other behaviours.
    void startThinking();
    void enterAskingFeed(const QString& description);
    void detectCarrotChaseLoop(double nearestX, bool correcting, double dt);
    bool tryClimbForHighCarrot(bool bypassCooldown);
    void blacklistCarrot(const Carrot& carrot);
    bool tryHungerSlip(double dt);
    std::optional<Point> spiderFallAnchor();
    void beginSwing(const Point& anchor);
    void settleIntoPerch();
    void playSystemSound(const QString& name);

    // Updaters, in the order the step runs them.
    void updateZParticles(double dt);
    void updateBubble();
    void sampleSystemMonitor(double dt);
    void updateHardwareReactions(double dt);
    void updateSweat(double dt);
    void updateLogSnack(double dt);
    void updateWindowJump(double dt);
    void updateWindowPeek(double dt);
    void updateIdleness(double dt);
    void updateClipboardPeek(double dt);
    void updateAmbientWatch(double dt);
    void updateCarrots(double dt);
    void updateCalendarAlerts(double dt);
    // The alerts' decisions on what was read off the main thread for the moment `now`.
    void applyCalendarAlerts(const CalendarAlertDigest& read, const QDateTime& now);
    void updateRealWorldAwareness(double dt);
    void updateKaomojiBubbles(double dt);
    void updatePlayfulMoves(double dt);
    void updateToySpontaneous(double dt);
    void updateDiceThrows(double dt);
    void updateCoinThrow(double dt);
    void updateThoughtNumber(double dt);
    void updateRelaxAutoTrigger(double dt);
    void updatePinAnchor(double dt);
    void tickGameMode(double dt);

    // A pet hiding behind a window edge goes back to its door and the peek is forgotten.
    void cancelWindowPeek();

    // ---- the pet's own life (Core/Life, Core/Moves, Core/Toys) ------------------------------
    // Idle (any action) or walking: every triggered move starts only from here.
    bool petIsFree() const;
    // Seconds since the user last touched any input; 0 when the session cannot say.
    double userIdleSeconds() const;
    // Shows nothing; says the line when the voice may speak.
    void sayLine(const QString& line);
    // A chance meant per sixtieth of a second, for a frame of dt seconds.
    static double perSixtieth(double p, double dt);
    // Enters a state dropping any perch.
    void putStateDirect(PetState state, double duration);

    // Triggered moves; forced means the user asked, and only then is a refusal shown.
    bool triggerSignatureMove();
    bool triggerWindowJump(bool force);
    void triggerDrink(bool force);
    bool triggerSwing(bool force);
    bool triggerHide(bool force);
    bool triggerRelaxing(bool force);

    // Swinging, the spider's traverse and perch, the ladder and the deved hiding.
    struct PerchTarget {
        Point anchor, jumpTarget;
    };
    bool swingIsLadder() const;
    void placeOnSwingCircle();
    // The first floor within `tolerance` of the point's height that spans it.
    std::optional<Surface> floorUnder(const Point& p, double tolerance) const;
    void abortSwingToFall();
    void jumpOffSwing();
    void beginSpiderTraverse();
    void plantSpiderArc(double dir);
    void stepSpiderSwing(double dt);
    void stepSpiderSwingClimb(double dt);
    void startSpiderFinalGrapple();
    Point spiderFinalAnchor() const;
    std::optional<PerchTarget> bestPerchTarget() const;
    void beginSpiderPerch(const Point& anchor, const Point& jumpTarget);
    void dismountPerch();
    void stepSpiderPerch(double dt);
    double climbingBodyHeight() const;
    void stepDevedLadderClimb(double dt);
    void stepDevedHiding(double dt);
    // Animation debug commands; each returns its one-line reply.
    QString forceAnim(const std::optional<QString>& action);
    QString reloadSkinFromDisk(const std::optional<QString>& skinName);

    // Cameo visits of the active skin's character.
    struct CameoFrame {
        double x = 0, y = 0;
        bool facingRight = true;
    };
    // Starts a visit: the clip at `forcedIndex`, else a random one; false when a replace could
    // not start now.
    bool beginCameoFlight(std::optional<int> forcedIndex);
    std::optional<CameoFrame> cameoCurrentFrame() const;
    QString cameoDisplayName() const;
    QString forceCameo(std::optional<CameoPlayMode> mode);

    // Hardware lines: a chance of a remark on heat, memory or the battery, and the gate every
    // hardware line passes (at most one per 45 s, never over the voice).
    void maybeSpeakHardwareLine(double dt);
    void speakThermalLineIfFresh(const QString& line);

    // Is the move refused? Shows the pinned or busy line when forced.
    bool refuseMove(bool force, bool checkPin);

    // ---- transcription of dropped audio (Core/Transcribe) --------------------------------------
    static const std::set<QString>& transcribableAudioExtensions();
    static bool isTranscribableAudio(const QString& path);
    // "transcribe.enabled": off unless it holds the Boolean true.
    bool transcribeEnabled() const;
    // Check, then start the transcription task and return at once. Only a regular file is taken.
    void transcribeAudio(const QList<QUrl>& urls);
    void transcribeForELAN(const QList<QUrl>& urls);
    void recordTranscriptReply(const QString& text);
    // The transcript's file name, or nothing when it could not be written. A file of the same
    // name written earlier is never replaced: the new one gets "_2", "_3"… before ".md".
    std::optional<QString> saveTranscript(const QString& text, const QString& sourcePath, const QString& model,
                                          std::optional<double> durationSeconds);
    // Blocking (ffprobe): off the main thread. Nothing for a zero, negative or unreadable duration,
    // nor for anything but a regular file.
    static std::optional<double> audioDurationSeconds(const QString& path);
    // "m:ss" with whole minutes (62:05), nothing without a duration.
    static std::optional<QString> durationString(std::optional<double> seconds);
    // The pet back to walking after a transcription, its bubbles cleared.
    void endTranscriptionPose();

    // ---- the ambient copilot (Core/Ambient) ----------------------------------------------------
    // The copilot may read and propose now: switched on, no worker job or transcription, no
    // proposal being worked out and none waiting for the user.
    bool ambientGateOpen() const;
    // The panel's answers.
    void ambientProceed();
    void ambientExplore();
    void ambientDismiss();
    void recordAmbient(const QString& text, bool isUser);
    void ambientLog(const QString& line);
    void handleAmbientMoment(const AmbientWatcher::Moment& moment, std::shared_ptr<LLMBackend> backend);
    // The idea came back from the model: a comment is said, an action waits for the user.
    void applyAmbientIdea(const AmbientWatcher::Moment& moment, const std::optional<AmbientIdea::Idea>& idea);
    void finishAmbientAction(const std::optional<QString>& answer);
    void ambientProceedViaWorker(const QString& action, const QString& teaser, const AmbientWatcher::Moment& moment);
    // The one place where copilot work is handed to the coding-agent worker: the task, the whole
    // captured text for the file contentFileName(action), and the user's echo line.
    void handAmbientTaskToWorker(const QString& action, const QString& prompt, const QString& capturedText,
                                 const QString& userEcho);

private:
    void startTranscription(const QList<QUrl>& urls, bool elan);

public:
signals:
    // A new copilot proposal waits in ambient.pendingAmbientIdea: the shell shows the idea panel.
    void ambientIdeaPosted();
    // The era changed, the pet was rejuvenated or reborn: the shell refreshes its panel and, in the
    // last era without an ascension path, offers the choice.
    void eraChanged();
    // The zone or the pin changed: an open settings window rebuilds its tabs.
    void spaceSettingsChanged();

protected:
    // An era change told before anyone listened reaches the first listener of eraChanged.
    void connectNotify(const QMetaMethod& signal) override;

private:
    // Emits eraChanged, or keeps the notice for the first listener when there is none yet: the
    // start-up era check runs inside the constructor, before the shell connects.
    void announceEraChange();
    bool eraChangeUnheard_ = false;
    // The last line the log saw on show, so each line a user sees is logged once as it appears.
    QString loggedBubbleText_;
    bool bubbleWasUp_ = false;
    // Puts a user's line in the queue (writing it into the chat first if it is not there yet).
    void parkUserLine(const QString& id, const QString& text, bool bypassRegistry);
    // Notes the yes/no question on screen before a typed line is answered over it.
    void holdQuestion();
    void terminalReply(const QString& reply, const QString& tag, bool speak);
    QString pendingTerminalMessage_;
    void autoShutdownLaser(LaserShutdown reason);
    void announceLaserCatch();
    void pursuitIntentReply(const QString& userMessage, const QString& reply, const QString& tag);
    bool chatHistoryShown() const { return chatHistoryVisible && chatHistoryVisible(); }
    // The dice count a matched dice phrase names ("tre dadi", "2 dadi"); `start`/`length` are the
    // phrase's place in `text`.
    static std::optional<int> parseLeadingCount(const QString& text, qsizetype start, qsizetype length);
    void stage(const char* name) const;
    void runStateStepper(double dt);
    void runUpdaters(double dt);
    void updateMood();
    void restorePin();
    void loadPersonality(std::optional<QString>& decodeError);
};
