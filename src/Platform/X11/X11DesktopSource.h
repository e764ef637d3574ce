#pragma once

#include <memory>
#include <mutex>

#include "Platform/DesktopSource.h"

class QObject;
struct _XDisplay;

// The desktop as an EWMH window manager describes it: the stacking list with frame extents, the
// active window, dock windows with their struts, the work area. Uses a private display connection
// (guarded by a lock) so the Dock query can run off the main thread. Without a display or a window
// manager every list is empty. The same connection listens to the root window for changes.
// Desktop icons come from the accessibility bus, from the file manager that draws the desktop
// window; without such a window, or with the desktop's accessibility off, there are none.
class X11DesktopSource final : public DesktopSource {
public:
    // Connects to $DISPLAY; `create()` gives an empty desktop when that fails.
    X11DesktopSource();
    ~X11DesktopSource() override;
    X11DesktopSource(const X11DesktopSource&) = delete;
    X11DesktopSource& operator=(const X11DesktopSource&) = delete;

    static std::shared_ptr<DesktopSource> create();
    bool isConnected() const { return display_ != nullptr; }

    std::optional<std::vector<WindowEntry>> windowList() override;
    std::optional<Application> frontmostApplication() override;
    std::optional<Application> application(int pid) override;
    std::optional<std::vector<int>> applicationWindowOwners() override;
    std::vector<Screen> screens() override;
    Point pointerLocation() override;
    std::optional<double> secondsSinceLastInput() override;
    std::optional<Rect> queryDockRect(double flipHeight) override;
    bool desktopWindowShown() override;
    // Never waits on the bus: answers from the last look, and starts a new look in the background
    // when none runs. True once a desktop window with icons was found.
    bool desktopIconsReadable() override;
    std::vector<Rect> queryDesktopIcons(double screenHeight) override;
    // From the events of the root window: its top-level children mapped, unmapped, destroyed,
    // reparented or configured (moved, resized, restacked; under a reparenting window manager these
    // are the frames), and its window-list, active-window, desktop and work-area properties.
    bool desktopMayHaveChanged() override;

private:
    struct Impl;
    struct IconLook;
    std::shared_ptr<IconLook> iconLook_;
    std::unique_ptr<QObject> quitWatch_;
    _XDisplay* display_ = nullptr;
    std::unique_ptr<Impl> impl_;
    std::mutex mutex_;
};
