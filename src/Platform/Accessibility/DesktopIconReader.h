#pragma once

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

// Levels walked below a desktop window; an icon's own children are never visited.
constexpr int maxDepth = 6;
// An element smaller than this on either side is a label or a badge, not something to stand on.
constexpr double minIconSide = 30;

// The accessible elements that draw the desktop windows shown.
std::vector<AccessibilityBus::Node> desktopWindows(AccessibilityBus& bus, const std::vector<DesktopWindow>& shown);

// The icons below one element, in y-up coordinates flipped at `screenHeight`, in tree order.
void collectIcons(AccessibilityBus& bus, const AccessibilityBus::Node& node, double screenHeight, int depth,
                  std::vector<Rect>& out);

// Every icon of every desktop window shown; empty when none is shown or the bus is off.
std::vector<Rect> read(AccessibilityBus& bus, const std::vector<DesktopWindow>& shown, double screenHeight);

}  // namespace DesktopIconReader
