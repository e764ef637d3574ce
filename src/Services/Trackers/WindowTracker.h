#pragma once

#include <vector>

#include "Geometry/Rect.h"

class DesktopSource;

// The rectangles of the other applications' ordinary windows, read afresh on every call.
class WindowTracker {
public:
    explicit WindowTracker(DesktopSource& source) : source_(source) {}

    // Front-most first, in desktop coordinates; only `screenFrame`'s height is used (to flip y).
    // An unreadable window list gives an empty list.
    std::vector<Rect> rects(const Rect& screenFrame, int excludePID) const;

private:
    DesktopSource& source_;
};
