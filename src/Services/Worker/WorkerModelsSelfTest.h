#pragma once

// `--worker-models-test`: the worker model catalogue's parsing and resolution rules. Prints to
// standard output; 0 when all passed.
namespace WorkerModelsSelfTest {
int run();
}
