#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "Geometry/Point.h"
#include "Geometry/Rect.h"

// What the trackers read of the desktop: the window list, the applications behind it, the screens,
// the pointer, the Dock's rectangle and the desktop icons. The X11 implementation lives in the
// platform layer; under Wayland or without a window manager every list is empty.
class DesktopSource {
public:
    // One entry of the window list. A key that the window does not carry is absent.
    struct WindowEntry {
        std::optional<int> layer;      // 0 for ordinary application windows
        std::optional<int> ownerPID;
        std::optional<double> alpha;   // 0…1
        std::optional<Rect> bounds;    // y-down: origin is the top-left corner, from the primary screen's top
    };

    struct Application {
        int pid = -1;
        QString name;                  // empty when the application has none
        std::optional<QString> bundleID;
    };

    struct Screen {
        Rect frame;                    // y-up desktop coordinates
        Rect visibleFrame;             // the frame minus panels and docks
    };

    virtual ~DesktopSource() = default;

    // On-screen windows without desktop elements, front-most first; none when it cannot be read.
    virtual std::optional<std::vector<WindowEntry>> windowList() = 0;
    virtual std::optional<Application> frontmostApplication() = 0;
    virtual std::optional<Application> application(int pid) = 0;
    // The processes that own an application window on this display, minimised ones and those on
    // other workspaces included; none when the window list cannot be read.
    virtual std::optional<std::vector<int>> applicationWindowOwners() { return std::nullopt; }
    // The primary screen first.
    virtual std::vector<Screen> screens() = 0;
    virtual Point pointerLocation() = 0;
    // Seconds since the user last touched any input device; nothing when the session cannot say.
    virtual std::optional<double> secondsSinceLastInput() { return std::nullopt; }

    // The Dock's rectangle in y-up desktop coordinates (`flipHeight` is the primary screen's height),
    // or none. May be called from a background thread.
    virtual std::optional<Rect> queryDockRect(double flipHeight) = 0;

    // Whether a file manager draws the desktop (a desktop window is shown). May be called from a
    // background thread.
    virtual bool desktopWindowShown() { return false; }
    // Whether desktop icons can be read at all, and the raw icon rectangles in y-up coordinates.
    // The query may be called from a background thread.
    virtual bool desktopIconsReadable() = 0;
    virtual std::vector<Rect> queryDesktopIcons(double screenHeight) = 0;

    // Whether a window may have appeared, gone, moved, changed size or stacking, or the active
    // window, the desktop or the work area changed, since the last call; true when the source
    // cannot tell. Lets the caller skip reading an unchanged desktop. Main thread only.
    virtual bool desktopMayHaveChanged() { return true; }
};

// A desktop with nothing on it: no windows, no Dock, no icons, one screen of the given size.
class EmptyDesktopSource final : public DesktopSource {
public:
    explicit EmptyDesktopSource(std::vector<Screen> screens = {}) : screens_(std::move(screens)) {}
    std::optional<std::vector<WindowEntry>> windowList() override { return std::nullopt; }
    std::optional<Application> frontmostApplication() override { return std::nullopt; }
    std::optional<Application> application(int) override { return std::nullopt; }
    std::vector<Screen> screens() override { return screens_; }
    Point pointerLocation() override { return {}; }
    std::optional<Rect> queryDockRect(double) override { return std::nullopt; }
    bool desktopIconsReadable() override { return false; }
    std::vector<Rect> queryDesktopIcons(double) override { return {}; }
    bool desktopMayHaveChanged() override { return false; }

private:
    std::vector<Screen> screens_;
};
