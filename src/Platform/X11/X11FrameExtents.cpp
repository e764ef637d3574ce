/*
 * Reads a window's announced frame on demand and reports later changes to it, both over the
 * toolkit's own X connection. A read is one synchronous property request, while changes come
 * through a native event filter that the first successful watch request installs. That request and
 * the filter share one list: the former adds or replaces entries, the latter matches events
 * against them and drops dead ones.
 */
#include "Platform/X11/X11FrameExtents.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xproto.h>

namespace X11FrameExtents {
namespace {

Display* display() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

Atom extentsAtom() {
    // Interned once, so the first call must come with a display present, or None would stick; the
    // callers check for one first.
    static const Atom atom = display() ? XInternAtom(display(), "_NET_FRAME_EXTENTS", False) : None;
    return atom;
}

struct Watch {
    QPointer<QWindow> window;
    QPointer<QObject> context;
    std::function<void()> changed;
};

// Sees the property change on the toolkit's own connection (its windows already ask for property
// events) and hands it on once the event has been dealt with.
class Watcher final : public QAbstractNativeEventFilter {
public:
    Watcher() { QCoreApplication::instance()->installNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* ev = static_cast<const xcb_generic_event_t*>(message);
        // The mask strips the top bit, which marks events sent by another client.
        if ((ev->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(ev);
        if (e->atom != extentsAtom()) return false;
        for (auto it = watches.begin(); it != watches.end();) {
            if (!it->window || !it->context) {
                it = watches.erase(it);
                continue;
            }
            if (it->window->winId() == WId(e->window)) {
                // Queued, so a callback that calls watch() cannot change the list during this
                // loop.
                QMetaObject::invokeMethod(it->context.data(), it->changed, Qt::QueuedConnection);
            }
            ++it;
        }
        return false;
    }

    QList<Watch> watches;
};

Watcher& watcher() {
    static Watcher* w = new Watcher;  // lives with the application's event loop
    return *w;
}

}  // namespace

bool available() { return display() != nullptr; }

std::optional<QMargins> of(const QWindow* window) {
    Display* d = display();
    // Checking handle() first matters because winId() would create the native window.
    if (!d || !window || !window->handle()) return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(d, Window(window->winId()), extentsAtom(), 0, 4, False, XA_CARDINAL,
                                          &type, &format, &count, &after, &data);
    std::optional<QMargins> out;
    // A property not yet set comes back with type None and ends as nullopt.
    if (status == Success && type == XA_CARDINAL && format == 32 && count == 4 && data) {
        // Xlib hands 32-bit items as longs: left, right, top, bottom.
        const auto* v = reinterpret_cast<const long*>(data);
        // QMargins takes left, top, right, bottom, so 1, 2, 30, 4 becomes QMargins(1, 30, 2, 4).
        out = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
    // Outside the check above, since a reply of the wrong shape may also have allocated data.
    if (data) XFree(data);
    return out;
}

void watch(QWindow* window, QObject* context, std::function<void()> changed) {
    if (!display() || !window || !context) return;
    Watcher& w = watcher();
    for (Watch& existing : w.watches)
        if (existing.context == context) {
            existing.window = window;
            existing.changed = std::move(changed);
            return;
        }
    w.watches.push_back({window, context, std::move(changed)});
}

}  // namespace X11FrameExtents
