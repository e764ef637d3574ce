#pragma once

// `--dock-test`: checks the ground plan, the Dock visibility reading and its filter, and the hop
// and step-off launches on constant inputs. Returns the process exit status (1 when a check failed).
namespace DockPlatformSelfTest {
int run();
}
