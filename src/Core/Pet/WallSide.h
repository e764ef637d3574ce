#pragma once

// Which face of an obstacle a wall is: a right wall hangs from the right end of the floor above it
// (a window's right face), a left wall from the left end.
enum class WallSide { left, right };
