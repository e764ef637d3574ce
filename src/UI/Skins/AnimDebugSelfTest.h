#pragma once

// `--anim-test`: checks the rules behind the animation debug commands and a few neighbouring
// animation rules (web climb still frame, multi-arc swing frames, signature picks, the chat
// input's fidelity, the time to touch the ground), one line per check, and ends with a verdict.
namespace AnimDebugSelfTest {

// Prints to standard output; returns 0 when every check passed, else 1. Needs a QApplication.
int run();

}  // namespace AnimDebugSelfTest
