#pragma once

// How long quitting takes, step by step, in the log: a quit that keeps the user waiting says where
// the time went.
namespace QuitClock {

// Called once as the program starts: the last line, written once every static object is gone,
// says how long the whole quit took.
void arm();
// The quit began (the first call counts).
void start();
// "Quit: <step> after N ms", once the quit began.
void note(const char* step);

}  // namespace QuitClock
