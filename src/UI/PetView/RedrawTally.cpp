#include "UI/PetView/RedrawTally.h"

#include <algorithm>

#include <QString>

#include "Core/Pet/PetState.h"
#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcPetView, "PetView")

const char* RedrawTally::partName(Part p) {
    switch (p) {
    case area: return "area";
    case generations: return "settings/skin generation";
    case position: return "whole-pixel position";
    case pose: return "pose";
    case spriteFrame: return "sprite frame";
    case bodyClock: return "body clock step";
    case blink: return "blink";
    case yawn: return "yawn";
    case eyes: return "eyes";
    case needsAndMood: return "needs and mood";
    case machineLoad: return "machine load";
    case pendingAndEra: return "pending files and era";
    case zParticles: return "sleep Zs";
    case sweat: return "sweat";
    case pinBadge: return "pin badge";
    case bubble: return "balloon";
    case battery: return "battery badge";
    case partCount: break;
    }
    return "?";
}

const char* RedrawTally::unkeyedName(Unkeyed u) {
    switch (u) {
    case notCalm: return "pet moving, or not resting in place";
    case wholeView: return "whole view";
    case emptyArea: return "empty area";
    case animationSource: return "animation source";
    case clockOverlays: return "carrots, dice, coin or thought number";
    case skinAura: return "skin aura";
    case idleEase: return "idle pose easing";
    case unkeyedCount: break;
    }
    return "?";
}

void RedrawTally::noteKeyParts(const std::array<quint64, partCount>& parts) {
    if (haveLastParts)
        for (int i = 0; i < partCount; ++i)
            if (parts[size_t(i)] != lastParts[size_t(i)]) ++changed[size_t(i)];
    lastParts = parts;
    haveLastParts = true;
}

void RedrawTally::writeToLog() const {
    const double span = std::max(1e-3, double(lastTickMs - firstTickMs) / 1000.0);
    const auto rate = [span](qint64 n) { return QString::number(double(n) / span, 'f', 2); };
    qCDebug(lcPetView).noquote() << QStringLiteral("PetView: redraws over %1 s: ticks %2 (%3/s), paced out %4, asked %5 (%6/s), "
                                                   "left out %7 (%8/s), drawn %9 (%10/s), paint events %11 (%12/s)")
                                        .arg(QString::number(span, 'f', 1), QString::number(ticks), rate(ticks),
                                             QString::number(pacedOut), QString::number(requests), rate(requests),
                                             QString::number(skipped), rate(skipped), QString::number(drawn),
                                             rate(drawn), QString::number(paints), rate(paints));
    for (int i = 0; i < unkeyedCount; ++i)
        if (unkeyed[size_t(i)])
            qCDebug(lcPetView).noquote() << QStringLiteral("PetView:   drawn without a key (%1): %2/s")
                                                .arg(QLatin1String(unkeyedName(Unkeyed(i))), rate(unkeyed[size_t(i)]));
    for (int k = 0; k < PetState::kindCount; ++k)
        if (notCalmByKind[size_t(k)])
            qCDebug(lcPetView).noquote()
                << QStringLiteral("PetView:     not calm while %1: %2/s")
                       .arg(PetState::plain(PetState::Kind(k)).debugName(), rate(notCalmByKind[size_t(k)]));
    for (int i = 0; i < partCount; ++i)
        if (changed[size_t(i)])
            qCDebug(lcPetView).noquote() << QStringLiteral("PetView:   key part changed (%1): %2/s")
                                                .arg(QLatin1String(partName(Part(i))), rate(changed[size_t(i)]));
}
