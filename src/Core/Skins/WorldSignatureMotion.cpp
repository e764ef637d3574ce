// Makes the pet travel while a signature move plays: slides for displacements, flights with a
// landing for arcs, always inside the play area.

#include <algorithm>
#include <cmath>

#include "Core/Motion/MotionSkin.h"
#include "Core/Skins/SignatureMotion.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"

namespace {

constexpr double signatureGravity = 1400;
constexpr double signatureSlack = 0.05;

double sigMargin(const World& w) {
    return Pet::skinIsActive(w.clock(), w.defaults()) ? 33.0 : w.pet.stats.stageRadius();
}

double sigClampedX(const World& w, double x) {
    const Rect& b = w.geometry.gameBounds;
    const double m = sigMargin(w);
    return std::max(b.minX() + m, std::min(x, b.maxX() - m));
}

double sigClampedY(const World& w, double y) {
    const Rect& b = w.geometry.gameBounds;
    return std::max(b.minY(), std::min(y, b.maxY() - sigMargin(w)));
}

bool sigFinishPhase(World& w, SignatureMotionPlan& plan, double now) {
    if (plan.advancePhase(w.pet.x, w.pet.y, now)) {
        w.pet.signatureMoveDuration = std::max(0.0, now - w.pet.signatureMoveStart);
        return true;
    }
    if (plan.airborne) w.pet.surface.reset();
    return false;
}

void sigStepArc(World& w, SignatureMotionPlan& plan, double now) {
    if (!plan.airborne) {
        sigFinishPhase(w, plan, now);
        return;
    }
    const auto s = plan.arcState(now);
    const double nx = sigClampedX(w, s.x);
    if (s.vy < 0) {
        std::optional<Surface> landing;
        for (const Surface& f : w.geometry.floors) {
            if (f.y < s.y - 0.5 || f.y > w.pet.y + 0.5 || nx < f.xMin || nx > f.xMax) continue;
            if (!landing || f.y > landing->y) landing = f;
        }
        if (!landing) {
            const double g = w.groundY(nx);
            if (s.y <= g) {
                for (const Surface& f : w.geometry.floors)
                    if (std::abs(f.y - g) <= 0.5 && f.xMin <= nx && nx <= f.xMax) {
                        landing = f;
                        break;
                    }
                if (!landing && !w.geometry.floors.empty()) landing = w.geometry.floors.front();
                if (!landing) {
                    Surface ground;
                    ground.y = g;
                    ground.xMin = w.geometry.gameBounds.minX();
                    ground.xMax = w.geometry.gameBounds.maxX();
                    ground.orientation = Orientation::floor;
                    landing = ground;
                }
            }
        }
        if (landing) {
            w.pet.x = nx;
            w.pet.y = landing->y;
            w.pet.surface = landing;
            w.pet.orientation = Orientation::floor;
            w.pet.vx = 0;
            w.pet.vy = 0;
            plan.airborne = false;
            sigFinishPhase(w, plan, now);
            return;
        }
    }
    w.pet.x = nx;
    w.pet.y = std::min(s.y, w.geometry.gameBounds.maxY() - sigMargin(w));
}

}  // namespace

void World::beginSignatureMotion(const QString& action, std::optional<double> overrideDuration) {
    pet.signatureMotion.reset();
    if (pet.signatureMoveHoldLast || pet.orientation == Orientation::ceiling) return;
    const auto skin = MotionSkin::active();
    if (!skin) return;
    const auto meta = skin->package().meta(action);
    if (!meta.motionSegments || meta.motionSegments->empty()) return;
    const int n = skin->frameCount(action);
    if (n < 1) return;
    auto phases = SignatureMotionMath::buildPhases(*meta.motionSegments, meta.motionIsList, n, meta.fps,
                                                   signatureGravity, pet.facingRight ? 1 : -1, 1);
    double total = 0;
    for (const auto& p : phases) total += p.duration;
    if (phases.empty() || !(total > 0)) return;
    int cycles = 1;
    if (overrideDuration && *overrideDuration > 0)
        cycles = std::max(1, int(std::llround(*overrideDuration / total)));
    pet.signatureMoveDuration = total * cycles;
    auto plan = std::make_shared<SignatureMotionPlan>();
    plan->phases = std::move(phases);
    plan->frameCount = n;
    plan->nominalCycleDuration = total;
    plan->cyclesPlanned = cycles;
    plan->cycleStart = plan->phaseStart = pet.signatureMoveStart;
    plan->originX = pet.x;
    plan->originY = pet.y;
    plan->airborne = plan->phases.front().kind == SignatureMotionPhase::Kind::arc;
    if (plan->airborne) pet.surface.reset();
    pet.signatureMotion = std::move(plan);
}

void World::stepSignatureMotion(double) {
    if (!pet.signatureMotion) return;
    SignatureMotionPlan& plan = *pet.signatureMotion;
    if (plan.cycleIndex >= plan.cyclesPlanned) return;
    const double now = clock().now();
    const double elapsed = now - pet.signatureMoveStart;
    if (pet.signatureMoveDuration <= elapsed + signatureSlack) pet.signatureMoveDuration = elapsed + signatureSlack;
    const SignatureMotionPhase* phase = plan.current();
    if (!phase) {
        pet.signatureMoveDuration = std::max(0.0, elapsed);
        return;
    }
    switch (phase->kind) {
    case SignatureMotionPhase::Kind::ground:
        if (now - plan.phaseStart >= phase->duration) sigFinishPhase(*this, plan, now);
        break;
    case SignatureMotionPhase::Kind::displace: {
        const auto p = plan.displacePosition(now);
        pet.x = sigClampedX(*this, p.x);
        pet.y = sigClampedY(*this, p.y);
        if (now - plan.phaseStart >= phase->duration) sigFinishPhase(*this, plan, now);
        break;
    }
    case SignatureMotionPhase::Kind::arc: sigStepArc(*this, plan, now); break;
    }
}

bool World::signatureMotionAirborne() const { return pet.signatureMotion && pet.signatureMotion->airborne; }

bool World::signatureMotionEndsAirborne() {
    if (!pet.signatureMotion) return false;
    const auto& phases = pet.signatureMotion->phases;
    const bool lifts = std::any_of(phases.begin(), phases.end(), [](const SignatureMotionPhase& p) {
        return p.kind == SignatureMotionPhase::Kind::displace && p.dy != 0;
    });
    if (!lifts || pet.orientation != Orientation::floor) return false;
    for (const Surface& f : geometry.floors)
        if (std::abs(f.y - pet.y) <= 2.5 && f.xMin <= pet.x && pet.x <= f.xMax) return false;
    return groundY(pet.x) + 0.5 < pet.y;
}
