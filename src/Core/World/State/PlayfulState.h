#pragma once

// Playful moves and the automatic relaxing breaks.
struct PlayfulState {
    double playfulMovesAccum = 0;
    double lastPlayfulMoveAt = 0;
    double lastRelaxAutoAt = 0;
    double relaxCheckAccum = 0;
};
