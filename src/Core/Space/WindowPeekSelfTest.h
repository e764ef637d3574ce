#pragma once

// `--peek-test`: checks the peek geometry, the fallback strip, the start guard, the rate limit and
// the cancel of a peek on fixed numbers. Returns the process exit status (1 when a check failed).
namespace WindowPeekSelfTest {
int run();
}
