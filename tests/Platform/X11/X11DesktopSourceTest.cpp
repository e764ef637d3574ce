// Runs only under a virtual display started by tests/desktop/trackers.sh: real windows, a real
// window manager, and the trackers reading them back.
#include <gtest/gtest.h>

#include <QTest>

// Before Xlib: its macros must not reach the world's headers.
#include "Core/Space/DockTracker.h"
#include "Core/Space/PetZone.h"
#include "support/WorldFakes.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "Platform/Clock.h"
#include "Platform/X11/X11DesktopSource.h"
#include "Services/Trackers/ActiveWindowProbe.h"
#include "Core/Space/DockTracker.h"
#include "Services/Trackers/WindowTracker.h"
#include "support/TempHome.h"

namespace {

constexpr int fakePid = 424242;

bool enabled(const char* mode) { return qgetenv("TARBIK_X11_DESKTOP_TEST") == mode; }

// Makes real client windows on its own connection and reads back what the window manager did.
class Desktop {
public:
    Desktop() : d_(XOpenDisplay(nullptr)) {}
    ~Desktop() {
        if (!d_) return;
        for (Window w : made_) XDestroyWindow(d_, w);
        XCloseDisplay(d_);
    }
    bool ok() const { return d_ != nullptr; }
    Display* display() const { return d_; }
    int rootHeight() const { return DisplayHeight(d_, DefaultScreen(d_)); }
    int rootWidth() const { return DisplayWidth(d_, DefaultScreen(d_)); }

    Window make(int x, int y, int w, int h, const char* cls, bool dock = false, long strutBottom = 0) {
        XSetWindowAttributes a{};
        a.background_pixel = WhitePixel(d_, DefaultScreen(d_));
        const Window win = XCreateWindow(d_, DefaultRootWindow(d_), x, y, unsigned(w), unsigned(h), 0, CopyFromParent,
                                         InputOutput, CopyFromParent, CWBackPixel, &a);
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        hints.x = x;
        hints.y = y;
        hints.width = w;
        hints.height = h;
        XSetWMNormalHints(d_, win, &hints);
        XClassHint klass{const_cast<char*>(cls), const_cast<char*>(cls)};
        XSetClassHint(d_, win, &klass);
        const long pid = fakePid;
        XChangeProperty(d_, win, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        if (dock) {
            const long type = long(atom("_NET_WM_WINDOW_TYPE_DOCK"));
            XChangeProperty(d_, win, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&type), 1);
            const long strut[12] = {0, 0, 0, strutBottom, 0, 0, 0, 0, 0, 0, x, x + w - 1};
            XChangeProperty(d_, win, atom("_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(strut), 12);
        }
        XMapWindow(d_, win);
        XFlush(d_);
        made_.push_back(win);
        return win;
    }

    // The window's outer frame in root coordinates (y down), as the window manager drew it.
    Rect outerFrame(Window w) const {
        Window root = None, parent = w, *children = nullptr;
        unsigned int n = 0;
        // Climb to the child of the root: the window manager's frame.
        for (Window cur = w;;) {
            if (!XQueryTree(d_, cur, &root, &parent, &children, &n)) break;
            if (children) XFree(children);
            if (parent == root || parent == None) {
                w = cur;
                break;
            }
            cur = parent;
        }
        Window r = None;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        XGetGeometry(d_, w, &r, &x, &y, &width, &height, &border, &depth);
        return Rect(x, y, width + 2 * border, height + 2 * border);
    }

    bool managed(Window w) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(d_, w, atom("_NET_FRAME_EXTENTS"), 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data);
        if (data) XFree(data);
        return count == 4;
    }

    void activate(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2;  // from a pager: always honoured
        XSendEvent(d_, DefaultRootWindow(d_), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(d_);
    }

    void move(Window w, int x, int y) {
        XMoveWindow(d_, w, x, y);
        XFlush(d_);
    }

    void warpPointer(int x, int y) {
        XWarpPointer(d_, None, DefaultRootWindow(d_), 0, 0, 0, 0, x, y);
        XFlush(d_);
    }

    Atom atom(const char* name) const { return XInternAtom(d_, name, False); }

private:
    Display* d_;
    std::vector<Window> made_;
};

bool near(const Rect& a, const Rect& b, double tol = 1.0) {
    return std::abs(a.minX() - b.minX()) <= tol && std::abs(a.minY() - b.minY()) <= tol &&
           std::abs(a.width() - b.width()) <= tol && std::abs(a.height() - b.height()) <= tol;
}

std::string str(const Rect& r) {
    return "(" + std::to_string(r.minX()) + ", " + std::to_string(r.minY()) + ", " + std::to_string(r.width()) + ", " +
           std::to_string(r.height()) + ")";
}

TEST(X11DesktopTest, TrackersReadRealWindowsAndTheDockInYUpPoints) {
    if (!enabled("wm")) GTEST_SKIP() << "needs the virtual desktop of tests/desktop/trackers.sh";
    Desktop desk;
    ASSERT_TRUE(desk.ok());
    const int H = desk.rootHeight(), W = desk.rootWidth();

    const Window a = desk.make(100, 200, 400, 300, "TarbikProvaA");
    const Window b = desk.make(700, 150, 300, 200, "TarbikProvaB");
    const Window dock = desk.make(300, H - 40, 600, 40, "TarbikDock", true, 40);
    ASSERT_TRUE(QTest::qWaitFor([&] { return desk.managed(a) && desk.managed(b); }, 5000));
    desk.warpPointer(W / 2, H / 2);
    QTest::qWait(300);

    auto source = std::make_shared<X11DesktopSource>();
    ASSERT_TRUE(source->isConnected());
    const auto screens = source->screens();
    ASSERT_FALSE(screens.empty());
    const Rect frame = screens.front().frame;
    EXPECT_EQ(frame, Rect(0, 0, W, H));
    EXPECT_EQ(screens.front().visibleFrame.minY(), 40) << "the dock's strut reserves the bottom 40 points";

    auto yUp = [&](const Rect& r) { return Rect::fromTopLeft(r.minX(), r.minY(), r.width(), r.height(), H); };
    const Rect wantA = yUp(desk.outerFrame(a)), wantB = yUp(desk.outerFrame(b));
    const auto rects = WindowTracker(*source).rects(frame, 1);
    for (const Rect& r : rects) std::printf("window %s\n", str(r).c_str());
    ASSERT_EQ(rects.size(), 2u) << "two ordinary windows; the dock is not one of them";
    // Front-most first: b was mapped last.
    EXPECT_TRUE(near(rects[0], wantB)) << str(rects[0]) << " vs " << str(wantB);
    EXPECT_TRUE(near(rects[1], wantA)) << str(rects[1]) << " vs " << str(wantA);
    EXPECT_GT(rects[1].height(), 300) << "the title bar belongs to the window: its top is where the pet walks";
    EXPECT_TRUE(WindowTracker(*source).rects(frame, fakePid).empty()) << "our own windows are left out";

    const auto dockRect = source->queryDockRect(H);
    ASSERT_TRUE(dockRect);
    std::printf("dock %s\n", str(*dockRect).c_str());
    EXPECT_TRUE(near(*dockRect, Rect(300, 0, 600, 40))) << str(*dockRect);

    desk.activate(a);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto info = ActiveWindowProbe::current(*source, frame, 1);
            return info && near(info->rect, wantA);
        },
        3000));
    const auto info = ActiveWindowProbe::current(*source, frame, 1);
    EXPECT_EQ(info->appName, "TarbikProvaA");

    TempHome home;
    DockTracker tracker(source, Clock::system(), home.defaults());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            tracker.refreshIfNeeded(frame, 0, W);
            return tracker.plan() && tracker.plan()->isDock();
        },
        3000));
    const DockPlatform p = *tracker.plan()->platform();
    EXPECT_EQ(p.dockTopY, 40);
    EXPECT_EQ(p.realGroundY, 0);
    EXPECT_EQ(p.dockXMin, 294);
    EXPECT_EQ(p.dockXMax, 906);

    // A window moved away is reported where it went.
    desk.move(b, 20, 20);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const Rect& r : WindowTracker(*source).rects(frame, 1))
                if (r.minX() < 100 && r.width() == wantB.width()) return true;
            return false;
        },
        3000));
    (void)dock;
}

TEST(X11DesktopTest, AWorldOnTheRealDesktopSeesItsWindowsAndStandsOnTheDock) {
    if (!enabled("wm")) GTEST_SKIP() << "needs the virtual desktop of tests/desktop/trackers.sh";
    Desktop desk;
    ASSERT_TRUE(desk.ok());
    const int H = desk.rootHeight(), W = desk.rootWidth();
    const Window a = desk.make(100, 200, 400, 300, "TarbikProvaA");
    const Window b = desk.make(700, 150, 300, 200, "TarbikProvaB");
    desk.make(300, H - 40, 600, 40, "TarbikDock", true, 40);
    ASSERT_TRUE(QTest::qWaitFor([&] { return desk.managed(a) && desk.managed(b); }, 5000));
    desk.warpPointer(W / 2, H / 2);
    QTest::qWait(300);

    auto source = std::make_shared<X11DesktopSource>();
    ASSERT_TRUE(source->isConnected());
    const Rect frame = source->screens().front().frame;
    const Rect visible = source->screens().front().visibleFrame;
    ASSERT_EQ(visible, Rect(0, 40, W, H - 40));

    // The world covers the visible frame, as the application builds it, and refreshes with the
    // screen's frame; its window list and Dock come from the real desktop.
    WorldHarness h(visible);
    h.desktop = source;
    World& w = h.world();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            w.refreshWindows(frame);
            return w.geometry.groundPlan && w.geometry.groundPlan->isDock();
        },
        3000));
    const DockPlatform p = *w.geometry.groundPlan->platform();
    EXPECT_EQ(p.dockTopY, 40);
    EXPECT_EQ(p.realGroundY, 0);
    EXPECT_EQ(p.dockXMin, 294);
    EXPECT_EQ(p.dockXMax, 906);

    auto yUp = [&](const Rect& r) { return Rect::fromTopLeft(r.minX(), r.minY(), r.width(), r.height(), H); };
    ASSERT_EQ(w.geometry.windowRects.size(), 2u);
    EXPECT_TRUE(near(w.geometry.windowRects[0], yUp(desk.outerFrame(b)))) << str(w.geometry.windowRects[0]);
    EXPECT_TRUE(near(w.geometry.windowRects[1], yUp(desk.outerFrame(a)))) << str(w.geometry.windowRects[1]);

    // Floors on the Dock's top, on the ground beside it and on every window's top.
    auto hasFloor = [&](double y, double xMin, double xMax) {
        for (const Surface& f : w.geometry.floors)
            if (std::abs(f.y - y) < 0.5 && std::abs(f.xMin - xMin) < 0.5 && std::abs(f.xMax - xMax) < 0.5) return true;
        return false;
    };
    EXPECT_TRUE(hasFloor(40, 294, 906)) << "the Dock's top";
    EXPECT_TRUE(hasFloor(0, 0, 294)) << "the ground left of the Dock";
    for (const Rect& r : w.geometry.windowRects) EXPECT_TRUE(hasFloor(r.maxY(), r.minX(), r.maxX())) << str(r);

    // A zone that leaves the bottom of the screen has no Dock under it.
    ASSERT_EQ(w.applyZone(PetZone::topHalf(), false).kind, World::ZoneChange::Kind::applied);
    EXPECT_FALSE(w.geometry.groundPlan);
    w.applyZone(PetZone::allCells(), false);
    EXPECT_TRUE(w.geometry.groundPlan && w.geometry.groundPlan->isDock());

    // A pet sitting on a window's top stays there while the window does.
    const Rect topA = w.geometry.windowRects[1];
    w.pet.state = PetState::idle(IdleAction::sit);
    w.pet.orientation = Orientation::floor;
    w.pet.x = topA.midX();
    w.pet.y = topA.maxY();
    w.refreshWindows(frame);
    ASSERT_EQ(w.pet.state, PetState::idle(IdleAction::sit));
    ASSERT_TRUE(w.pet.surface);
    EXPECT_EQ(w.pet.surface->y, topA.maxY());

    // The window moved away is seen where it went at the next refresh, and the pet drops.
    desk.move(a, 900, 400);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            w.refreshWindows(frame);
            for (const Rect& r : w.geometry.windowRects)
                if (r.minX() > 850) return true;
            return false;
        },
        3000));
    EXPECT_EQ(w.pet.state, PetState::fall);
    EXPECT_FALSE(w.pet.surface);
}

TEST(X11DesktopTest, TheDesktopSaysWhenItsWindowsChanged) {
    if (!enabled("wm")) GTEST_SKIP() << "needs the virtual desktop of tests/desktop/trackers.sh";
    Desktop desk;
    ASSERT_TRUE(desk.ok());
    const Window a = desk.make(100, 200, 400, 300, "TarbikProvaA");
    ASSERT_TRUE(QTest::qWaitFor([&] { return desk.managed(a); }, 5000));

    X11DesktopSource source;
    ASSERT_TRUE(source.isConnected());
    // Quiet: a look that finds nothing new after a pause.
    const auto settles = [&] {
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(150);
            if (!source.desktopMayHaveChanged()) return true;
        }
        return false;
    };
    const auto reports = [&] { return QTest::qWaitFor([&] { return source.desktopMayHaveChanged(); }, 3000); };
    ASSERT_TRUE(settles());
    EXPECT_FALSE(source.desktopMayHaveChanged()) << "nothing happened since the last look";

    desk.move(a, 300, 250);
    EXPECT_TRUE(reports()) << "a window moved";
    ASSERT_TRUE(settles());

    // The pointer moving over the desktop is not a change of its windows.
    desk.warpPointer(20, 20);
    desk.warpPointer(600, 400);
    QTest::qWait(300);
    EXPECT_FALSE(source.desktopMayHaveChanged());

    const Window b = desk.make(700, 150, 300, 200, "TarbikProvaB");
    EXPECT_TRUE(reports()) << "a window appeared";
    ASSERT_TRUE(QTest::qWaitFor([&] { return desk.managed(b); }, 5000));
    ASSERT_TRUE(settles());

    desk.activate(a);
    EXPECT_TRUE(reports()) << "another window became the active one";
    ASSERT_TRUE(settles());

    XUnmapWindow(desk.display(), b);
    XFlush(desk.display());
    EXPECT_TRUE(reports()) << "a window went away";
}

TEST(X11DesktopTest, WithoutAWindowManagerEverythingIsEmpty) {
    if (!enabled("nowm")) GTEST_SKIP() << "needs the bare virtual display of tests/desktop/trackers.sh";
    Desktop desk;
    ASSERT_TRUE(desk.ok());
    desk.make(100, 100, 400, 300, "TarbikProvaA");
    desk.make(300, desk.rootHeight() - 40, 600, 40, "TarbikDock", true, 40);
    QTest::qWait(200);
    X11DesktopSource source;
    const Rect frame(0, 0, desk.rootWidth(), desk.rootHeight());
    EXPECT_TRUE(WindowTracker(source).rects(frame, 1).empty());
    EXPECT_FALSE(ActiveWindowProbe::current(source, frame, 1));
    EXPECT_FALSE(source.queryDockRect(frame.height()));
    ASSERT_FALSE(source.screens().empty());
    EXPECT_EQ(source.screens().front().visibleFrame, frame);
}

}  // namespace
