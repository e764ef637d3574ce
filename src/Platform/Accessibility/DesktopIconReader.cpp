#include "Platform/Accessibility/DesktopIconReader.h"

#include <algorithm>
#include <cmath>

#include <QDeadlineTimer>
#include <QSet>

namespace DesktopIconReader {

namespace {

const QString imageInterface = QStringLiteral("org.a11y.atspi.Image");

// Toolkits round a window's position through their own frame arithmetic: a pixel or two either way
// is still the same window.
bool sameFrame(const Rect& a, const Rect& b) {
    constexpr double slack = 2;
    return std::abs(a.minX() - b.minX()) <= slack && std::abs(a.minY() - b.minY()) <= slack &&
           std::abs(a.width() - b.width()) <= slack && std::abs(a.height() - b.height()) <= slack;
}

// One read: the elements asked about so far, against the read's limits. An element met a second
// time (a tree that holds itself) is not asked about again.
class Walk {
public:
    Walk(AccessibilityBus& bus, const Limits& limits)
        : bus_(bus), limits_(limits), deadline_(std::chrono::milliseconds(qint64(limits.maxSeconds * 1000))) {}

    bool over() const {
        return (limits_.stop && limits_.stop->load()) || seen_.size() >= qsizetype(std::max(limits_.maxElements, 0)) ||
               deadline_.hasExpired();
    }

    // Whether `node` may be asked about: the read still has room and the element is new to it.
    bool enter(const AccessibilityBus::Node& node) {
        if (over()) return false;
        const QString key = node.service + QLatin1Char('\n') + node.path;
        if (seen_.contains(key)) return false;
        seen_.insert(key);
        return true;
    }

    std::vector<AccessibilityBus::Node> desktopWindows(const std::vector<DesktopWindow>& shown) {
        std::vector<AccessibilityBus::Node> out;
        if (shown.empty() || over() || !bus_.available()) return out;
        for (const AccessibilityBus::Node& app : bus_.applications()) {
            if (over()) break;
            const auto pid = bus_.processOf(app);
            if (!pid) continue;
            std::vector<Rect> frames;
            for (const DesktopWindow& d : shown)
                if (d.pid == *pid) frames.push_back(d.frame);
            if (frames.empty()) continue;
            for (const AccessibilityBus::Node& top : bus_.children(app)) {
                if (!enter(top)) continue;
                bool desktop = bus_.role(top) == AccessibilityBus::roleDesktopFrame;
                if (!desktop && !over()) {
                    const auto r = bus_.extents(top);
                    desktop = r && std::any_of(frames.begin(), frames.end(), [&](const Rect& f) { return sameFrame(*r, f); });
                }
                if (desktop) out.push_back(top);
            }
        }
        return out;
    }

    // The icons at and below `node` (already entered), appended to `out`.
    void collectIcons(const AccessibilityBus::Node& node, double screenHeight, int depth, std::vector<Rect>& out) {
        const int role = bus_.role(node);
        // Icons never live in a menu; the menus a file manager keeps hidden in its desktop window
        // would otherwise cost hundreds of calls a read.
        if (role == AccessibilityBus::roleMenuBar || role == AccessibilityBus::roleMenu ||
            role == AccessibilityBus::rolePopupMenu)
            return;
        if (isIcon(node, role) && !over()) {
            if (const auto r = bus_.extents(node); r && r->width() >= minIconSide && r->height() >= minIconSide) {
                out.push_back(Rect::fromTopLeft(r->minX(), r->minY(), r->width(), r->height(), screenHeight));
                return;
            }
        }
        if (depth >= maxDepth || over()) return;
        for (const AccessibilityBus::Node& child : bus_.children(node))
            if (enter(child)) collectIcons(child, screenHeight, depth + 1, out);
    }

private:
    // The items file managers give their icons: GTK's icon views and canvases say icon or desktop
    // icon, Qt's list views list item; pcmanfm's desktop gives its icons no role, only an image.
    bool isIcon(const AccessibilityBus::Node& node, int role) {
        if (role == AccessibilityBus::roleDesktopIcon || role == AccessibilityBus::roleIcon ||
            role == AccessibilityBus::roleListItem)
            return true;
        return role == AccessibilityBus::roleUnknown && !over() && bus_.interfaces(node).contains(imageInterface);
    }

    AccessibilityBus& bus_;
    const Limits& limits_;
    QDeadlineTimer deadline_;
    QSet<QString> seen_;
};

}  // namespace

std::vector<Rect> read(AccessibilityBus& bus, const std::vector<DesktopWindow>& shown, double screenHeight,
                       const Limits& limits) {
    std::vector<Rect> out;
    Walk walk(bus, limits);
    for (const AccessibilityBus::Node& window : walk.desktopWindows(shown)) walk.collectIcons(window, screenHeight, 0, out);
    return out;
}

}  // namespace DesktopIconReader
