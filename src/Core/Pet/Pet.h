#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QUrl>

#include "Geometry/Point.h"
#include "Model/PendingFile.h"
#include "Model/PetStats.h"
#include "Core/Pet/Carrot.h"
#include "Core/Pet/CoinThrow.h"
#include "Core/Pet/DiceThrow.h"
#include "Core/Pet/JuiceBubble.h"
#include "Core/Pet/Orientation.h"
#include "Core/Pet/PetState.h"
#include "Core/Pet/PhoenixSpark.h"
#include "Core/Pet/SpeechBubble.h"
#include "Core/Pet/Surface.h"
#include "Core/Pet/SweatDrop.h"
#include "Core/Pet/ThoughtNumber.h"
#include "Core/Pet/Wall.h"
#include "Core/Pet/ZParticle.h"
#include "Core/World/Services/NowPlayingTrack.h"

class Clock;
class Defaults;
class SignatureMotionPlan;

// The one pet: a bag of runtime state that every behaviour of the world reads and writes, plus the
// few operations that keep its speech bubbles and state clock consistent. Main thread only.
// Lengths are world points (y up), speeds points per second, times seconds; fields that record a
// moment hold media-clock seconds, 0 meaning never.
class Pet {
public:
    // The bubble queue never grows past this through showBubble.
    static constexpr int maxQueuedBubbles = 3;
    // A spontaneous line that waited longer than this is no longer worth saying.
    static constexpr double staleBubbleAge = 300.0;

    // The clock must outlive the pet.
    explicit Pet(const Clock& clock);
    Pet();
    Pet(const Pet&) = delete;
    Pet& operator=(const Pet&) = delete;

    // Shows the line at once when nothing is shown, else queues it. A full queue (3) drops a new
    // spontaneous line, or makes room for an answer by evicting the oldest spontaneous line (the
    // oldest line when none is spontaneous). A shown bubble is never replaced: a caller that must
    // speak at once clears bubble and bubbleQueue first.
    void showBubble(const QString& text, double duration, bool spontaneous = false);
    // Queues an answer to be shown once everything shown and queued now has had its time, for its
    // whole duration: a line queued behind a long greeting would otherwise have run out unseen by
    // the time its turn came. A full queue makes room as showBubble does.
    void showBubbleAfterCurrent(const QString& text, double duration);
    // Drops the oldest spontaneous queued line, or the oldest line when none is spontaneous.
    void makeRoomForAnswer();
    // Enters a state and restarts the state clock. Relaxing keeps a perch, a jump keeps only the
    // pending perch, any other state leaves both.
    void setState(PetState newState, double duration = 0);
    // Drops queued spontaneous lines queued more than 300 s ago; answers are never dropped.
    void pruneStaleBubbles();
    // Once per frame: expires the shown bubble unless frozen, then brings the next queued line in.
    // A line said to the user gets its whole time from the moment it shows, however long it
    // waited; a line of the pet's own whose time ran out while it waited is not said at all.
    void advanceBubble();
    // The pointer entered (true) or left (false) the bubble: a frozen bubble never expires, and
    // on leaving it stays for its whole duration from that moment.
    void setBubbleFrozen(bool frozen);

    // Whether the user has a sprite skin active ("skin.active" set and not empty). Read at most
    // once a second, and afresh after any change of the user defaults.
    static bool skinIsActive();
    static bool skinIsActive(const Clock& clock, const Defaults& defaults);

    const Clock& clock() const { return *clock_; }

    // Position, facing and support.
    double x = 0, y = 0;
    double vx = 0, vy = 0;
    PetState state = PetState::fall;
    bool facingRight = true;
    Orientation orientation = Orientation::floor;
    std::optional<Surface> surface;
    std::optional<Wall> wall;
    double walkPhase = 0;
    double idleBlink = 0;

    // State clock and attention.
    double stateTimer = 0;
    double stateDuration = 0;
    double timeSinceLastIdle = 0;
    std::optional<Point> alertTarget;
    std::optional<Point> lookTarget;

    // Sleep particles.
    std::vector<ZParticle> zParticles;
    double lastZSpawn = 0;

    // Statistics: a fresh record until the world puts the saved one in.
    PetStats stats;

    // Food.
    bool openMouth = false;
    std::vector<PendingFile> pendingFiles;
    std::vector<QUrl> pendingLogSnack;  // the pet's own log files it offered to eat
    std::optional<QString> currentEatName;

    // Speech.
    std::optional<SpeechBubble> bubble;
    std::vector<SpeechBubble> bubbleQueue;  // oldest first
    bool bubbleFrozen = false;

    // Carrying.
    double carryWiggle = 0;
    double feetDragX = 0;
    double feetDragVX = 0;
    double lastCarriedX = 0;

    // Posture and chase look.
    bool crawlingLow = false;
    bool ducking = false;
    std::optional<QString> chaseFolder;
    bool exhaustedFromCarrot = false;

    // Sweat and exercise.
    std::vector<SweatDrop> sweatDrops;
    double exercisePhase = 0;
    double pantPhase = 0;
    double pantIntensity = 0;

    // Landing and window jumps.
    int bounceCount = 0;
    std::optional<QString> windowJumpComment;

    // Carrots.
    std::vector<Carrot> carrots;

    // Timed sprite action (signature moves, landings, debug animations).
    std::optional<QString> signatureMove;
    double signatureMoveStart = 0;
    double signatureMoveDuration = 0;
    bool signatureFallAfter = false;
    bool signatureMoveLoop = false;
    std::optional<QString> lastSignatureAction;
    bool eatingCarrot = false;

    // The user's lines waiting for the pet to be free, oldest first: each is already in the chat
    // memory under its id, and each is answered once, in the order typed.
    struct QueuedUserLine {
        QString id;
        QString text;
        bool queuedUserMessageBypassRegistry = false;
        double queuedUserMessageAt = 0;  // media time it started waiting
        // Typed by the user: when its turn comes it is the typed line being answered, and goes
        // wherever a typed line goes (a job for the worker, a command for the shell).
        bool typed = false;
    };
    std::vector<QueuedUserLine> queuedUserMessages;
    // The text of the line answered next, if any.
    std::optional<QString> queuedUserMessage() const {
        return queuedUserMessages.empty() ? std::nullopt : std::optional<QString>(queuedUserMessages.front().text);
    }
    bool isQueuedUserMessage(const QString& id) const {
        for (const auto& q : queuedUserMessages)
            if (q.id == id) return true;
        return false;
    }
    // The pet has said that it cannot answer in time (once per wait).
    bool queuedChatDelayTold = false;

    // Swinging.
    Point swingAnchor;
    double swingLength = 0;
    double swingAngle = 0;
    double swingAngularVel = 0;
    bool swingClimbing = false;
    double swingClimbPhase = 0;
    bool swingAfterJump = false;
    Point pendingSwingAnchor;
    bool spiderTraversing = false;
    double swingDir = 1.0;
    int swingArcCount = 0;
    double swingArcTimer = 0;
    double carrySwingVX = 0;
    double carrySwingVY = 0;
    bool signatureMoveHoldLast = false;
    std::optional<double> heroLandingPreplayStart;
    // The running motion of a signature move, owned by the skin motion code.
    std::shared_ptr<SignatureMotionPlan> signatureMotion;

    // Hiding.
    double hidingDoorX = 0, hidingDoorY = 0;
    bool hidingFoundOpening = false;
    double hidingFoundT = 0;
    double hidingArriveT = -1.0;
    bool hidingIsWindowPeek = false;

    // Window peek.
    bool windowPeekRevealing = false;
    double windowPeekTargetX = 0, windowPeekTargetY = 0;
    double windowPeekClipY = 0, windowPeekClipMinX = 0, windowPeekClipMaxX = 0;
    QString windowPeekLine;
    bool windowPeekBubbleShown = false;

    // Toys.
    std::vector<DiceThrow> diceThrows;
    std::optional<CoinThrow> coinThrow;
    std::optional<ThoughtNumber> thoughtNumber;

    // Drinking, relaxing and perching lines.
    std::vector<JuiceBubble> juiceBubbles;
    double sipPhase = 0;
    double nextBubbleAt = 0;
    double lastSighAt = 0;
    int relaxLineFiredCount = 0;

    // Perching.
    bool perching = false;
    bool pendingPerch = false;
    Point perchAnchor;

    // Ascension animations.
    std::vector<PhoenixSpark> phoenixSparks;
    double phoenixAnchorX = 0, phoenixAnchorY = 0;
    bool sageFinalized = false;
    bool phoenixRebirthFinalized = false;

    // Music.
    std::optional<NowPlayingTrack> currentTrack;
    double musicBobIntensity = 0;
    double musicBobPhase = 0;
    std::optional<QDateTime> lastTrackChangeAt;
    std::optional<QDateTime> lastMusicBubbleAt;

    // Growth: the last stage announced, -1 before any.
    int lastAnnouncedStage = -1;

private:

    const Clock* clock_;
};
