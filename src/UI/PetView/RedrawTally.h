#pragma once

#include <array>

#include <QtGlobal>

#include "Platform/Log.h"

TARBIK_DECLARE_LOG(lcPetView)

// Who made the pet view redraw, counted while the "tarbik.PetView" debug log is on and written to
// it when the view goes away: the ticks, the redraws asked for and left out, why a frame had no key
// to compare (a moving pet, an effect that moves with the clock…) and which part of the key changed
// when it had one. Finding what keeps a resting pet busy starts here.
class RedrawTally {
public:
    // The parts of the redraw key, in the order the key adds them.
    enum Part {
        area,
        generations,
        position,
        pose,
        spriteFrame,
        bodyClock,
        blink,
        yawn,
        eyes,
        needsAndMood,
        machineLoad,
        pendingAndEra,
        zParticles,
        sweat,
        pinBadge,
        bubble,
        battery,
        partCount
    };
    // Why a frame was drawn without comparing keys.
    enum Unkeyed {
        notCalm,
        wholeView,
        emptyArea,
        animationSource,
        clockOverlays,
        skinAura,
        idleEase,
        unkeyedCount
    };

    static const char* partName(Part p);
    static const char* unkeyedName(Unkeyed u);

    std::array<qint64, partCount> changed{};
    std::array<qint64, unkeyedCount> unkeyed{};
    // The states a pet that is not calm was drawn in, by kind.
    std::array<qint64, 32> notCalmByKind{};
    qint64 ticks = 0;
    qint64 pacedOut = 0;  // calm ticks not looked at (one in three at the fast pace)
    qint64 requests = 0;
    qint64 skipped = 0;
    qint64 drawn = 0;
    qint64 paints = 0;
    qint64 firstTickMs = 0;
    qint64 lastTickMs = 0;

    // The key's parts of the last keyed frame, to tell which of them changed.
    std::array<quint64, partCount> lastParts{};
    bool haveLastParts = false;

    void noteKeyParts(const std::array<quint64, partCount>& parts);
    // One line per figure, with rates per second over the ticks' span.
    void writeToLog() const;
};
