/*
 * Works out where a peeking pet is drawn, whether a peek may start, and how the user's knobs
 * become settings. Screen coordinates run upwards, so a window's top edge is its maxY.
 */
#include "Core/Space/WindowPeekGeometry.h"

#include <algorithm>

#include "Platform/Defaults.h"

namespace WindowPeekGeometry {

Result compute(const Rect& W, const Rect& S, double r, double D) {
    Result out;
    // A radius of 40 asks for a span of at least 96; the floor of 80 takes over for small pets.
    const double minSpan = std::max(2.4 * r, 80.0);
    out.clipMinX = std::max(S.minX(), W.minX());
    out.clipMaxX = std::min(S.maxX(), W.maxX());
    if (out.clipMaxX - out.clipMinX < minSpan) {
        // A narrow window still gives the pet room to show itself, but never beyond the screen.
        const double c = (out.clipMinX + out.clipMaxX) / 2;
        out.clipMinX = std::max(S.minX(), c - minSpan / 2);
        out.clipMaxX = std::min(c + minSpan / 2, S.maxX());
    }
    // The line stays at least 2 below the screen's top, even for a window that reaches higher.
    out.clipY = std::min(S.maxY() - 2, W.maxY());
    out.targetX = std::min(std::max(W.midX(), out.clipMinX), out.clipMaxX);
    out.targetY = out.clipY - r * D;
    return out;
}

Rect fallbackStrip(const Rect& b) { return Rect(b.minX(), b.maxY() - 4, b.width(), 4); }

bool mayStart(const StartFacts& f) {
    return f.idleOrWalking && !f.pinned && !f.hunting && !f.laserOn && !f.cameoFlying && !f.gameMode;
}

bool isRateLimited(double now, double last, double minGap) { return last > 0 && now - last < minGap; }

// The line goes 0.4 s before a user-set reveal ends, but stays at least 1 s: a reveal of 3 gives
// 2.6.
double Settings::bubbleDuration() const { return revealSet ? std::max(revealPhase - 0.4, 1.0) : 3.6; }

Settings Settings::fromKnobs(bool enabled, double minGapMin, double pauseSec, double revealSec, double depthBelowEdge) {
    Settings s;
    s.enabled = enabled;
    if (minGapMin > 0.5) s.minGap = minGapMin * 60;
    // The pause is added to a fixed 4 s, so a knob of 2 hides the pet for 6.
    if (pauseSec > 0.01) s.hiddenPhase = pauseSec + 4;
    if (revealSec > 0.01) {
        s.revealPhase = revealSec;
        s.revealSet = true;
    }
    if (depthBelowEdge > 0.01) s.depth = depthBelowEdge;
    return s;
}

Settings Settings::read(const Defaults& d) {
    return fromKnobs(d.boolValue(QStringLiteral("peek.enabled"), true), d.doubleValue(QStringLiteral("peek.minGapMin")),
                     d.doubleValue(QStringLiteral("peek.pauseSec")), d.doubleValue(QStringLiteral("peek.revealSec")),
                     d.doubleValue(QStringLiteral("peek.depthBelowEdge")));
}

}  // namespace WindowPeekGeometry
