// The world's side of the pet's space: reading the desktop through the trackers, applying a zone,
// the walls and the way back a zone implies, pinning, and the three chat intents about both.

#include <algorithm>
#include <cmath>

#include "Model/ChatMessage.h"
#include "Storage/ChatUpdates.h"
#include "Core/Space/PetSpaceLines.h"
#include "Core/Space/PetSpaceStore.h"
#include "Core/Space/PetZone.h"
#include "Core/World/Services/ChatResponder.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Services/Trackers/DesktopIconTracker.h"
#include "Core/Space/DockTracker.h"
#include "Services/Trackers/WindowTracker.h"
#include "Storage/MemoryStore.h"

namespace {

// Taken from the module that words the refusal, so the limit applied and that module's constant
// cannot drift apart.
constexpr double petSpaceMinZoneSide = PetSpaceLines::minZoneSide;
// Seconds of uninterrupted rest between two looks at whether the anchor has moved.
constexpr double petSpacePinSaveEvery = 2.0;
// Negative, so a bounce reverses the pet and keeps 40% of its speed: 300 becomes −120.
constexpr double petSpaceBounceDamping = -0.4;

QString petSpaceWhole(double v) { return QString::number(static_cast<long long>(std::trunc(v))); }

// The resting states in which a pinned pet's anchor follows it.
bool petSpaceAnchorFollows(const PetState& s) {
    using K = PetState::Kind;
    return s.isIdle() || s.is(K::walk) || s.is(K::sleep) || s.is(K::eat) || s.is(K::thinking) ||
           s.is(K::relaxing);
}

}  // namespace

// ---- the desktop --------------------------------------------------------------------------

void World::refreshDesktop(const Rect& screenFrame) {
    // Only the frame's height is used by the trackers: it flips the desktop's y-down rectangles.
    geometry.windowRects = tracker->rects(screenFrame, static_cast<int>(pid));
    // The icon tracker is handed the window rectangles, so those must be refreshed first.
    iconTracker->refreshIfNeeded(screenFrame, geometry.windowRects);
    geometry.iconRects = iconTracker->iconRects();
    dockTracker->refreshIfNeeded(screenFrame, geometry.fullBounds.minX(), geometry.fullBounds.maxX());
    // A zone that does not touch the bottom of the screen has no Dock-aware ground.
    if (geometry.gameBounds.minY() <= geometry.fullBounds.minY() + 0.5) geometry.groundPlan = dockTracker->plan();
    else geometry.groundPlan.reset();
}

// ---- zone geometry --------------------------------------------------------------------------

std::vector<Wall> World::zoneClipWalls(const Rect& q) const {
    // Without a restricted zone, both sides of the rectangle become walls over its full height.
    if (!zoneIsRestricted())
        return {Wall{q.minX(), q.minY(), q.maxY(), WallSide::left}, Wall{q.maxX(), q.minY(), q.maxY(), WallSide::right}};
    const Rect& g = geometry.gameBounds;
    // In a restricted zone a wall covers only the heights that the rectangle and the zone have in
    // common.
    const double yMin = std::max(q.minY(), g.minY());
    const double yMax = std::min(q.maxY(), g.maxY());
    std::vector<Wall> out;
    // An overlap lower than 20, or none at all, gives no walls.
    if (yMax - yMin < 20) return out;
    // An edge counts only strictly inside the zone. In a zone from x = 720 to 1440, a rectangle
    // from 600 to 900 gives just its right wall, at 900.
    if (g.minX() < q.minX() && q.minX() < g.maxX()) out.push_back(Wall{q.minX(), yMin, yMax, WallSide::left});
    if (g.minX() < q.maxX() && q.maxX() < g.maxX()) out.push_back(Wall{q.maxX(), yMin, yMax, WallSide::right});
    return out;
}

std::optional<double> World::zoneReturnDirection() const {
    if (!zoneIsRestricted()) return std::nullopt;
    const Rect& g = geometry.gameBounds;
    const double r = petBodyRadius();
    // 1 means go right, −1 go left, and no value means the pet is horizontally inside. The
    // half-point margin keeps a pet resting exactly at the limit from being sent back: with the
    // edge at 720 and a radius of 40, the return starts below 759.5.
    if (pet.x < g.minX() + r - 0.5) return 1.0;
    if (pet.x > g.maxX() - r + 0.5) return -1.0;
    return std::nullopt;
}

void World::bounceOffSideWalls() {
    // A pet on its way back to its zone may still fly anywhere on the screen.
    const Rect b = zoneReturnDirection() ? geometry.fullBounds : geometry.gameBounds;
    const double r = petBodyRadius();
    // The pet is put back at the point of contact as well as turned round. Left beyond the limit,
    // it could be caught again at the next call and have its speed flipped back towards the wall.
    if (pet.x < b.minX() + r) {
        pet.x = b.minX() + r;
        pet.vx *= petSpaceBounceDamping;
    }
    if (pet.x > b.maxX() - r) {
        pet.x = b.maxX() - r;
        pet.vx *= petSpaceBounceDamping;
    }
}

// Widens the cells to their bounding block and makes that the pet's area. The result says whether
// the zone was applied, was too small or was already in force; only the first of these changes the
// stored zone, the bounds or the log. Cells that are all invalid count as the whole screen.
World::ZoneChange World::applyZone(const std::set<int>& cells, bool notifyUI) {
    PetZone::CellSet s = PetZone::sanitize(cells);
    if (s.empty()) s = PetZone::allCells();
    const PetZone::CellSet z = PetZone::filled(s);
    const Rect r = PetZone::rect(z, geometry.fullBounds);
    const QString d = PetZone::describe(z);

    // Checked before anything is stored, so a refused zone leaves the present one in force. Either
    // side below the limit is enough to refuse, and the rounded size goes back for the reply.
    if (r.width() < petSpaceMinZoneSide || r.height() < petSpaceMinZoneSide) {
        ZoneChange c;
        c.kind = ZoneChange::Kind::tooSmall;
        c.width = static_cast<int>(std::lround(r.width()));
        c.height = static_cast<int>(std::lround(r.height()));
        return c;
    }
    if (PetZone::filled(PetSpaceStore::zoneCells(defaults())) == z && r == geometry.gameBounds)
        return ZoneChange{ZoneChange::Kind::unchanged, d};

    // The new bounds must be in place before the refresh, because refreshDesktop compares
    // gameBounds with the screen's bottom to decide on the Dock-aware ground.
    PetSpaceStore::setZoneCells(defaults(), z);
    geometry.gameBounds = r;
    // Windows, icons, Dock, surfaces and walls of the new area, and a new look at the pet's footing.
    refreshWindows(geometry.screenFrame);
    services_.eventLog->event(QStringLiteral("pet-zone"), d + QStringLiteral(" → ") + petSpaceWhole(r.width()) +
                                                              QStringLiteral("×") + petSpaceWhole(r.height()));
    if (notifyUI) emit spaceSettingsChanged();
    return ZoneChange{ZoneChange::Kind::applied, d};
}

// ---- pin ------------------------------------------------------------------------------------

bool World::isPinned() const { return defaults().flag(PetSpaceStore::pinnedKey, false); }

// The coordinates go along with the flag, so pinPoint returns nothing afterwards. The pet's state
// and position are left alone.
void World::unpin(const QString& source, bool bubble) {
    auto& d = defaults();
    d.setBool(QString::fromLatin1(PetSpaceStore::pinnedKey), false);
    d.remove(QString::fromLatin1(PetSpaceStore::pinXKey));
    d.remove(QString::fromLatin1(PetSpaceStore::pinYKey));
    services_.eventLog->event(QStringLiteral("pet-pin"), QStringLiteral("OFF da ") + source);
    if (bubble) pet.showBubble(QStringLiteral("📌 libero. era ora."), 2.4, false);
    emit spaceSettingsChanged();
}

void World::pinHere(const QString& source, bool bubble) {
    // Copied before anything below can alter the pet, so the stored anchor and the log line give
    // the same point.
    const double x = pet.x, y = pet.y;
    auto& d = defaults();
    d.setBool(QString::fromLatin1(PetSpaceStore::pinnedKey), true);
    d.setDouble(QString::fromLatin1(PetSpaceStore::pinXKey), x);
    d.setDouble(QString::fromLatin1(PetSpaceStore::pinYKey), y);
    // Starts a full interval, so updatePinAnchor does not look at the new anchor until the pet has
    // rested for two seconds.
    geometry.pinSaveAccum = 0;

    using K = PetState::Kind;
    // These states depend on something other than a floor. The anchor saved above may therefore
    // hang in mid-air; updatePinAnchor replaces it once the pet has landed and rested long enough.
    if (pet.state.isClimb() || pet.state.is(K::swinging) || pet.state.is(K::hiding)) {
        // It lets go of whatever held it and drops where it is.
        pet.bubble.reset();
        pet.bubbleQueue.clear();
        pet.surface.reset();
        pet.wall.reset();
        pet.orientation = Orientation::floor;
        pet.vx = 0;
        pet.vy = 0;
        pet.perching = false;
        pet.pendingPerch = false;
        pet.heroLandingPreplayStart.reset();
        // The state is assigned directly rather than through setState, so its two timers are
        // cleared by hand.
        pet.state = PetState::fall;
        pet.stateTimer = 0;
        pet.stateDuration = 0;
    }
    // A running mouse chase and game mode are both ended, so neither carries on with a pinned pet.
    if (mouseChaseRunning()) endMouseChase(QStringLiteral("pin"));
    if (game.gameModeActive) setGameMode(false);

    services_.eventLog->event(QStringLiteral("pet-pin"), QStringLiteral("ON da ") + source + QStringLiteral(" a (") +
                                                             petSpaceWhole(x) + u',' + petSpaceWhole(y) + u')');
    // The source picks the wording: a pin from "drop-alt" gets its own line, the others share one.
    if (bubble) {
        pet.showBubble(source == QLatin1String("drop-alt") ? QStringLiteral("📌 e piantato. spero fosse un bel posto.")
                                                           : QStringLiteral("📌 ok, resto qui."),
                       2.6, false);
    }
    emit spaceSettingsChanged();
}

// Lets the anchor of a pinned pet follow it while it rests. dt is the time since the last call, in
// the same unit as the two-second interval.
void World::updatePinAnchor(double dt) {
    // Leaving the resting states restarts the count, so a brief stop between two jumps does not
    // move the anchor.
    if (!isPinned() || !petSpaceAnchorFollows(pet.state)) {
        geometry.pinSaveAccum = 0;
        return;
    }
    geometry.pinSaveAccum += dt;
    if (geometry.pinSaveAccum < petSpacePinSaveEvery) return;
    geometry.pinSaveAccum = 0;
    const auto p = PetSpaceStore::pinPoint(defaults());
    // A shift under one point on both axes is not worth a write: 400 to 400.6 is skipped, 400 to
    // 402 is stored. If no complete point is stored, the current position is written.
    if (p && std::abs(p->x - pet.x) < 1 && std::abs(p->y - pet.y) < 1) return;
    auto& d = defaults();
    d.setBool(QString::fromLatin1(PetSpaceStore::pinnedKey), true);
    d.setDouble(QString::fromLatin1(PetSpaceStore::pinXKey), pet.x);
    d.setDouble(QString::fromLatin1(PetSpaceStore::pinYKey), pet.y);
}

// ---- chat intents ---------------------------------------------------------------------------

namespace {

// What the three space intents do once they know their reply: the user's line and the reply go
// to the memory, the log, the bubble, the voice, the semantic memory and the chat window.
void petSpaceReply(World& w, const Clock& clock, EventLog& log, Voice& voice, ChatResponder& chat,
                   const QString& userMessage, const QString& reply, double duration, const QString& tag) {
    // The question and the reply each get their own time, and the same value is used in the chat
    // memory and in the semantic index, so the two records agree.
    const QDateTime userAt = clock.wallNow();
    w.memory.addChat(ChatMessage{userAt, true, userMessage, std::nullopt}, PetMemory::chatLimit);
    log.event(tag, QStringLiteral("q: \"") + userMessage + QStringLiteral("\" → ") + reply);
    // Whatever the pet was showing or had queued is dropped before the reply is shown.
    w.pet.bubble.reset();
    w.pet.bubbleQueue.clear();
    w.pet.showBubble(reply, duration, false);
    if (voice.enabled()) voice.speakInternal(reply);
    const QDateTime replyAt = clock.wallNow();
    w.memory.addChat(ChatMessage{replyAt, false, reply, QStringLiteral("zero")}, PetMemory::chatLimit);
    // Both lines are already in memory, so one save covers the whole exchange.
    MemoryStore::save(w.memory);
    w.indexMemoryEntry(userMessage, QStringLiteral("user_chat"), userAt, QStringLiteral("user"));
    w.indexMemoryEntry(reply, QStringLiteral("pet_chat"), replyAt, QStringLiteral("zero"));
    // Posted after the save, when the question and the reply are both recorded.
    ChatUpdates::shared().post();
    chat.traceFinish(reply, tag);
}

}  // namespace

// A pet that is already pinned keeps its anchor; only the reply differs.
void World::pinFromIntent(const QString& userMessage) {
    QString reply;
    double duration = 6;
    if (isPinned()) {
        reply = QStringLiteral("sono già fermo da un po'. non te n'eri accorto, vero.");
    } else {
        // No bubble from pinHere, because petSpaceReply shows the reply itself and would clear an
        // earlier one.
        pinHere(QStringLiteral("chat"), false);
        reply = QStringLiteral("va bene. radici. avvisami quando posso tornare a vivere.");
        duration = 7;
    }
    petSpaceReply(*this, clock(), *services_.eventLog, *services_.voice, *services_.chat, userMessage, reply, duration,
                  QStringLiteral("pet-pin"));
}

// The mirror of pinFromIntent: unpin runs only for a pinned pet, so a needless request writes no
// setting and sends no settings signal.
void World::unpinFromIntent(const QString& userMessage) {
    QString reply;
    double duration = 6;
    if (isPinned()) {
        unpin(QStringLiteral("chat"), false);
        reply = QStringLiteral("finalmente. mi si erano addormentate le gambe.");
        duration = 7;
    } else {
        reply = QStringLiteral("non ero inchiodato. mi muovo poco di mio, è un'altra cosa.");
    }
    petSpaceReply(*this, clock(), *services_.eventLog, *services_.voice, *services_.chat, userMessage, reply, duration,
                  QStringLiteral("pet-pin"));
}

// A phrase with no recognisable zone changes nothing and is answered with a question. Otherwise
// applyZone decides, and the reply is worded from its result.
void World::setZoneFromIntent(const QString& userMessage) {
    QString reply;
    double duration = 8;
    const auto preset = PetZone::preset(userMessage);
    if (!preset) {
        reply = QStringLiteral("quale pezzo di schermo? dimmi \"in basso a destra\", \"la metà sinistra\", "
                               "\"in alto\" — o \"usa tutto lo schermo\" se ti sei pentito.");
        duration = 9;
    } else {
        const bool wholeScreen = preset->cells == PetZone::allCells();
        // Must be read before applyZone, which overwrites both the stored zone and the bounds it
        // looks at.
        const bool wasWhole = PetZone::filled(PetSpaceStore::zoneCells(defaults())) == PetZone::allCells() ||
                              geometry.gameBounds == geometry.fullBounds;
        const ZoneChange change = applyZone(preset->cells, true);
        switch (change.kind) {
        case ZoneChange::Kind::applied:
            reply = wholeScreen ? QStringLiteral("tutto lo schermo. che generosità improvvisa.")
                                : QStringLiteral("ok: da adesso vivo solo in ") + change.description +
                                      QStringLiteral(". sempre meglio di un monolocale.");
            break;
        case ZoneChange::Kind::tooSmall:
            // The name comes from the preset because applyZone fills in only the kind and the size
            // when it refuses a zone.
            reply = PetSpaceLines::zoneTooSmall(preset->name, change.width, change.height);
            break;
        case ZoneChange::Kind::unchanged:
            // Asking for the whole screen while already having it gets its own line; a smaller
            // zone already in force is named in the reply.
            reply = wholeScreen && wasWhole ? QStringLiteral("ce l'ho già tutto. più di tutto non si può.")
                                            : QStringLiteral("ci sono già, in ") + change.description +
                                                  QStringLiteral(". guarda con più attenzione.");
            break;
        }
    }
    // All outcomes meet here, so a request that was refused or not understood is also recorded,
    // shown and spoken like the others.
    petSpaceReply(*this, clock(), *services_.eventLog, *services_.voice, *services_.chat, userMessage, reply, duration,
                  QStringLiteral("pet-zone"));
}
