#pragma once

// The command-line check of the personality sync's pure parts: labelled answer lines, the answer
// parser with its talkativeness step, and the first-sync rule. No window, model or file.
namespace PersonalitySyncSelfTest {

// Prints its sections and the verdict; 0 when every check passed, else 1.
int run();

}  // namespace PersonalitySyncSelfTest
