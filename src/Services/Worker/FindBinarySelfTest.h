#pragma once

// `--find-binary-test`: program discovery checked on version strings, folder order, the choice
// among several copies and a fake home on disk. Prints to standard output; 0 when all passed.
namespace FindBinarySelfTest {
int run();
}
