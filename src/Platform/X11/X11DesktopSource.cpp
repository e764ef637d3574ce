#include "Platform/X11/X11DesktopSource.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>

// Before Xlib: its macros must not reach Qt's or the platform's headers.
#include "Platform/Accessibility/AtspiBus.h"
#include "Platform/Accessibility/DesktopIconReader.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/scrnsaver.h>

#include <algorithm>
#include <atomic>

namespace {

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// Windows can vanish between reading the list and reading their properties: while a query runs,
// X errors are swallowed instead of ending the process.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* d) : display_(d), previous_(XSetErrorHandler(ignoreErrors)) {}
    ~ErrorTrap() {
        // Every query here waits for its reply, and a reply comes after the errors of all earlier
        // requests: when the server has answered the last request sent, nothing can still arrive and
        // the extra round trip (a wake-up of this thread and of the server) is left out.
        if (LastKnownRequestProcessed(display_) != XNextRequest(display_) - 1) XSync(display_, False);
        XSetErrorHandler(previous_);
    }

private:
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*);
};

}  // namespace

struct X11DesktopSource::Impl {
    Display* d;
    Window root;
    Atom clientList, clientListStacking, activeWindow, frameExtents, wmPid, wmState, stateHidden, wmDesktop,
        currentDesktop, windowType, typeNormal, typeDialog, typeDock, typeDesktop, opacity, strutPartial, strut,
        workArea;

    bool watching = false;

    explicit Impl(Display* display) : d(display), root(DefaultRootWindow(display)) {
        auto atom = [&](const char* name) { return XInternAtom(d, name, False); };
        clientList = atom("_NET_CLIENT_LIST");
        clientListStacking = atom("_NET_CLIENT_LIST_STACKING");
        activeWindow = atom("_NET_ACTIVE_WINDOW");
        frameExtents = atom("_NET_FRAME_EXTENTS");
        wmPid = atom("_NET_WM_PID");
        wmState = atom("_NET_WM_STATE");
        stateHidden = atom("_NET_WM_STATE_HIDDEN");
        wmDesktop = atom("_NET_WM_DESKTOP");
        currentDesktop = atom("_NET_CURRENT_DESKTOP");
        windowType = atom("_NET_WM_WINDOW_TYPE");
        typeNormal = atom("_NET_WM_WINDOW_TYPE_NORMAL");
        typeDialog = atom("_NET_WM_WINDOW_TYPE_DIALOG");
        typeDock = atom("_NET_WM_WINDOW_TYPE_DOCK");
        typeDesktop = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
        opacity = atom("_NET_WM_WINDOW_OPACITY");
        strutPartial = atom("_NET_WM_STRUT_PARTIAL");
        strut = atom("_NET_WM_STRUT");
        workArea = atom("_NET_WORKAREA");
    }

    // This connection's own selection: the window manager's and Qt's selections on the root window
    // are theirs and stay as they are.
    void watchRoot() {
        XSelectInput(d, root, SubstructureNotifyMask | PropertyChangeMask);
        XFlush(d);
        watching = true;
    }

    bool changesDesktop(const XEvent& ev) const {
        switch (ev.type) {
        case ConfigureNotify:
        case MapNotify:
        case UnmapNotify:
        case DestroyNotify:
        case ReparentNotify:
        case CirculateNotify:
        case GravityNotify:
            return true;
        case PropertyNotify: {
            const Atom a = ev.xproperty.atom;
            return a == clientListStacking || a == clientList || a == activeWindow || a == currentDesktop ||
                   a == workArea;
        }
        default:
            return false;
        }
    }

    // A 32-bit property as a list of longs (Xlib's format-32 representation); none when absent.
    std::optional<std::vector<unsigned long>> longs(Window w, Atom prop, Atom type) const {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, w, prop, 0, 4096, False, type, &actualType, &format, &count, &after, &data) !=
                Success ||
            actualType == None || format != 32 || !data) {
            if (data) XFree(data);
            return std::nullopt;
        }
        const auto* values = reinterpret_cast<unsigned long*>(data);
        std::vector<unsigned long> out(values, values + count);
        XFree(data);
        return out;
    }

    std::optional<unsigned long> cardinal(Window w, Atom prop) const {
        const auto v = longs(w, prop, XA_CARDINAL);
        if (!v || v->empty()) return std::nullopt;
        return v->front();
    }

    std::optional<std::vector<Window>> windows(Atom prop) const {
        const auto v = longs(root, prop, XA_WINDOW);
        if (!v) return std::nullopt;
        return std::vector<Window>(v->begin(), v->end());
    }

    bool isViewable(Window w) const {
        XWindowAttributes a;
        return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
    }

    bool isHidden(Window w) const {
        const auto states = longs(w, wmState, XA_ATOM);
        return states && std::find(states->begin(), states->end(), stateHidden) != states->end();
    }

    bool onOtherDesktop(Window w) const {
        const auto desk = cardinal(w, wmDesktop);
        const auto current = cardinal(root, currentDesktop);
        return desk && current && *desk != 0xFFFFFFFFul && (*desk & 0xFFFFFFFFul) != *current;
    }

    // The window's type as the first one it names that we know; none when it names none.
    std::optional<Atom> type(Window w) const {
        const auto types = longs(w, windowType, XA_ATOM);
        if (!types) return std::nullopt;
        for (unsigned long t : *types)
            if (t != None) return Atom(t);
        return std::nullopt;
    }

    // The frame rectangle in root coordinates (y down): the client area grown by the frame extents,
    // so the top edge is the title bar's top, where the pet walks.
    std::optional<Rect> frame(Window w) const {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, w, &a)) return std::nullopt;
        int x = 0, y = 0;
        Window child = None;
        if (!XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &child)) return std::nullopt;
        double left = 0, right = 0, top = 0, bottom = 0;
        if (const auto e = longs(w, frameExtents, XA_CARDINAL); e && e->size() >= 4) {
            left = double((*e)[0]);
            right = double((*e)[1]);
            top = double((*e)[2]);
            bottom = double((*e)[3]);
        }
        return Rect(x - left, y - top, a.width + left + right, a.height + top + bottom);
    }

    std::optional<Application> applicationOf(Window w) const {
        Application app;
        const auto pid = cardinal(w, wmPid);
        app.pid = pid ? int(*pid) : -1;
        XClassHint hint{nullptr, nullptr};
        if (XGetClassHint(d, w, &hint)) {
            // Names set by other programs end up in bubbles: a sane length is kept.
            if (hint.res_class) app.name = QString::fromLocal8Bit(hint.res_class).left(120);
            if (hint.res_name && *hint.res_name) app.bundleID = QString::fromLocal8Bit(hint.res_name).left(120);
            if (hint.res_name) XFree(hint.res_name);
            if (hint.res_class) XFree(hint.res_class);
        }
        if (app.name.isEmpty() && app.pid > 0) {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(app.pid));
            if (comm.open(QIODevice::ReadOnly)) app.name = QString::fromLocal8Bit(comm.read(64)).trimmed();
        }
        return app;
    }

    // The desktop windows the window manager shows (file managers draw the desktop in one each).
    std::vector<DesktopIconReader::DesktopWindow> desktopWindows() const {
        std::vector<DesktopIconReader::DesktopWindow> out;
        const auto clients = windows(clientList);
        if (!clients) return out;
        for (Window w : *clients) {
            const auto t = type(w);
            if (!t || *t != typeDesktop || !isViewable(w)) continue;
            const auto pid = cardinal(w, wmPid);
            const auto f = frame(w);
            if (pid && f) out.push_back({int(*pid), *f});
        }
        return out;
    }

    Rect rootRect() const {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, root, &a)) return {};
        return Rect(0, 0, a.width, a.height);
    }
};

// The bus connection and the last answer on whether icons can be read; shared with a look running in
// the background, which may outlive the source.
struct X11DesktopSource::IconLook {
    AtspiBus bus;
    std::atomic<bool> readable{false};
    std::atomic<bool> looking{false};
    // The program is ending: a read under way makes no further call, so the end never waits on a
    // desktop that does not answer.
    std::atomic<bool> stop{false};

    DesktopIconReader::Limits limits() const {
        DesktopIconReader::Limits l;
        l.stop = &stop;
        return l;
    }
};

X11DesktopSource::X11DesktopSource() : iconLook_(std::make_shared<IconLook>()) {
    // The program waits for its background jobs when it ends, an icon read among them.
    if (auto* app = QCoreApplication::instance()) {
        quitWatch_ = std::make_unique<QObject>();
        QObject::connect(
            app, &QCoreApplication::aboutToQuit, quitWatch_.get(), [look = iconLook_] { look->stop = true; },
            Qt::DirectConnection);
    }
    display_ = XOpenDisplay(nullptr);
    if (!display_) return;
    impl_ = std::make_unique<Impl>(display_);
    impl_->watchRoot();
}

X11DesktopSource::~X11DesktopSource() {
    iconLook_->stop = true;
    impl_.reset();
    if (display_) XCloseDisplay(display_);
}

std::shared_ptr<DesktopSource> X11DesktopSource::create() {
    auto source = std::make_shared<X11DesktopSource>();
    if (source->isConnected()) return source;
    return std::make_shared<EmptyDesktopSource>();
}

bool X11DesktopSource::desktopMayHaveChanged() {
    std::lock_guard lock(mutex_);
    if (!impl_ || !impl_->watching) return true;
    // What the socket already holds, without waiting; every event is drained so none is left over
    // for the next call.
    bool changed = false;
    while (XPending(display_) > 0) {
        XEvent ev;
        XNextEvent(display_, &ev);
        if (impl_->changesDesktop(ev)) changed = true;
    }
    return changed;
}

std::optional<std::vector<DesktopSource::WindowEntry>> X11DesktopSource::windowList() {
    std::lock_guard lock(mutex_);
    if (!impl_) return std::nullopt;
    ErrorTrap trap(display_);
    // Bottom to top in the window manager's list; front-most first here.
    const auto stacking = impl_->windows(impl_->clientListStacking);
    if (!stacking) return std::nullopt;
    std::vector<WindowEntry> out;
    for (auto it = stacking->rbegin(); it != stacking->rend(); ++it) {
        const Window w = *it;
        if (!impl_->isViewable(w) || impl_->isHidden(w) || impl_->onOtherDesktop(w)) continue;
        const auto type = impl_->type(w);
        if (type && *type == impl_->typeDesktop) continue;
        WindowEntry e;
        if (!type || *type == impl_->typeNormal || *type == impl_->typeDialog) e.layer = 0;
        else if (*type == impl_->typeDock) e.layer = 20;
        else e.layer = 3;  // toolbars, utility panels, menus, splashes: floating windows
        if (const auto pid = impl_->cardinal(w, impl_->wmPid)) e.ownerPID = int(*pid);
        if (const auto op = impl_->cardinal(w, impl_->opacity)) e.alpha = double(*op & 0xFFFFFFFFul) / 4294967295.0;
        e.bounds = impl_->frame(w);
        out.push_back(e);
    }
    return out;
}

std::optional<DesktopSource::Application> X11DesktopSource::frontmostApplication() {
    std::lock_guard lock(mutex_);
    if (!impl_) return std::nullopt;
    ErrorTrap trap(display_);
    const auto active = impl_->windows(impl_->activeWindow);
    if (!active || active->empty() || active->front() == None) return std::nullopt;
    return impl_->applicationOf(active->front());
}

std::optional<DesktopSource::Application> X11DesktopSource::application(int pid) {
    std::lock_guard lock(mutex_);
    if (!impl_ || pid <= 0) return std::nullopt;
    ErrorTrap trap(display_);
    const auto clients = impl_->windows(impl_->clientList);
    if (!clients) return std::nullopt;
    for (Window w : *clients) {
        const auto p = impl_->cardinal(w, impl_->wmPid);
        if (p && int(*p) == pid) return impl_->applicationOf(w);
    }
    return std::nullopt;
}

std::optional<std::vector<int>> X11DesktopSource::applicationWindowOwners() {
    std::lock_guard lock(mutex_);
    if (!impl_) return std::nullopt;
    ErrorTrap trap(display_);
    const auto clients = impl_->windows(impl_->clientList);
    if (!clients) return std::nullopt;
    std::vector<int> out;
    for (Window w : *clients) {
        // Panels, docks and the desktop drawn by a file manager are the desktop's furniture, not
        // applications the user opened.
        const auto type = impl_->type(w);
        if (type && *type != impl_->typeNormal && *type != impl_->typeDialog) continue;
        const auto pid = impl_->cardinal(w, impl_->wmPid);
        if (pid && *pid > 0 && std::find(out.begin(), out.end(), int(*pid)) == out.end()) out.push_back(int(*pid));
    }
    return out;
}

std::vector<DesktopSource::Screen> X11DesktopSource::screens() {
    // With Qt's own X11 connection the screen list (and its work areas) comes from Qt; otherwise the
    // root window is the one screen and the work area its visible part.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
        QGuiApplication::platformName() == QLatin1String("xcb")) {
        std::vector<Screen> out;
        const QScreen* primary = QGuiApplication::primaryScreen();
        if (!primary) return out;
        const QRect p = primary->geometry();
        auto up = [&](const QRect& r) {
            return Rect::fromTopLeft(r.x() - p.x(), r.y() - p.y(), r.width(), r.height(), p.height());
        };
        out.push_back({up(primary->geometry()), up(primary->availableGeometry())});
        for (const QScreen* s : QGuiApplication::screens())
            if (s != primary) out.push_back({up(s->geometry()), up(s->availableGeometry())});
        return out;
    }
    std::lock_guard lock(mutex_);
    if (!impl_) return {};
    ErrorTrap trap(display_);
    const Rect root = impl_->rootRect();
    Rect visible = root;
    if (const auto wa = impl_->longs(impl_->root, impl_->workArea, XA_CARDINAL); wa && wa->size() >= 4) {
        const auto desk = impl_->cardinal(impl_->root, impl_->currentDesktop).value_or(0);
        const size_t i = (4 * (desk + 1) <= wa->size()) ? 4 * desk : 0;
        visible = Rect(double(long((*wa)[i])), double(long((*wa)[i + 1])), double((*wa)[i + 2]), double((*wa)[i + 3]));
    }
    auto up = [&](const Rect& r) { return Rect::fromTopLeft(r.minX(), r.minY(), r.width(), r.height(), root.height()); };
    return {Screen{up(root), up(visible)}};
}

Point X11DesktopSource::pointerLocation() {
    std::lock_guard lock(mutex_);
    if (!impl_) return {};
    Window rootReturn = None, child = None;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display_, impl_->root, &rootReturn, &child, &rx, &ry, &wx, &wy, &mask)) return {};
    return Point(rx, impl_->rootRect().height() - ry);
}

std::optional<double> X11DesktopSource::secondsSinceLastInput() {
    std::lock_guard lock(mutex_);
    if (!impl_) return std::nullopt;
    int eventBase = 0, errorBase = 0;
    if (!XScreenSaverQueryExtension(display_, &eventBase, &errorBase)) return std::nullopt;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info) return std::nullopt;
    std::optional<double> idle;
    if (XScreenSaverQueryInfo(display_, impl_->root, info)) idle = double(info->idle) / 1000.0;
    XFree(info);
    return idle;
}

std::optional<Rect> X11DesktopSource::queryDockRect(double flipHeight) {
    std::lock_guard lock(mutex_);
    if (!impl_) return std::nullopt;
    ErrorTrap trap(display_);
    const auto clients = impl_->windows(impl_->clientList);
    if (!clients) return std::nullopt;
    // The Dock is the widest dock window along the bottom: one that reserves room at the bottom
    // edge, or failing a strut, one that sits in the lower half of the screen.
    std::optional<Rect> best;
    for (Window w : *clients) {
        const auto type = impl_->type(w);
        if (!type || *type != impl_->typeDock || !impl_->isViewable(w)) continue;
        const auto f = impl_->frame(w);
        if (!f || f->width() <= 0 || f->height() <= 0) continue;
        const Rect r = Rect::fromTopLeft(f->minX(), f->minY(), f->width(), f->height(), flipHeight);
        auto struts = impl_->longs(w, impl_->strutPartial, XA_CARDINAL);
        if (!struts || struts->size() < 4) struts = impl_->longs(w, impl_->strut, XA_CARDINAL);
        const bool bottomStrut = struts && struts->size() >= 4 && (*struts)[3] > 0;
        if (!bottomStrut && r.midY() >= flipHeight / 2) continue;
        if (!best || r.width() > best->width()) best = r;
    }
    return best;
}

bool X11DesktopSource::desktopWindowShown() {
    std::lock_guard lock(mutex_);
    if (!impl_) return false;
    ErrorTrap trap(display_);
    return !impl_->desktopWindows().empty();
}

bool X11DesktopSource::desktopIconsReadable() {
    if (iconLook_->looking.exchange(true)) return iconLook_->readable;
    std::vector<DesktopIconReader::DesktopWindow> shown;
    double height = 0;
    {
        std::lock_guard lock(mutex_);
        if (impl_) {
            ErrorTrap trap(display_);
            shown = impl_->desktopWindows();
            height = impl_->rootRect().height();
        }
    }
    // No desktop window: no file manager draws the desktop, and the bus is not asked.
    if (shown.empty()) {
        iconLook_->readable = false;
        iconLook_->looking = false;
        return false;
    }
    (void)QtConcurrent::run([look = iconLook_, shown = std::move(shown), height] {
        look->readable = !DesktopIconReader::read(look->bus, shown, height, look->limits()).empty();
        look->looking = false;
    });
    return iconLook_->readable;
}

std::vector<Rect> X11DesktopSource::queryDesktopIcons(double screenHeight) {
    std::vector<DesktopIconReader::DesktopWindow> shown;
    {
        std::lock_guard lock(mutex_);
        if (!impl_) return {};
        ErrorTrap trap(display_);
        shown = impl_->desktopWindows();
    }
    return DesktopIconReader::read(iconLook_->bus, shown, screenHeight, iconLook_->limits());
}
