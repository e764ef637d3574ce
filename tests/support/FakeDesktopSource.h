#pragma once

#include <atomic>
#include <map>
#include <mutex>

#include "Platform/DesktopSource.h"

// A desktop set up by hand: a window list, applications by process id, screens, a pointer and a
// Dock rectangle. The Dock answer may be read from a background thread.
class FakeDesktopSource final : public DesktopSource {
public:
    std::optional<std::vector<WindowEntry>> windows = std::vector<WindowEntry>{};
    std::optional<Application> frontmost;
    std::map<int, Application> apps;
    std::vector<Screen> screenList;
    Point pointer{500, 500};
    bool desktopWindow = false;
    bool iconsReadable = false;
    std::vector<Rect> icons;
    std::optional<double> idleSeconds;

    void setDock(std::optional<Rect> r) {
        std::lock_guard lock(mutex_);
        dock_ = r;
    }
    int dockQueries() const { return dockQueries_; }

    std::optional<std::vector<WindowEntry>> windowList() override { return windows; }
    std::optional<Application> frontmostApplication() override { return frontmost; }
    std::optional<Application> application(int pid) override {
        const auto it = apps.find(pid);
        if (it == apps.end()) return std::nullopt;
        return it->second;
    }
    std::vector<Screen> screens() override { return screenList; }
    Point pointerLocation() override { return pointer; }
    std::optional<double> secondsSinceLastInput() override { return idleSeconds; }
    std::optional<Rect> queryDockRect(double) override {
        ++dockQueries_;
        std::lock_guard lock(mutex_);
        return dock_;
    }
    bool desktopWindowShown() override { return desktopWindow; }
    bool desktopIconsReadable() override { return iconsReadable; }
    std::vector<Rect> queryDesktopIcons(double) override { return icons; }

    // A normal window of `pid` with y-down bounds.
    static WindowEntry window(int pid, Rect bounds, std::optional<double> alpha = std::nullopt) {
        return WindowEntry{0, pid, alpha, bounds};
    }

private:
    std::mutex mutex_;
    std::optional<Rect> dock_;
    std::atomic<int> dockQueries_{0};
};
