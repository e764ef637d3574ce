#pragma once

// `--space-test`: checks the zone grid arithmetic and presets, the smallest zone the pet accepts,
// the chat intents for pinning and zones, and where the hiding door may stand. Returns the process
// exit status (1 when a check failed).
namespace PetSpaceSelfTest {
int run();
}
