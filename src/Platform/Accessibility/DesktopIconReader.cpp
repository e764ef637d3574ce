#include "Platform/Accessibility/DesktopIconReader.h"

#include <algorithm>
#include <cmath>

namespace DesktopIconReader {

namespace {

// The items file managers give their icons: GTK's icon views and canvases say icon or desktop icon,
// Qt's list views list item.
bool isIconRole(int role) {
    return role == AccessibilityBus::roleDesktopIcon || role == AccessibilityBus::roleIcon ||
           role == AccessibilityBus::roleListItem;
}

// Toolkits round a window's position through their own frame arithmetic: a pixel or two either way
// is still the same window.
bool sameFrame(const Rect& a, const Rect& b) {
    constexpr double slack = 2;
    return std::abs(a.minX() - b.minX()) <= slack && std::abs(a.minY() - b.minY()) <= slack &&
           std::abs(a.width() - b.width()) <= slack && std::abs(a.height() - b.height()) <= slack;
}

}  // namespace

std::vector<AccessibilityBus::Node> desktopWindows(AccessibilityBus& bus, const std::vector<DesktopWindow>& shown) {
    std::vector<AccessibilityBus::Node> out;
    if (shown.empty() || !bus.available()) return out;
    for (const AccessibilityBus::Node& app : bus.applications()) {
        const auto pid = bus.processOf(app);
        if (!pid) continue;
        std::vector<Rect> frames;
        for (const DesktopWindow& d : shown)
            if (d.pid == *pid) frames.push_back(d.frame);
        if (frames.empty()) continue;
        for (const AccessibilityBus::Node& top : bus.children(app)) {
            bool desktop = bus.role(top) == AccessibilityBus::roleDesktopFrame;
            if (!desktop) {
                const auto r = bus.extents(top);
                desktop = r && std::any_of(frames.begin(), frames.end(), [&](const Rect& f) { return sameFrame(*r, f); });
            }
            if (desktop) out.push_back(top);
        }
    }
    return out;
}

void collectIcons(AccessibilityBus& bus, const AccessibilityBus::Node& node, double screenHeight, int depth,
                  std::vector<Rect>& out) {
    if (depth > maxDepth) return;
    if (isIconRole(bus.role(node))) {
        if (const auto r = bus.extents(node); r && r->width() >= minIconSide && r->height() >= minIconSide) {
            out.push_back(Rect::fromTopLeft(r->minX(), r->minY(), r->width(), r->height(), screenHeight));
            return;
        }
    }
    for (const AccessibilityBus::Node& child : bus.children(node)) collectIcons(bus, child, screenHeight, depth + 1, out);
}

std::vector<Rect> read(AccessibilityBus& bus, const std::vector<DesktopWindow>& shown, double screenHeight) {
    std::vector<Rect> out;
    for (const AccessibilityBus::Node& window : desktopWindows(bus, shown)) collectIcons(bus, window, screenHeight, 0, out);
    return out;
}

}  // namespace DesktopIconReader
