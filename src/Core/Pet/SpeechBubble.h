#pragma once

#include <QString>

// A line the pet says: the one shown now, or one waiting in the pet's queue. Its display time
// counts from startTime (media-clock seconds), which for a queued line is when it was queued.
struct SpeechBubble {
    QString text;
    double startTime = 0;
    double duration = 0;
    bool isSpontaneous = false;
    // It only holds the place of an answer still to come (the thinking dots, "I'm on it"): the
    // answer replaces it, and it never follows one.
    bool holdsPlace = false;
    // A note the user must get to read (what a drop left out): an answer arriving while it is up
    // follows it instead of replacing it.
    bool readInFull = false;
};
