#pragma once

#include <atomic>
#include <vector>

#include "Geometry/Rect.h"
#include "Platform/Accessibility/AccessibilityBus.h"

// The icons a file manager draws on the desktop, read from the accessible window it draws them in.
// That window is known from the window manager's side: the process that owns a desktop-type window
// and, inside it, the top-level element with the desktop frame role or covering that window (GTK and
// Qt give the desktop an ordinary frame role). Nothing else on the bus is looked at, so a session
// without such a window costs no call at all. Blocking calls: run it off the main thread.
namespace DesktopIconReader {

// A desktop window the window manager shows: its owner and its frame (y down, root coordinates).
struct DesktopWindow {
    int pid = -1;
    Rect frame;
};

// Levels walked below a desktop window; an icon's own children are never visited. Caja keeps its
// icons seven levels down (panel, three fillers, content view, icon view).
constexpr int maxDepth = 7;
// An element smaller than this on either side is a label or a badge, not something to stand on.
constexpr double minIconSide = 30;

// What one read may cost. The desktop is another program: one that answers slowly, stops answering,
// lists an element among its own descendants or holds an endless tree ends the read, not the pet.
// What was found by then is kept.
struct Limits {
    // Elements asked about, the desktop windows included.
    int maxElements = 2000;
    double maxSeconds = 10;
    // Once set (the program is ending) no further call is made.
    const std::atomic<bool>* stop = nullptr;
};

// Every icon of every desktop window shown, in y-up coordinates flipped at `screenHeight`, in tree
// order; empty when none is shown or the bus is off.
std::vector<Rect> read(AccessibilityBus& bus, const std::vector<DesktopWindow>& shown, double screenHeight,
                       const Limits& limits = {});

}  // namespace DesktopIconReader
