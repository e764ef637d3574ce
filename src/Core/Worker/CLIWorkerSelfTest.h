#pragma once

#include <QStringList>

// `--selftest-worker`: the worker against the programs installed on this machine (or the fakes a
// test puts first on PATH): readiness, real jobs, the stall watchdog, continuity, auto-save and the
// DNA of work themes. Prints what it sees; exits 1 when a job test failed.
namespace CLIWorkerSelfTest {

// `stage` 0, 1 or 2; `args` carries the sub-switches. Returns the exit status.
int run(int stage, const QStringList& args);

}  // namespace CLIWorkerSelfTest
