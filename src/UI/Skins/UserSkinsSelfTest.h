#pragma once

// --skins-test: the skin folders' search order, the one-shot rename, the beta flag, the importer's
// acceptance and refusals, archive size sums, cameo packages and signature actions. Runs in the
// process's current home (the switch gives it a private one), prints one line per check and a
// verdict, and returns the exit status.
namespace UserSkinsSelfTest {
int run();
}
