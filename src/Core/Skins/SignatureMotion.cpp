#include "Core/Skins/SignatureMotion.h"

#include <algorithm>
#include <cmath>

namespace SignatureMotionMath {

double ease(SpriteMotion::Easing e, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (e) {
    case SpriteMotion::Easing::linear: return t;
    case SpriteMotion::Easing::easeOutQuad: return 1 - (1 - t) * (1 - t);
    case SpriteMotion::Easing::easeInOutCubic: {
        if (t < 0.5) return 4 * t * t * t;
        const double u = 2 - 2 * t;
        return 1 - u * u * u / 2;
    }
    }
    return t;
}

std::pair<int, int> resolveWindow(std::optional<int> fromFrame, std::optional<int> toFrame, int n) {
    const int from = fromFrame.value_or(0), to = toFrame.value_or(n - 1);
    if (from >= 0 && to >= from && to < n) return {from, to};
    return {0, n - 1};
}

std::optional<std::pair<int, int>> resolveListWindow(std::optional<int> fromFrame, std::optional<int> toFrame, int n) {
    if ((!fromFrame && !toFrame) || n < 1) return std::nullopt;
    const int from = fromFrame.value_or(0), to = toFrame.value_or(n - 1);
    if (from >= 0 && to >= from && to < n) return std::pair{from, to};
    return std::nullopt;
}

int arcFrameIndex(double prog, int n, std::optional<int> apexFrame) {
    if (n < 1) return 0;
    prog = std::clamp(prog, 0.0, 1.0);
    if (apexFrame && *apexFrame >= 0 && *apexFrame <= n - 1) {
        if (prog < 0.2) return 0;
        if (prog < 0.85) return *apexFrame;
        return n - 1;
    }
    return std::min(n - 1, int(prog * n));
}

std::vector<SignatureMotionPhase> buildPhases(const std::vector<SpriteMotion>& segments, bool isList, int n,
                                              double fps, double gravity, double facingSign, double upSign) {
    using Phase = SignatureMotionPhase;
    if (n < 1) return {};
    struct Kept {
        std::pair<int, int> window;
        const SpriteMotion* segment;
    };
    std::vector<Kept> kept;
    for (const SpriteMotion& s : segments) {
        if (s.kind == SpriteMotion::Kind::none) continue;
        if (s.kind == SpriteMotion::Kind::arc && !(s.height > 0)) continue;
        if (isList) {
            const auto w = resolveListWindow(s.fromFrame, s.toFrame, n);
            if (!w) continue;
            kept.push_back({*w, &s});
        } else {
            kept.push_back({resolveWindow(s.fromFrame, s.toFrame, n), &s});
        }
    }
    if (kept.empty()) return {};
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Kept& a, const Kept& b) { return a.window.first < b.window.first; });
    std::vector<Kept> windows;
    for (const Kept& k : kept)
        if (windows.empty() || k.window.first > windows.back().window.second) windows.push_back(k);

    const double rate = std::max(fps, 0.1);
    std::vector<Phase> phases;
    int cursor = 0;
    for (const Kept& k : windows) {
        const auto [from, to] = k.window;
        if (from > cursor) {
            Phase g;
            g.frameFrom = cursor;
            g.frameTo = from - 1;
            g.duration = (from - cursor) / rate;
            phases.push_back(g);
        }
        const SpriteMotion& s = *k.segment;
        if (s.kind == SpriteMotion::Kind::displace) {
            Phase d;
            d.kind = Phase::Kind::displace;
            d.frameFrom = from;
            d.frameTo = to;
            d.easing = s.easing;
            d.dx = s.dx * facingSign;
            d.dy = s.dy * upSign;
            d.duration = (isList && s.duration.seconds) ? *s.duration.seconds : (to - from + 1) / rate;
            phases.push_back(d);
        } else if (gravity > 0) {
            ArcProfile a;
            a.gravity = gravity;
            a.vy0 = std::sqrt(2 * gravity * s.height);
            a.tApex = a.vy0 / gravity;
            a.flightTime = 2 * a.tApex;
            if (a.flightTime > 0) {
                a.vx = s.reach * facingSign / a.flightTime;
                Phase p;
                p.kind = Phase::Kind::arc;
                p.frameFrom = from;
                p.frameTo = to;
                p.duration = a.flightTime;
                p.arc = a;
                p.apexFrame = s.apexFrame;
                phases.push_back(p);
            }
        }
        cursor = to + 1;
    }
    if (cursor <= n - 1) {
        Phase g;
        g.frameFrom = cursor;
        g.frameTo = n - 1;
        g.duration = (n - cursor) / rate;
        phases.push_back(g);
    }
    if (std::none_of(phases.begin(), phases.end(), [](const Phase& p) { return p.kind != Phase::Kind::ground; }))
        return {};
    if (!isList && windows.size() == 1 && windows.front().segment->kind == SpriteMotion::Kind::displace &&
        windows.front().segment->duration.seconds) {
        double sum = 0;
        for (const Phase& p : phases) sum += p.duration;
        if (sum > 0) {
            const double k = *windows.front().segment->duration.seconds / sum;
            for (Phase& p : phases) p.duration *= k;
        }
    }
    return phases;
}

}  // namespace SignatureMotionMath

bool SignatureMotionPlan::advancePhase(double x, double y, double now) {
    originX = x;
    originY = y;
    phaseStart = now;
    ++phaseIndex;
    if (phaseIndex >= int(phases.size())) {
        ++cycleIndex;
        phaseIndex = 0;
        cycleStart = now;
        if (cycleIndex >= cyclesPlanned) {
            airborne = false;
            return true;
        }
        if (phases.empty()) {
            airborne = false;
            return false;
        }
    }
    airborne = phases[size_t(phaseIndex)].kind == SignatureMotionPhase::Kind::arc;
    return false;
}

SignatureMotionPlan::Position SignatureMotionPlan::displacePosition(double now) const {
    const SignatureMotionPhase* p = current();
    if (!p || p->kind != SignatureMotionPhase::Kind::displace || !(p->duration > 0)) return {originX, originY};
    const double prog = std::clamp(std::max(0.0, now - phaseStart) / p->duration, 0.0, 1.0);
    const double e = SignatureMotionMath::ease(p->easing, prog);
    return {originX + p->dx * e, originY + p->dy * e};
}

SignatureMotionPlan::Flight SignatureMotionPlan::arcState(double now) const {
    const SignatureMotionPhase* p = current();
    if (!p || !p->arc) return {originX, originY, 0, 0};
    const double t = std::max(0.0, now - phaseStart);
    const auto& a = *p->arc;
    return {originX + a.vx * t, originY + a.vy0 * t - a.gravity * t * t / 2, a.vy0 - a.gravity * t, t};
}

int SignatureMotionPlan::frameIndex(double now, double) const {
    if (frameCount < 1) return 0;
    const SignatureMotionPhase* p = current();
    if (!p) return frameCount - 1;
    const double elapsed = std::max(0.0, now - phaseStart);
    const int count = p->frameTo - p->frameFrom + 1;
    if (p->kind == SignatureMotionPhase::Kind::arc) {
        const double prog = p->duration > 0 ? std::clamp(elapsed / p->duration, 0.0, 1.0) : 1.0;
        if (p->apexFrame && *p->apexFrame >= p->frameFrom && *p->apexFrame <= p->frameTo) {
            if (prog < 0.2) return p->frameFrom;
            if (prog < 0.85) return *p->apexFrame;
            return p->frameTo;
        }
        return p->frameFrom + std::min(count - 1, int(prog * count));
    }
    if (!(p->duration > 0)) return p->frameTo;
    const double prog = std::min(elapsed / p->duration, 1.0);
    return std::min(p->frameFrom + std::min(count - 1, int(prog * count)), p->frameTo);
}
