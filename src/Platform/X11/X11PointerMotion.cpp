#include "Platform/X11/X11PointerMotion.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace X11PointerMotion {
namespace {

struct Watch {
    Display* display = nullptr;
    int opcode = 0;
    bool ok = false;
    bool first = true;

    Watch() {
        display = XOpenDisplay(nullptr);
        if (!display) return;
        int event = 0, error = 0;
        if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return;
        int major = 2, minor = 0;
        if (XIQueryVersion(display, &major, &minor) != Success) return;
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawMotion);
        XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
        // Raw events reach the root window whichever window the pointer is over.
        if (XISelectEvents(display, DefaultRootWindow(display), &mask, 1) != Success) return;
        XFlush(display);
        ok = true;
    }
};

Watch& watch() {
    static Watch w;
    return w;
}

}  // namespace

bool watching() { return watch().ok; }

bool movedSinceLastCall() {
    Watch& w = watch();
    if (!w.ok) return true;
    bool moved = w.first;
    w.first = false;
    // Reads what the socket holds without waiting; the events themselves are not needed.
    while (XPending(w.display) > 0) {
        XEvent ev;
        XNextEvent(w.display, &ev);
        if (ev.xcookie.type == GenericEvent && ev.xcookie.extension == w.opcode) moved = true;
    }
    return moved;
}

bool position(int& x, int& y) {
    Watch& w = watch();
    if (!w.display) return false;
    Window root = None, child = None;
    int wx = 0, wy = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(w.display, DefaultRootWindow(w.display), &root, &child, &x, &y, &wx, &wy, &mask)) return false;
    return root == DefaultRootWindow(w.display);
}

}  // namespace X11PointerMotion
