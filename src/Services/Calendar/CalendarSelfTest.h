#pragma once

// `--calendar-test`: the agenda block of the model's prompt against made-up events at a fixed
// moment. Touches no calendar, no settings and no network. Returns the exit status.
namespace CalendarSelfTest {
int run();
}
