#pragma once

// "--gemini-wire-test": the cloud requests' encoding checked offline, with the real encoders.
// Prints one line per check and a verdict; returns 0 when everything passed, else 1.
namespace GeminiWireSelfTest {
int run();
}
