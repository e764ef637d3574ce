#include "Platform/X11/X11Overlay.h"

#include <QGuiApplication>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <xcb/xcb.h>

namespace {

Display* display() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// Adds `mask` to what this client already selects on `w`, never replacing what Qt asked for.
void addEventMask(Display* dpy, Window w, long mask) {
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(dpy, w, &attrs)) return;
    XSelectInput(dpy, w, attrs.your_event_mask | mask);
}

}  // namespace

namespace X11Overlay {

bool available() { return display() != nullptr; }

void setInputRegion(WId window, const QVector<QRect>& rects) {
    Display* dpy = display();
    if (!dpy || !window) return;
    std::vector<XRectangle> xr;
    xr.reserve(rects.size());
    for (const QRect& r : rects) {
        if (r.isEmpty()) continue;
        xr.push_back({short(r.x()), short(r.y()), (unsigned short)r.width(), (unsigned short)r.height()});
    }
    XShapeCombineRectangles(dpy, Window(window), ShapeInput, 0, 0, xr.data(), int(xr.size()),
                            ShapeSet, Unsorted);
    XFlush(dpy);
}

bool compositorRunning() {
    Display* dpy = display();
    if (!dpy) return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(dpy));
    const Atom atom = XInternAtom(dpy, name.constData(), False);
    return XGetSelectionOwner(dpy, atom) != None;
}

void raise(WId window) {
    Display* dpy = display();
    if (!dpy || !window) return;
    XRaiseWindow(dpy, Window(window));
    XFlush(dpy);
}

}  // namespace X11Overlay

X11OverlayWatcher::X11OverlayWatcher(WId window, QObject* parent) : QObject(parent), window_(window) {
    Display* dpy = display();
    if (!dpy || !window_) return;
    addEventMask(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    addEventMask(dpy, Window(window_), VisibilityChangeMask);
    XFlush(dpy);
    qGuiApp->installNativeEventFilter(this);
}

X11OverlayWatcher::~X11OverlayWatcher() {
    if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

bool X11OverlayWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    auto* ev = static_cast<xcb_generic_event_t*>(message);
    switch (ev->response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY: {
        auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(ev);
        // Only restacking of other top-level windows matters; our own notifications end here.
        if (e->window != window_ && e->event != window_ && !isCompanion(e->window)) scheduleRaise();
        break;
    }
    case XCB_MAP_NOTIFY: {
        // A companion that shows itself lands on top of the stack, over a menu the user has open:
        // the companions are put back in their order, the menu last.
        auto* e = reinterpret_cast<xcb_map_notify_event_t*>(ev);
        if (e->window != window_ && e->event != window_) scheduleRaise();
        break;
    }
    case XCB_VISIBILITY_NOTIFY: {
        auto* e = reinterpret_cast<xcb_visibility_notify_event_t*>(ev);
        if (e->window != window_) break;
        const bool covered = e->state == XCB_VISIBILITY_FULLY_OBSCURED;
        if (covered != occluded_) {
            occluded_ = covered;
            emit occludedChanged(covered);
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void X11OverlayWatcher::scheduleRaise() {
    // Many notifications arrive in bursts while a window is dragged: one raise per burst.
    if (raiseScheduled_) return;
    raiseScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        raiseScheduled_ = false;
        X11Overlay::raise(window_);
        if (companions_)
            for (WId w : companions_()) X11Overlay::raise(w);
    });
}

bool X11OverlayWatcher::isCompanion(quint32 window) const {
    if (!companions_) return false;
    for (WId w : companions_())
        if (quint32(w) == window) return true;
    return false;
}
