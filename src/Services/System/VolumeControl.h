#pragma once

#include <optional>

#include <QString>

// The output volume of the default audio device, through PipeWire's wpctl or PulseAudio's pactl
// (found on PATH); each call waits at most 2 s. Blocking.
namespace VolumeControl {

// The level in percent (0 while muted), or nothing when no mixer answers.
std::optional<int> systemVolumePercent();

// Clamps to 0…100, sets the level (un-muting above 0) and returns the level read back, or nothing.
std::optional<int> setSystemVolumePercent(int percent);

// "volume al 40%" and friends; a fixed sentence when the volume cannot be read.
QString volumePhraseIT();

// The parsers of the two mixers' answers, apart for tests.
std::optional<int> parseWpctl(const QString& out);  // "Volume: 0.40 [MUTED]"
std::optional<int> parsePactlVolume(const QString& out);
std::optional<bool> parsePactlMute(const QString& out);

}  // namespace VolumeControl
