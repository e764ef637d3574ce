#pragma once

// The command-line check of the laser toy: its tuning, aim in free and ground pursuit, the chase
// machine driven as a laser hunt, boredom, precedence of the stops, which pet states an episode owns,
// the pursuit mode, the realm flight and wing tables, the target registries and lines, the cameo
// description, and the chat intents. Prints one line per check and a verdict; returns 0 or 1.
namespace LaserToySelfTest {
int run();
}
