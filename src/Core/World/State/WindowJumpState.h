#pragma once

// Jumps between windows and peeks from behind a window's top edge.
struct WindowJumpState {
    double winJumpAccum = 0;
    double lastWindowJumpAt = 0;
    double peekAccum = 0;
    double lastWindowPeekAt = 0;
};
