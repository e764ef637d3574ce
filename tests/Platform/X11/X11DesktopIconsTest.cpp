// Runs only under the virtual desktop of tests/desktop/desktop-icons.sh: a window manager, an
// accessibility bus, and (in the later runs) a program drawing a desktop with icons: the test's own
// stand-in, then real file managers.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include <algorithm>
#include <optional>

#include "support/WorldFakes.h"

#include "Platform/X11/X11DesktopSource.h"

namespace {

// "none" for a desktop no file manager draws, else a file listing icons the desktop shows, one
// "NAME x y w h" a line (y down).
QByteArray iconList() { return qgetenv("TARBIK_DESKTOP_ICONS"); }
// How many icons the desktop shows in all: a file manager adds its own (the bin, the home folder)
// to the files listed; without it, just those.
std::optional<size_t> iconCount() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TARBIK_DESKTOP_ICON_COUNT", &ok);
    return ok ? std::optional<size_t>(n) : std::nullopt;
}

bool holdsAll(const std::vector<Rect>& read, const std::vector<Rect>& want, size_t count) {
    if (read.size() != count) return false;
    return std::all_of(want.begin(), want.end(), [&](const Rect& r) { return std::find(read.begin(), read.end(), r) != read.end(); });
}

std::string str(const std::vector<Rect>& rects) {
    std::string s;
    for (const Rect& r : rects)
        s += "(" + std::to_string(r.minX()) + ", " + std::to_string(r.minY()) + ", " + std::to_string(r.width()) + ", " +
             std::to_string(r.height()) + ") ";
    return s;
}

TEST(X11DesktopIconsTest, WithoutADesktopWindowNoIconsAreRead) {
    if (iconList() != "none") GTEST_SKIP() << "needs the virtual desktop of tests/desktop/desktop-icons.sh";
    X11DesktopSource source;
    ASSERT_TRUE(source.isConnected());
    // No look starts in the background: every answer is at once the same.
    EXPECT_FALSE(source.desktopIconsReadable());
    EXPECT_FALSE(source.desktopIconsReadable());
    EXPECT_TRUE(source.queryDesktopIcons(768).empty());
}

TEST(X11DesktopIconsTest, TheFileManagersIconsAreReadAndBecomeFloors) {
    const QByteArray listPath = iconList();
    if (listPath.isEmpty() || listPath == "none")
        GTEST_SKIP() << "needs the virtual desktop of tests/desktop/desktop-icons.sh";
    auto source = std::make_shared<X11DesktopSource>();
    ASSERT_TRUE(source->isConnected());
    const Rect frame = source->screens().front().frame;
    const double H = frame.height();

    QFile list(QString::fromLocal8Bit(listPath));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    std::vector<Rect> want;
    for (const QByteArray& line : list.readAll().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() != 5) continue;
        want.push_back(Rect::fromTopLeft(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt(), H));
    }
    ASSERT_EQ(want.size(), 3u);
    const size_t count = iconCount().value_or(want.size());

    // Each answer is the last background look's; the looks go on until one has seen the icons.
    ASSERT_TRUE(QTest::qWaitFor([&] { return source->desktopIconsReadable(); }, 60000));
    // A file manager may still be placing its icons when the first ones show.
    std::vector<Rect> read;
    EXPECT_TRUE(QTest::qWaitFor([&] { return holdsAll(read = source->queryDesktopIcons(H), want, count); }, 60000))
        << "read: " << str(read) << " wanted among " << count << ": " << str(want);

    // A world on this desktop stands on the icons' tops.
    WorldHarness h(frame);
    h.desktop = source;
    World& w = h.world();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            h.clock.advance(3);
            w.refreshWindows(frame);
            return holdsAll(w.geometry.iconRects, want, count);
        },
        60000))
        << str(w.geometry.iconRects);
    for (const Rect& icon : want) {
        bool floor = false;
        for (const Surface& s : w.geometry.floors)
            floor = floor || (s.y == icon.maxY() && s.xMin == icon.minX() && s.xMax == icon.maxX());
        EXPECT_TRUE(floor) << str({icon});
    }
}

}  // namespace
