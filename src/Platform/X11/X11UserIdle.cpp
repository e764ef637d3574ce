#include "Platform/X11/X11UserIdle.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace X11UserIdle {

std::optional<double> seconds() {
    // One connection for the life of the process; opened on first use, main thread only.
    static Display* display = XOpenDisplay(nullptr);
    if (!display) return std::nullopt;
    int eventBase = 0, errorBase = 0;
    static const bool available = XScreenSaverQueryExtension(display, &eventBase, &errorBase);
    if (!available) return std::nullopt;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info) return std::nullopt;
    std::optional<double> out;
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) out = double(info->idle) / 1000.0;
    XFree(info);
    return out;
}

}  // namespace X11UserIdle
