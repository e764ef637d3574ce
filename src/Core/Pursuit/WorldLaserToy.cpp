#include <algorithm>

#include "Core/Evolution/RegnoDominante.h"
#include "Core/Motion/MotionSkin.h"
#include "Core/Pursuit/SwordfishAsset.h"
#include "Core/Skins/RenderDefaults.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/World.h"
#include "Model/PetStats.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Random.h"

namespace {

const QString laserTag = QStringLiteral("laser");
constexpr double laserSkinInset = 33;
constexpr double laserEpisodeDeadline = 1e9;

}  // namespace

bool World::laserChaseRunning() const { return pursuit.laserChase.isEngaged(); }

int World::currentProceduralRegnoIndex() const {
    const auto forced = RenderDefaults::forcedRealm();
    if (forced && *forced >= 0 && *forced <= 16) return *forced;
    int best = 0;
    double bestWeight = -1.0;
    for (size_t i = 0; i < pet.stats.dna.size(); ++i) {
        if (pet.stats.dna[i] > bestWeight) {
            bestWeight = pet.stats.dna[i];
            best = int(i);
        }
    }
    return best;
}

LaserTargetKind World::currentLaserTarget() const {
    RenderDefaults::refreshIfStale();
    return LaserTargetSource::kind(RenderDefaults::skinActive(), currentProceduralRegnoIndex());
}

QString World::laserTargetName() const {
    const LaserTargetKind kind = currentLaserTarget();
    if (kind == LaserTargetKind::bebop && !SwordfishAsset::isRealAvailable()) return QStringLiteral("l'astronave");
    return LaserTargetKinds::displayName(kind);
}

LaserPursuit World::resolvedLaserPursuit() const {
    RenderDefaults::refreshIfStale();
    return LaserPursuits::resolve(RenderDefaults::skinActive(), currentProceduralRegnoIndex(),
                                  [this](const QString& key) { return defaults().boolValue(key); });
}

Rect World::laserArena() const {
    if (pursuit.laserPursuit == LaserPursuit::free) return mouseChaseArena();
    const Rect& g = geometry.gameBounds;
    const double inset = Pet::skinIsActive() ? laserSkinInset : pet.stats.stageRadius();
    const Rect r = g.insetBy(inset, 0);
    if (r.width() <= 0) return g;
    return r;
}

Rect World::laserGroundBand(const Rect& arena) const {
    const double y = std::max(groundY(pet.x), geometry.gameBounds.minY());
    return Rect(arena.minX(), y, std::max(arena.width(), 1.0), std::max(pursuit.laserConfig.groundBand, 1.0));
}

bool World::laserOwnsState(const PetState& state, bool proceduralFlight) {
    using K = PetState::Kind;
    switch (state.kind()) {
    case K::idle:
    case K::walk:
    case K::alert: return true;
    case K::fall: return proceduralFlight;
    default: return false;
    }
}

QString World::turnLaserOn(const QString& source) {
    if (isPinned())
        return QStringLiteral("sono inchiodato 📌. spegni quel coso o liberami: una delle due, decidi tu.");
    if (game.gameModeActive)
        return QStringLiteral("sei in modalità gioco. o mi guidi tu o corro io: non tutti e due.");
    if (pursuit.laserToyOn)
        return LaserToyLines::fill(QStringLiteral("è già acceso. {target} è lì. sei tu che guardi me."),
                                   laserTargetName());
    pursuit.laserToyOn = true;
    pursuit.laserIdle.reset();
    pursuit.laserCatchAnnounced = false;
    pursuit.laserTargetLastX.reset();
    if (pet.state == PetState::sleep) pet.setState(PetState::walk, 0);
    services_.eventLog->event(laserTag, QStringLiteral("ON da ") + source);
    return LaserToyLines::fill(QStringLiteral("{target} che scappa e io dietro come un cretino. ci sto."),
                               laserTargetName());
}

void World::turnLaserOff(const QString& source) {
    pursuit.laserToyOn = false;
    disengageLaser(QStringLiteral("spento"), true);
    pursuit.laserIdle.reset();
    scheduleNextMouseChase();
    services_.eventLog->event(laserTag, QStringLiteral("OFF (") + source + QStringLiteral(")"));
}

void World::toggleLaserToy() {
    if (pursuit.laserToyOn) {
        const QString target = laserTargetName();
        turnLaserOff(QStringLiteral("menu"));
        pet.showBubble(LaserToyLines::fill(QStringLiteral("🔴 basta. ha vinto {target}."), target), 2.6, false);
        return;
    }
    const QString reply = turnLaserOn(QStringLiteral("menu"));
    if (pursuit.laserToyOn) pet.showBubble(QStringLiteral("🔴 ok. dov'è."), 2.6, false);
    else pet.showBubble(reply, 3.6, false);
}

QString World::forceLaserToy() {
    if (isPinned()) return QStringLiteral("debug: sono inchiodato 📌 — il laser non parte, il freeze vince.");
    if (game.gameModeActive) return QStringLiteral("debug: sei in modalità gioco, il laser non parte.");
    if (pursuit.laserToyOn)
        return QStringLiteral("debug: il laser è già acceso 🔴 — chiudi la chat e muovi il cursore.");
    turnLaserOn(QStringLiteral("debug"));
    const QString mode = resolvedLaserPursuit() == LaserPursuit::ground ? QStringLiteral("a terra (corre sul pavimento)")
                                                                        : QStringLiteral("libero (vola come le gatte)");
    return QStringLiteral("debug: laser acceso 🔴 — bersaglio: ") + laserTargetName() + QStringLiteral(", modo ") +
           mode + QStringLiteral(". chiudi la chat e muovi il cursore.");
}

void World::laserOnFromIntent(const QString& userMessage) {
    pursuitIntentReply(userMessage, turnLaserOn(QStringLiteral("chat")), laserTag);
}

void World::laserOffFromIntent(const QString& userMessage) {
    QString reply;
    if (pursuit.laserToyOn) {
        const QString target = laserTargetName();
        turnLaserOff(QStringLiteral("chat"));
        reply = LaserToyLines::fill(QStringLiteral("spento. ho inseguito {target} e nessuno dei due ne parlerà più."),
                                    target);
    } else {
        reply = QStringLiteral("è già spento. arrivi in ritardo anche su una cosa ferma.");
    }
    pursuitIntentReply(userMessage, reply, laserTag);
}

void World::updateLaserToy(double dt) {
    auto& p = pursuit;
    if (!p.laserToyOn) return;
    const Point pointer = geometry.mouseLocation;
    if (p.laserTargetLastX && std::abs(pointer.x - *p.laserTargetLastX) > 1)
        p.laserTargetFacingRight = pointer.x - *p.laserTargetLastX >= 0;
    p.laserTargetLastX = pointer.x;

    const bool chatOpen = chatHistoryShown();
    const bool bored = chatOpen ? false
                                : p.laserIdle.tick(pointer, dt, p.laserConfig.stillDeadZone, p.laserConfig.boredomTimeout);
    if (const auto reason = LaserShutdowns::reasonFor(isPinned(), game.gameModeActive, bored)) {
        autoShutdownLaser(*reason);
        return;
    }
    if (chatOpen) {
        if (p.laserChase.isEngaged()) disengageLaser(QStringLiteral("chat aperta"), true);
        p.laserIdle.reset();
        return;
    }
    if (p.laserChase.isEngaged()) return;
    if (canEngageLaser()) beginLaserEpisode();
}

bool World::canEngageLaser() const {
    return (pet.state.isIdle() || pet.state == PetState::walk) && !pet.signatureMove && pet.pendingFiles.empty() &&
           pet.pendingLogSnack.empty();
}

void World::beginLaserEpisode() {
    auto& p = pursuit;
    p.laserPursuit = resolvedLaserPursuit();
    p.laserChase.config = p.laserConfig.chase;
    ChasePoseSet poses = ChasePoseSet::none();
    if (p.laserPursuit == LaserPursuit::free) {
        const auto skin = MotionSkin::active();
        poses = ChasePoseSet::resolve([&](const QString& folder) { return skin && skin->hasAction(folder); });
    }
    p.laserChase.start(laserEpisodeDeadline, poses, pet.x <= geometry.mouseLocation.x);
    p.laserCatchAnnounced = false;
    p.laserIdle.reset();
    pet.surface.reset();
    pet.wall.reset();
    pet.orientation = Orientation::floor;
    pet.vx = 0;
    pet.vy = 0;
    pet.setState(PetState::alert, 0);
    pet.chaseFolder = QStringLiteral("alert");
    services_.eventLog->event(laserTag, QStringLiteral("episodio ON (") + LaserPursuits::rawValue(p.laserPursuit) +
                                            QStringLiteral(")"));
}

void World::stepLaserToy(double dt) {
    auto& p = pursuit;
    if (pet.state == PetState::carried) {
        disengageLaser(QStringLiteral("preso in mano"), false);
        return;
    }
    if (chatHistoryShown() || pet.signatureMove || !pet.pendingFiles.empty() || !pet.pendingLogSnack.empty()) {
        disengageLaser(QStringLiteral("interrotto"), true);
        return;
    }
    const bool proceduralFlight = !Pet::skinIsActive() && p.laserPursuit == LaserPursuit::free;
    if (!laserOwnsState(pet.state, proceduralFlight)) {
        disengageLaser(QStringLiteral("stato esterno: ") + pet.state.debugName(), false);
        return;
    }
    const Rect arena = laserArena();
    const bool ground = p.laserPursuit == LaserPursuit::ground;
    const Rect zone = ground ? laserGroundBand(arena) : arena;
    const MouseChaseStep s =
        p.laserChase.step(dt, Point(pet.x, pet.y), geometry.mouseLocation, zone, effectiveWalkSpeed(), &random());
    pet.x = s.position.x;
    pet.y = ground ? std::max(groundY(pet.x), geometry.gameBounds.minY()) : s.position.y;
    pet.facingRight = s.facingRight;
    pet.chaseFolder = s.folder;
    pet.alertTarget = geometry.mouseLocation;

    if (s.folder == QLatin1String("alert")) {
        if (pet.state != PetState::alert) pet.setState(PetState::alert, 0);
    } else if (s.folder == QLatin1String("scratch") || s.folder == QLatin1String("sleep")) {
        if (!pet.state.isIdle()) pet.setState(PetState::idle(IdleAction::sit), 0);
        announceLaserCatch();
    } else {
        const PetState target = proceduralFlight ? PetState::fall : PetState::walk;
        if (pet.state != target) pet.setState(target, 0);
    }
    if (p.laserChase.phase == MouseChasePhase::chase || p.laserChase.phase == MouseChasePhase::alert)
        p.laserCatchAnnounced = false;
    if (s.finished) disengageLaser(QStringLiteral("fine episodio"), true);
}

void World::announceLaserCatch() {
    auto& p = pursuit;
    if (p.laserCatchAnnounced) return;
    p.laserCatchAnnounced = true;
    const double now = clock().now();
    if (now - p.laserLastPuzzle < p.laserConfig.puzzleGap) return;
    p.laserLastPuzzle = now;
    pet.showBubble(random().pick(LaserToyLines::puzzles()), p.laserConfig.puzzleBubble, true);
    if (now - p.laserLastCatchLine >= p.laserConfig.catchLineGap) {
        p.laserLastCatchLine = now;
        SpeechBubble b;
        b.text = LaserToyLines::fill(random().pick(LaserToyLines::catchTemplates()), laserTargetName());
        b.startTime = now + p.laserConfig.puzzleBubble + 0.15;
        b.duration = 3.8;
        b.isSpontaneous = true;
        pet.bubbleQueue.push_back(b);
    }
    services_.eventLog->event(laserTag, QStringLiteral("cattura (che non è una cattura)"));
}

void World::autoShutdownLaser(LaserShutdown reason) {
    auto& p = pursuit;
    const bool wasGround = p.laserPursuit == LaserPursuit::ground;
    const QString target = laserTargetName();
    p.laserToyOn = false;
    disengageLaser(QStringLiteral("spento"), true);
    p.laserIdle.reset();
    scheduleNextMouseChase();
    services_.eventLog->event(laserTag, QStringLiteral("OFF (auto:") + LaserShutdowns::rawValue(reason) +
                                            QStringLiteral(")"));
    switch (reason) {
    case LaserShutdown::pinned:
        pet.showBubble(QStringLiteral("mi inchiodi e lasci il laser acceso 📌. lo spengo io, prima di impazzire."), 4.2,
                       true);
        break;
    case LaserShutdown::gameMode:
        pet.showBubble(QStringLiteral("sei in modalità gioco. o mi guidi tu o corro io: non tutti e due."), 4.2, true);
        break;
    case LaserShutdown::bored:
        if (wasGround) pet.setState(PetState::idle(IdleAction::sit), 6);
        pet.showBubble(LaserToyLines::fill(random().pick(LaserToyLines::boredomTemplates()), target), 4.2, true);
        break;
    }
}

void World::disengageLaser(const QString& reason, bool fall) {
    auto& p = pursuit;
    if (!p.laserChase.isEngaged()) return;
    p.laserChase.stop();
    pet.chaseFolder.reset();
    p.laserCatchAnnounced = false;
    p.laserIdle.reset();
    if (fall) {
        pet.surface.reset();
        pet.wall.reset();
        pet.orientation = Orientation::floor;
        pet.vx = 0;
        pet.vy = 0;
        pet.setState(PetState::fall, 0);
    }
    services_.eventLog->event(laserTag, QStringLiteral("episodio OFF (") + reason + QStringLiteral(")"));
}
