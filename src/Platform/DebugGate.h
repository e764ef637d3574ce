#pragma once

class Defaults;

// Developer mode: on when the user default "debugUnlock", or else "v3.debug", is true. Features
// that accept test inputs (a local update server, a test signing key) open only here.
namespace DebugGate {
bool unlocked(const Defaults& defaults);
bool unlocked();  // with the shared defaults
}  // namespace DebugGate
