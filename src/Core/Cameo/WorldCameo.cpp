// The skin's visiting character: every few hours of stepped time it flies across the top of the
// screen, pops up beside the pet or stands in for it for a moment.

#include <cmath>

#include "Core/Cameo/CameoClips.h"
#include "Core/Cameo/CameoScheduler.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/World.h"
#include "Platform/Random.h"

namespace {

constexpr double cameoPopupOffset = 70;
constexpr double cameoEdgeMargin = 160;
const QString cameoSpaceshipName = QStringLiteral("l'astronave");

using CameoSkinInfo = CameoClips::SkinCameo;
using CameoClip = CameoClips::Clip;

const CameoSkinInfo& cameoSkinInfo() { return CameoClips::active(); }

bool cameoCounts(const CameoSkinInfo& info) {
    return !info.clips.empty() || info.skin == QLatin1String("zevevodo");
}

QString cameoOneDecimal(double v) { return QString::asprintf("%.1f", v); }

CameoScheduler::PetActivity cameoPetActivity(const World& w) {
    return {.petFree = w.petIsFree(),
            .mouseChase = w.mouseChaseRunning(),
            .laserOn = w.pursuit.laserToyOn,
            .ascension = w.pet.state == PetState::phoenixAscension || w.pet.state == PetState::sageAscension,
            .signatureMove = w.pet.signatureMove.has_value()};
}

}  // namespace

bool World::cameoInFlight() const { return cameo.flight.has_value(); }

void World::updateCameo(double dt) {
    cameoClock.cameoClock += dt;
    const double now = cameoClock.cameoClock;
    if (!cameo.nextRollAt) cameo.nextRollAt = now + CameoScheduler::drawRollWait(random());
    if (!cameo.flight) {
        // The clock decides on most frames; the skin and the settings are consulted only when it allows.
        if (!CameoScheduler::rollDue(cameo, now)) return;
        const CameoScheduler::StartGates gates{.skinHasCameo = cameoCounts(cameoSkinInfo()),
                                               .gameMode = game.gameModeActive,
                                               .pinned = isPinned()};
        if (CameoScheduler::shouldStart(cameo, now, gates)) beginCameoFlight(std::nullopt);
        return;
    }
    CameoFlight& f = *cameo.flight;
    const bool interrupted = CameoScheduler::interrupts(f.mode, cameoPetActivity(*this));
    if (!interrupted) {
        f.elapsed += dt;
        if (!CameoScheduler::flightFinished(f)) return;
    }
    const QString name = cameoDisplayName();
    cameo.flight.reset();
    cameo.lastEndedAt = now;
    cameo.nextRollAt = now + CameoScheduler::drawRollWait(random());
    services_.eventLog->event(QStringLiteral("cameo"),
                              name + QStringLiteral(" sparita/o, ") +
                                  (interrupted ? QStringLiteral("interrotta con grazia (caccia/laser/ascensione)")
                                               : QStringLiteral("fine volo")));
}

bool World::beginCameoFlight(std::optional<int> forcedIndex) {
    const CameoSkinInfo& info = cameoSkinInfo();
    const int count = int(info.clips.size());
    const int index = forcedIndex ? *forcedIndex
                                  : CameoScheduler::pickEventIndex(count, [this](int n) {
                                        return random().intIn(0, n - 1);
                                    }).value_or(-1);
    const CameoClip* clip = (index >= 0 && index < count) ? &info.clips[size_t(index)] : nullptr;
    const auto mode = clip ? CameoModes::fromRaw(clip->event.playMode()).value_or(CameoPlayMode::cross)
                           : CameoPlayMode::cross;

    CameoFlight f;
    f.eventIndex = clip ? index : -1;
    f.mode = mode;
    if (mode == CameoPlayMode::cross) {
        f.direction = random().chance(0.5) ? CameoDirection::leftToRight : CameoDirection::rightToLeft;
        f.duration = CameoScheduler::drawCrossDuration(random());
        Rect b = geometry.gameBounds;
        if (!(b.width() > 0 && b.height() > 0)) b = geometry.fullBounds;
        if (!(b.width() > 0 && b.height() > 0)) b = Rect(0, 0, 1440, 900);
        f.y = random().uniform(b.minY() + b.height() * 2.0 / 3.0, b.minY() + b.height() * 0.92);
        f.boundsMinX = b.minX();
        f.boundsMaxX = b.maxX();
        cameo.flight = f;
        services_.eventLog->event(QStringLiteral("cameo"),
                                  cameoDisplayName() + QStringLiteral(" in volo (") +
                                      (f.direction == CameoDirection::leftToRight ? QStringLiteral("→")
                                                                                  : QStringLiteral("←")) +
                                      QStringLiteral(", ") + cameoOneDecimal(f.duration) + QStringLiteral("s)"));
        return true;
    }
    if (!CameoScheduler::mayStart(mode, cameoPetActivity(*this))) return false;
    const auto tweaks = CameoScheduler::resolveTweaks(mode, clip->event.scaleTweak, clip->event.dy,
                                                      clip->event.holdFirst);
    f.duration = CameoScheduler::naturalSceneDuration(tweaks.holdFirst, clip->frameCount, clip->event.effectiveFps());
    f.direction = CameoDirection::leftToRight;
    if (mode == CameoPlayMode::popup) {
        f.anchorX = pet.x + (pet.facingRight ? cameoPopupOffset : -cameoPopupOffset);
        f.anchorY = pet.y;
        f.anchorFacingRight = !pet.facingRight;
    } else {
        f.anchorX = pet.x;
        f.anchorY = pet.y;
        f.anchorFacingRight = pet.facingRight;
    }
    cameo.flight = f;
    services_.eventLog->event(QStringLiteral("cameo"),
                              cameoDisplayName() +
                                  (mode == CameoPlayMode::popup ? QStringLiteral(" spunta vicino al pet (")
                                                                : QStringLiteral(" sostituisce il pet (")) +
                                  cameoOneDecimal(f.duration) + QStringLiteral("s)"));
    return true;
}

std::optional<World::CameoFrame> World::cameoCurrentFrame() const {
    if (!cameo.flight) return std::nullopt;
    const CameoFlight& f = *cameo.flight;
    if (f.mode != CameoPlayMode::cross) return CameoFrame{f.anchorX, f.anchorY, f.anchorFacingRight};
    const bool ltr = f.direction == CameoDirection::leftToRight;
    const double start = ltr ? f.boundsMinX - cameoEdgeMargin : f.boundsMaxX + cameoEdgeMargin;
    const double end = ltr ? f.boundsMaxX + cameoEdgeMargin : f.boundsMinX - cameoEdgeMargin;
    return CameoFrame{start + f.progress() * (end - start), f.y + 9 * std::sin(1.6 * f.elapsed), ltr};
}

QString World::cameoDisplayName() const {
    const CameoSkinInfo& info = cameoSkinInfo();
    if (cameo.flight && cameo.flight->eventIndex >= 0 && cameo.flight->eventIndex < int(info.clips.size())) {
        const auto& name = info.clips[size_t(cameo.flight->eventIndex)].event.name;
        if (name && !name->isEmpty()) return *name;
    }
    if (info.meta && info.meta->name && !info.meta->name->isEmpty()) return *info.meta->name;
    if (!info.hasFrames) return cameoSpaceshipName;
    return info.skin.isEmpty() ? QStringLiteral("cameo") : info.skin;
}

QString World::forceCameo(std::optional<CameoPlayMode> mode) {
    const CameoSkinInfo& info = cameoSkinInfo();
    const QString skin = info.skin.isEmpty() ? QStringLiteral("procedurale") : info.skin;
    if (info.clips.empty() && info.skin != QLatin1String("zevevodo"))
        return QStringLiteral("debug: la skin '") + skin +
               QStringLiteral("' non ha un cameo (nessuna cartella cameo/, e non è zevevodo) — niente da mostrare.");
    if (cameo.flight) return QStringLiteral("debug: ") + cameoDisplayName() + QStringLiteral(" è già in volo — aspetta che sparisca.");
    bool started;
    if (mode) {
        int found = -1;
        for (int i = 0; i < int(info.clips.size()); ++i)
            if (CameoModes::fromRaw(info.clips[size_t(i)].event.playMode()) == mode) {
                found = i;
                break;
            }
        if (found < 0) {
            const QString label = *mode == CameoPlayMode::cross   ? QStringLiteral("attraversata (cross)")
                                  : *mode == CameoPlayMode::popup ? QStringLiteral("popup (spunta vicino, fermo)")
                                                                  : QStringLiteral("replace (sostituisce il pet)");
            return QStringLiteral("debug: la skin '") + skin + QStringLiteral("' non ha un cameo in modalità ") +
                   label + QStringLiteral(" — niente da mostrare.");
        }
        started = beginCameoFlight(found);
    } else {
        started = beginCameoFlight(std::nullopt);
    }
    if (!started || !cameo.flight)
        return QStringLiteral("debug: 🕷️ replace non parte ora — Tarbik deve essere libero (a spasso o fermo), non a "
                              "metà di caccia/laser/ascensione/altro. Riprova.");
    const CameoPlayMode m = cameo.flight->mode;
    const QString description = m == CameoPlayMode::cross   ? QStringLiteral("attraversa e sparisce da solo/a")
                                : m == CameoPlayMode::popup ? QStringLiteral("spunta vicino a te")
                                                            : QStringLiteral("sostituisce il pet — torna dopo la scena");
    return QStringLiteral("debug: 🚀 ") + cameoDisplayName() + QStringLiteral(" in volo — ") + description +
           QStringLiteral(".");
}
