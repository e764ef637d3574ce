/*
 * Turns single Dock readings into a steady answer, remembering between calls when the current wait
 * began.
 */
#include "Core/Space/DockVisibility.h"

bool DockVisibilityFilter::update(DockVisibility reading, double now) {
    switch (reading) {
    case DockVisibility::hidden:
        visibleSince.reset();
        isVisible = false;
        return false;
    case DockVisibility::unknown:
        visibleSince.reset();  // an interruption restarts the wait
        return isVisible;
    case DockVisibility::visible:
        if (isVisible) {
            visibleSince.reset();
            return true;
        }
        // Only the first visible reading sets the start: readings at 10.0 and 10.9 answer false,
        // one at 11.0 answers true.
        if (!visibleSince) visibleSince = now;
        if (now - *visibleSince >= 1.0) {
            isVisible = true;
            visibleSince.reset();
            return true;
        }
        return false;
    }
    return isVisible;
}
