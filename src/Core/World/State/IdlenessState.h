#pragma once

// Reactions to the user's idleness and return.
struct IdlenessState {
    double idlenessCheckAccum = 0;
    int idlenessLastBuckedFired = 0;
};
