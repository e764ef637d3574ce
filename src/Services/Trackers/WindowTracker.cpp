#include "Services/Trackers/WindowTracker.h"

#include "Platform/DesktopSource.h"

std::vector<Rect> WindowTracker::rects(const Rect& screenFrame, int excludePID) const {
    std::vector<Rect> out;
    const auto list = source_.windowList();
    if (!list) return out;
    const double H = screenFrame.height();
    for (const auto& e : *list) {
        if (!e.layer || *e.layer != 0) continue;  // panels, docks, menus and floating windows
        if (e.ownerPID && *e.ownerPID == excludePID) continue;
        if (e.alpha && *e.alpha < 0.1) continue;
        if (!e.bounds) continue;
        const Rect& b = *e.bounds;
        if (!(b.width() >= 80 && b.height() >= 40)) continue;
        out.push_back(Rect::fromTopLeft(b.minX(), b.minY(), b.width(), b.height(), H));
    }
    return out;
}
