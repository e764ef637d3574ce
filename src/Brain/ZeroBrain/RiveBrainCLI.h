#pragma once

#include <functional>

#include <QString>

#include "Brain/ZeroBrain/RiveBrain.h"

// Two diagnostic modes for talking to the rule scripts without starting the pet: an interactive
// console and a fixed battery of conversations with a coverage count. Both print for a person to
// read and never fail.
namespace RiveBrainCLI {

// The variables both modes pass to the engine.
const RiveVars& sampleVars();
QString substituteMarkers(const QString& reply);

// `--rive-repl`: reads lines from standard input until end of input or ":q".
void runRepl(RiveBrain& brain);
// `--rive-test`.
void runBattery(RiveBrain& brain);
void runCoverageTest(RiveBrain& brain);
// The battery runs the intent mis-fire check between its conversations and the coverage count;
// the check lives with the world's parsers, so whoever starts the battery hands it in.
void setIntentMisfireCheck(std::function<void()> check);

// The switch entries: build the application object the resources folder needs, run, exit 0.
int replMain(int& argc, char** argv);
int batteryMain(int& argc, char** argv);

}  // namespace RiveBrainCLI
