#pragma once

#include <QString>

// `--overlay-test`: checks the global-to-overlay mapping on a zero, a negative and a positive
// overlay origin, one line per check, and ends with a verdict line.
namespace OverlayCoordinateSpaceSelfTest {

// Prints to standard output; returns the exit status (0 when every check passed, else 1).
int run();

// A number in its shortest decimal form with at least one fractional digit ("960.0", "-77.25").
QString formatNumber(double v);

}  // namespace OverlayCoordinateSpaceSelfTest
