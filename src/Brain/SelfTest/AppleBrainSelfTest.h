#pragma once

// "--apple-brain-test": the newer brain engines checked offline (no model, no network, no child
// process). Usage counters live in a private settings file for the run; the user's own settings are
// never touched. Returns 0 when every check passed, else 1.
namespace AppleBrainSelfTest {
int run();
}
