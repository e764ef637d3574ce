#pragma once

class Defaults;

// The world's feature switches and tuning knobs. Every read goes to the user defaults, so a change
// made from a menu or the settings window is seen at the next frame with no notification. A key
// that is absent, or holds a value of another type, reads as its default. The world's properties
// of the same names forward here with the world's own defaults store.
namespace FeatureSwitches {

// Switches: on when absent, except terminalEnabled.
bool hardwareReactionsEnabled(const Defaults& d);  // "HardwareReactions.enabled"
bool autoSnackEnabled(const Defaults& d);          // "AutoSnack.enabled"
bool windowJumpsEnabled(const Defaults& d);        // "WindowJumps.enabled"
bool idlenessEnabled(const Defaults& d);           // "Idleness.enabled"
bool playfulMovesEnabled(const Defaults& d);       // "PlayfulMoves.enabled"
bool carrotsEnabled(const Defaults& d);            // "Carrots.enabled"
bool kaomojiBubblesEnabled(const Defaults& d);     // "Kaomoji.enabled"
bool clipboardPeekEnabled(const Defaults& d);      // "ClipboardPeek.enabled"
bool clipboardHistoryEnabled(const Defaults& d);   // "ClipboardHistory.enabled"
bool terminalEnabled(const Defaults& d);           // "Terminal.enabled", off when absent
bool windowPeekEnabled(const Defaults& d);         // "peek.enabled"
bool ambientEnabled(const Defaults& d);            // "ambient.enabled"
bool relaxingEnabled(const Defaults& d);           // "Relaxing.enabled"

// Knobs: the stored number as it is (callers clamp), else the default.
double carrotBlacklistMin(const Defaults& d);    // "carrot.blacklistMin", 5 minutes
double carrotJumpMaxReach(const Defaults& d);    // "carrot.jumpMaxReach", 350 pt
double carrotJumpMaxHeight(const Defaults& d);   // "carrot.jumpMaxHeight", 240 pt
double carrotJumpApexMargin(const Defaults& d);  // "carrot.jumpApexMargin", 20 pt
double carrotJumpMaxVy(const Defaults& d);       // "carrot.jumpMaxVy", 820 pt/s
// How many times faster than real time the pet decides on its own moves (signature move, window
// jump, playful hide or swing); 1 when absent. For trying a skin or the desktop tests, not a
// user setting: the moves themselves keep their real speed.
double idleLifeTimeScale(const Defaults& d);      // "debug.idleLifeTimeScale", 1

// Diary evolutions since the personality was last synced from the diary
// ("World.diaryEvolutionsSinceSync"), 0 when absent.
int diaryEvolutionsSincePersonalitySync(const Defaults& d);

// The same reads on the process-wide defaults.
bool hardwareReactionsEnabled();
bool autoSnackEnabled();
bool windowJumpsEnabled();
bool idlenessEnabled();
bool playfulMovesEnabled();
bool carrotsEnabled();
bool kaomojiBubblesEnabled();
bool clipboardPeekEnabled();
bool clipboardHistoryEnabled();
bool terminalEnabled();
bool windowPeekEnabled();
bool ambientEnabled();
bool relaxingEnabled();
double carrotBlacklistMin();
double carrotJumpMaxReach();
double carrotJumpMaxHeight();
double carrotJumpApexMargin();
double carrotJumpMaxVy();
int diaryEvolutionsSincePersonalitySync();

// An affinity on the 0–100 scale as a 0–10 score: a tenth, rounded half away from zero, clamped.
int affinityScale0to10(double affinity);

}  // namespace FeatureSwitches
