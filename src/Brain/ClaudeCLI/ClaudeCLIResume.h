#pragma once

// Lets runs of the coding agent start again after ClaudeCLIBackend::stopAll(): a process that goes on
// after one pet has quit (a test program, where every pet made is one that quits) asks the program
// afresh.
namespace ClaudeCLIResume {
void afterStop();
}
