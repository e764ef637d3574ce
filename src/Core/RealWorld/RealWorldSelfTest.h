#pragma once

// `--realworld-test`: the real-world facts, the sun and the weather, the place-and-weather prompt
// block and its consent, all on fixtures built here: no window, no network, no saved place, no
// settings. Returns the exit status.
namespace RealWorldSelfTest {
int run();
}
