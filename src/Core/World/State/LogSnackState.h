#pragma once

// The offer to eat the pet's own old log files.
struct LogSnackState {
    double logSnackAccum = 0;
    double lastSnackAskAt = 0;
    int snackThreshold = 30;
};
