#include "Platform/X11/X11PointerMotion.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace X11PointerMotion {
namespace {

struct Watch {
    Display* display = nullptr;
    int opcode = 0;
    bool ok = false;
    bool first = true;
    // The event loop watches the connection, so a still pointer costs no read at all: data waiting
    // on it is noted, and the watch sleeps until the next look so that a moving pointer wakes the
    // loop once per look at most.
    QSocketNotifier* notifier = nullptr;
    bool dataWaiting = true;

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
        if (QCoreApplication::instance()) {
            notifier = new QSocketNotifier(qintptr(ConnectionNumber(display)), QSocketNotifier::Read,
                                           QCoreApplication::instance());
            QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this] {
                dataWaiting = true;
                notifier->setEnabled(false);
            });
        }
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
    // Nothing arrived since the last look, and nothing was read ahead of a reply.
    if (w.notifier && !w.dataWaiting && XEventsQueued(w.display, QueuedAlready) == 0) return moved;
    w.dataWaiting = false;
    if (w.notifier) w.notifier->setEnabled(true);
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
    // Events that came with the answer may wait in the library rather than on the socket.
    w.dataWaiting = true;
    if (!XQueryPointer(w.display, DefaultRootWindow(w.display), &root, &child, &x, &y, &wx, &wy, &mask)) return false;
    return root == DefaultRootWindow(w.display);
}

}  // namespace X11PointerMotion
