#include <algorithm>

#include "Core/Motion/MotionSkin.h"
#include "Core/Pursuit/MouseChaseFSM.h"
#include "Core/Skins/RenderDefaults.h"
#include "Core/World/Services/ChatResponder.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Model/ChatMessage.h"
#include "Model/PetStats.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Random.h"
#include "Storage/ChatUpdates.h"
#include "Storage/MemoryStore.h"

namespace {

const QString chaseTag = QStringLiteral("mouse-chase");
const QString enabledKey = QStringLiteral("chase.enabled");
const QString alwaysKey = QStringLiteral("chase.always");
const QString notMyKind = QStringLiteral("inseguire il mouse? non è il mio genere. prova con un gatto.");

constexpr double skinArenaInset = 33;
constexpr double napZEvery = 0.85;

bool freeToStart(const PetState& s) { return s.isIdle() || s == PetState::walk; }

}  // namespace

bool World::mouseChaseRunning() const { return pursuit.mouseChase.isEngaged(); }

bool World::mouseChaseEnabled() const {
    const auto v = defaults().optionalBool(enabledKey);
    return v.value_or(true);
}

bool World::activeSkinChasesMouse() const {
    RenderDefaults::refreshIfStale();
    const auto skin = MotionSkin::active();
    return skin && skin->chasesMouse();
}

Rect World::mouseChaseArena() const {
    const double inset = Pet::skinIsActive() ? skinArenaInset : pet.stats.stageRadius();
    const Rect& g = geometry.gameBounds;
    const Rect r = g.insetBy(inset, inset);
    if (r.width() > 0 && r.height() > 0) return r;
    return g;
}

bool World::mouseChaseArmed() {
    if (!geometry.pointerReadable) {
        if (!pursuit.pointerUnreadableLogged) {
            pursuit.pointerUnreadableLogged = true;
            services_.eventLog->event(chaseTag, QStringLiteral("puntatore non leggibile in questa sessione: "
                                                               "la caccia al mouse resta spenta"));
        }
        return false;
    }
    return activeSkinChasesMouse() && mouseChaseEnabled() && !isPinned() && !game.gameModeActive &&
           !pursuit.laserToyOn;
}

void World::scheduleNextMouseChase() {
    const auto& c = pursuit.mouseChaseConfig;
    if (defaults().boolValue(alwaysKey)) pursuit.mouseChaseWait = c.alwaysModeGap;
    else pursuit.mouseChaseWait = random().uniform(c.gapMin, c.gapMax);
    pursuit.mouseChaseGateAccum = 0;
}

bool World::canStartMouseChase() {
    if (!(activeSkinChasesMouse() && mouseChaseEnabled())) return false;
    if (isPinned() || game.gameModeActive || pursuit.laserToyOn) return false;
    if (chatHistoryShown()) return false;
    if (!freeToStart(pet.state)) return false;
    if (pet.signatureMove || !pet.pendingFiles.empty() || !pet.pendingLogSnack.empty() || pet.bubble ||
        !pet.bubbleQueue.empty())
        return false;
    if (!mouseChaseArena().contains(geometry.mouseLocation)) return false;
    if (defaults().boolValue(alwaysKey)) return true;
    return pursuit.mouseChaseMotion.travel >= pursuit.mouseChaseConfig.motionThreshold;
}

void World::updateMouseChase(double dt) {
    auto& p = pursuit;
    if (!mouseChaseArmed()) {
        if (p.mouseChase.isEngaged()) endMouseChase(QStringLiteral("disarmato"));
        p.mouseChasePendingForced = false;
        p.mouseChaseMotion.clear();
        return;
    }
    p.mouseChaseMotion.sample(geometry.mouseLocation, dt, p.mouseChaseConfig.motionWindow,
                              p.mouseChaseConfig.motionDeadZone);
    if (p.mouseChase.isEngaged()) return;

    if (p.mouseChasePendingForced && !chatHistoryShown()) {
        if (!activeSkinChasesMouse() || isPinned() || game.gameModeActive) {
            p.mouseChasePendingForced = false;
            return;
        }
        if (!freeToStart(pet.state)) return;
        p.mouseChasePendingForced = false;
        beginMouseChase(QStringLiteral("debug"));
        return;
    }

    if (p.mouseChaseWait > 0) {
        p.mouseChaseWait = std::max(0.0, p.mouseChaseWait - dt);
        if (p.mouseChaseWait > 0) return;
    }
    p.mouseChaseGateAccum += dt;
    if (p.mouseChaseGateAccum < 1.0) return;
    p.mouseChaseGateAccum = 0;
    if (canStartMouseChase()) beginMouseChase(QStringLiteral("spontaneo"));
}

void World::beginMouseChase(const QString& source) {
    auto& p = pursuit;
    const double length = random().uniform(p.mouseChaseConfig.episodeMin, p.mouseChaseConfig.episodeMax);
    p.mouseChase.config = p.mouseChaseConfig;
    const auto skin = MotionSkin::active();
    const ChasePoseSet poses =
        ChasePoseSet::resolve([&](const QString& folder) { return skin && skin->hasAction(folder); });
    p.mouseChase.start(length, poses, pet.x <= geometry.mouseLocation.x);

    pet.surface.reset();
    pet.wall.reset();
    pet.orientation = Orientation::floor;
    pet.vx = 0;
    pet.vy = 0;
    pet.setState(PetState::alert, 0);
    pet.chaseFolder = QStringLiteral("alert");
    services_.eventLog->event(chaseTag, QStringLiteral("ON (") + source + QStringLiteral(") durata ") +
                                            QString::asprintf("%.0f", length) + QStringLiteral("s"));
}

void World::stepMouseChase(double dt) {
    auto& p = pursuit;
    auto stopQuietly = [&](const QString& line) {
        p.mouseChase.stop();
        pet.chaseFolder.reset();
        scheduleNextMouseChase();
        services_.eventLog->event(chaseTag, line);
    };
    if (pet.state == PetState::carried) {
        stopQuietly(QStringLiteral("OFF (preso in mano)"));
        return;
    }
    if (chatHistoryShown() || pet.signatureMove || !pet.pendingFiles.empty() || !pet.pendingLogSnack.empty()) {
        endMouseChase(QStringLiteral("interrotto"));
        return;
    }
    using K = PetState::Kind;
    const auto k = pet.state.kind();
    if (k != K::idle && k != K::walk && k != K::sleep && k != K::alert) {
        stopQuietly(QStringLiteral("OFF (stato esterno: ") + pet.state.debugName() + QStringLiteral(")"));
        return;
    }

    const MouseChaseStep s = p.mouseChase.step(dt, Point(pet.x, pet.y), geometry.mouseLocation, mouseChaseArena(),
                                               effectiveWalkSpeed(), &random());
    pet.x = s.position.x;
    pet.y = s.position.y;
    pet.facingRight = s.facingRight;
    pet.chaseFolder = s.folder;

    if (s.folder == QLatin1String("alert")) {
        if (pet.state != PetState::alert) pet.setState(PetState::alert, 0);
    } else if (s.folder == QLatin1String("sleep")) {
        if (pet.state == PetState::sleep) {
            if (pet.stateTimer - pet.lastZSpawn > napZEvery) {
                spawnZ();
                pet.lastZSpawn = pet.stateTimer;
            }
        } else {
            pet.setState(PetState::sleep, 0);
            pet.lastZSpawn = 0;
        }
    } else if (s.folder == QLatin1String("scratch")) {
        if (!pet.state.isIdle()) pet.setState(PetState::idle(IdleAction::sit), 0);
    } else if (pet.state != PetState::walk) {
        pet.setState(PetState::walk, 0);
    }

    if (s.bubble) pet.showBubble(*s.bubble, 1.6, true);
    if (s.finished) endMouseChase(QStringLiteral("fine episodio"));
}

void World::endMouseChase(const QString& reason) {
    auto& p = pursuit;
    if (!p.mouseChase.isEngaged()) return;
    p.mouseChase.stop();
    pet.chaseFolder.reset();
    pet.surface.reset();
    pet.wall.reset();
    pet.orientation = Orientation::floor;
    pet.vx = 0;
    pet.vy = 0;
    pet.setState(PetState::fall, 0);
    scheduleNextMouseChase();
    services_.eventLog->event(chaseTag, QStringLiteral("OFF (") + reason + QStringLiteral(")"));
}

void World::toggleMouseChase() {
    if (!activeSkinChasesMouse()) {
        pet.showBubble(notMyKind, 3.4, false);
        return;
    }
    auto& d = defaults();
    if (mouseChaseEnabled()) {
        d.setBool(enabledKey, false);
        d.remove(alwaysKey);
        endMouseChase(QStringLiteral("spenta da menu"));
        pet.showBubble(QStringLiteral("🐭 basta. mi si consumano i polpastrelli."), 2.6, false);
        services_.eventLog->event(chaseTag, QStringLiteral("OFF da menu"));
    } else {
        d.remove(enabledKey);
        d.remove(alwaysKey);
        scheduleNextMouseChase();
        pet.showBubble(QStringLiteral("🐭 ok. lo tengo d'occhio."), 2.6, false);
        services_.eventLog->event(chaseTag, QStringLiteral("ON da menu"));
    }
}

QString World::turnMouseChaseOn(const QString& source) {
    if (!activeSkinChasesMouse()) return notMyKind;
    auto& d = defaults();
    if (mouseChaseEnabled() && d.boolValue(alwaysKey))
        return QStringLiteral("lo sto già inseguendo. sei tu che guardi altrove.");
    d.remove(enabledKey);
    d.setBool(alwaysKey, true);
    scheduleNextMouseChase();
    services_.eventLog->event(chaseTag, QStringLiteral("SEMPRE ON da ") + source);
    return QStringLiteral("va bene. quel puntatore non sa cosa lo aspetta.");
}

QString World::turnMouseChaseOff(const QString& source) {
    if (!activeSkinChasesMouse()) return notMyKind;
    auto& d = defaults();
    if (!mouseChaseEnabled() && !d.boolValue(alwaysKey))
        return QStringLiteral("non lo inseguo già più. arrivi tardi di un ordine.");
    d.setBool(enabledKey, false);
    d.remove(alwaysKey);
    endMouseChase(QStringLiteral("spenta da ") + source);
    services_.eventLog->event(chaseTag, QStringLiteral("OFF da ") + source);
    return QStringLiteral("tregua. il mouse ha vinto per sfinimento, non per merito.");
}

void World::pursuitIntentReply(const QString& userMessage, const QString& reply, const QString& tag) {
    const QDateTime userAt = clock().wallNow();
    memory.addChat(ChatMessage{userAt, true, userMessage, std::nullopt}, PetMemory::chatLimit);
    services_.eventLog->event(tag, QStringLiteral("q: \"") + userMessage + QStringLiteral("\" → ") + reply);
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    pet.showBubble(reply, 7.0, false);
    if (services_.voice->enabled()) services_.voice->speakInternal(reply);
    const QDateTime replyAt = clock().wallNow();
    memory.addChat(ChatMessage{replyAt, false, reply, QStringLiteral("zero")}, PetMemory::chatLimit);
    MemoryStore::save(memory);
    indexMemoryEntry(userMessage, QStringLiteral("user_chat"), userAt, QStringLiteral("user"));
    indexMemoryEntry(reply, QStringLiteral("pet_chat"), replyAt, QStringLiteral("zero"));
    ChatUpdates::shared().post();
    services_.chat->traceFinish(reply, tag);
}

void World::mouseChaseOnFromIntent(const QString& userMessage) {
    pursuitIntentReply(userMessage, turnMouseChaseOn(QStringLiteral("chat")), chaseTag);
}

void World::mouseChaseOffFromIntent(const QString& userMessage) {
    pursuitIntentReply(userMessage, turnMouseChaseOff(QStringLiteral("chat")), chaseTag);
}

QString World::forceMouseChaseEpisode() {
    if (!activeSkinChasesMouse())
        return QStringLiteral("debug: la skin attiva non caccia il mouse (serve pink_neko / nekarota / notturna).");
    if (isPinned()) return QStringLiteral("debug: sono inchiodato 📌 — la caccia non parte, il freeze vince.");
    if (game.gameModeActive) return QStringLiteral("debug: sei in modalità gioco, la caccia non parte.");
    if (pursuit.mouseChase.isEngaged()) return QStringLiteral("debug: sto già cacciando.");
    defaults().remove(enabledKey);
    pursuit.mouseChasePendingForced = true;
    return QStringLiteral("debug: caccia armata 🐭 — chiudi la chat e guardami.");
}

void World::spawnZ() {
    const double r = 1.9 * (Pet::skinIsActive() ? 33.0 : pet.stats.stageRadius());
    const bool floor = pet.orientation != Orientation::ceiling;
    ZParticle z;
    z.x = pet.x + (pet.facingRight ? 10 : -10);
    z.y = floor ? pet.y + r : pet.y - r;
    z.vx = random().uniform(-6, 6);
    z.vy = floor ? 22 : -22;
    z.life = 1.0;
    z.scale = random().uniform(0.7, 1.3);
    pet.zParticles.push_back(z);
}
