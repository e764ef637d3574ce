#pragma once

// --update-test: the install-location rules (the mover group) and the manifest, trust and
// replacement rules of the self-update (the updater group). Each prints one line per check and a
// verdict; run() returns the exit status. Nothing is moved, replaced or relaunched: the
// replacement cases meet inputs it must refuse, in a throw-away install folder.
namespace UpdateSelfTest {
int run();
}
namespace UpdaterSelfTest {
int run();
}
