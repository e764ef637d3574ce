#include "Core/Settings/FeatureSwitches.h"

#include <cmath>

#include "Platform/Defaults.h"

namespace FeatureSwitches {

namespace {

bool flag(const Defaults& d, const char* key, bool fallback) { return d.flag(key, fallback); }

double knob(const Defaults& d, const char* key, double fallback) {
    return d.doubleValue(QString::fromLatin1(key), fallback);
}

}  // namespace

bool hardwareReactionsEnabled(const Defaults& d) { return flag(d, "HardwareReactions.enabled", true); }
bool autoSnackEnabled(const Defaults& d) { return flag(d, "AutoSnack.enabled", true); }
bool windowJumpsEnabled(const Defaults& d) { return flag(d, "WindowJumps.enabled", true); }
bool idlenessEnabled(const Defaults& d) { return flag(d, "Idleness.enabled", true); }
bool playfulMovesEnabled(const Defaults& d) { return flag(d, "PlayfulMoves.enabled", true); }
bool carrotsEnabled(const Defaults& d) { return flag(d, "Carrots.enabled", true); }
bool kaomojiBubblesEnabled(const Defaults& d) { return flag(d, "Kaomoji.enabled", true); }
bool clipboardPeekEnabled(const Defaults& d) { return flag(d, "ClipboardPeek.enabled", true); }
bool clipboardHistoryEnabled(const Defaults& d) { return flag(d, "ClipboardHistory.enabled", true); }
bool terminalEnabled(const Defaults& d) { return flag(d, "Terminal.enabled", false); }
bool windowPeekEnabled(const Defaults& d) { return flag(d, "peek.enabled", true); }
bool ambientEnabled(const Defaults& d) { return flag(d, "ambient.enabled", true); }
bool relaxingEnabled(const Defaults& d) { return flag(d, "Relaxing.enabled", true); }

double carrotBlacklistMin(const Defaults& d) { return knob(d, "carrot.blacklistMin", 5); }
double carrotJumpMaxReach(const Defaults& d) { return knob(d, "carrot.jumpMaxReach", 350); }
double carrotJumpMaxHeight(const Defaults& d) { return knob(d, "carrot.jumpMaxHeight", 240); }
double carrotJumpApexMargin(const Defaults& d) { return knob(d, "carrot.jumpApexMargin", 20); }
double carrotJumpMaxVy(const Defaults& d) { return knob(d, "carrot.jumpMaxVy", 820); }
double idleLifeTimeScale(const Defaults& d) { return knob(d, "debug.idleLifeTimeScale", 1); }

int diaryEvolutionsSincePersonalitySync(const Defaults& d) {
    return d.intValue(QStringLiteral("World.diaryEvolutionsSinceSync"), 0);
}

bool hardwareReactionsEnabled() { return hardwareReactionsEnabled(Defaults::shared()); }
bool autoSnackEnabled() { return autoSnackEnabled(Defaults::shared()); }
bool windowJumpsEnabled() { return windowJumpsEnabled(Defaults::shared()); }
bool idlenessEnabled() { return idlenessEnabled(Defaults::shared()); }
bool playfulMovesEnabled() { return playfulMovesEnabled(Defaults::shared()); }
bool carrotsEnabled() { return carrotsEnabled(Defaults::shared()); }
bool kaomojiBubblesEnabled() { return kaomojiBubblesEnabled(Defaults::shared()); }
bool clipboardPeekEnabled() { return clipboardPeekEnabled(Defaults::shared()); }
bool clipboardHistoryEnabled() { return clipboardHistoryEnabled(Defaults::shared()); }
bool terminalEnabled() { return terminalEnabled(Defaults::shared()); }
bool windowPeekEnabled() { return windowPeekEnabled(Defaults::shared()); }
bool ambientEnabled() { return ambientEnabled(Defaults::shared()); }
bool relaxingEnabled() { return relaxingEnabled(Defaults::shared()); }
double carrotBlacklistMin() { return carrotBlacklistMin(Defaults::shared()); }
double carrotJumpMaxReach() { return carrotJumpMaxReach(Defaults::shared()); }
double carrotJumpMaxHeight() { return carrotJumpMaxHeight(Defaults::shared()); }
double carrotJumpApexMargin() { return carrotJumpApexMargin(Defaults::shared()); }
double carrotJumpMaxVy() { return carrotJumpMaxVy(Defaults::shared()); }
int diaryEvolutionsSincePersonalitySync() { return diaryEvolutionsSincePersonalitySync(Defaults::shared()); }

int affinityScale0to10(double affinity) {
    // std::round rounds halves away from zero.
    const double score = std::round(affinity / 10.0);
    if (!(score > 0)) return 0;
    return score >= 10 ? 10 : int(score);
}

}  // namespace FeatureSwitches
