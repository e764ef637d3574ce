#include <gtest/gtest.h>

#include "Platform/Accessibility/DesktopIconReader.h"
#include "support/FakeAccessibilityBus.h"

namespace {

constexpr int frame = 23, label = 29, layeredPane = 30, filler = 20;
constexpr int desktopIcon = 13, desktopFrame = 14, icon = 26, listItem = 32;

// A file manager (pid 77) drawing the desktop in an ordinary frame, beside one of its own browser
// windows; another program with a full-screen window; a second file manager (pid 99) whose desktop
// says so by its role and gives no extents for it.
struct DesktopTree {
    FakeAccessibilityBus bus;
    std::vector<DesktopIconReader::DesktopWindow> shown{{77, Rect(0, 0, 1440, 900)}, {99, Rect(1440, 0, 1280, 1024)}};

    DesktopTree() {
        bus.apps = {"/fm", "/other", "/caja"};
        bus.add("/fm", 75).pid = 77;
        bus.add("/fm/desk", frame, "/fm").extents = Rect(1, 0, 1440, 900);  // a pixel off is the same window
        bus.add("/fm/desk/pane", layeredPane, "/fm/desk");
        bus.add("/fm/desk/pane/a", icon, "/fm/desk/pane").extents = Rect(20, 30, 64, 72);
        bus.add("/fm/desk/pane/a/inner", icon, "/fm/desk/pane/a").extents = Rect(22, 32, 40, 40);
        // Too narrow to stand on: its children are searched instead.
        bus.add("/fm/desk/pane/b", listItem, "/fm/desk/pane").extents = Rect(20, 130, 29, 40);
        bus.add("/fm/desk/pane/b/img", desktopIcon, "/fm/desk/pane/b").extents = Rect(20, 130, 48, 48);
        bus.add("/fm/desk/pane/label", label, "/fm/desk/pane").extents = Rect(20, 230, 64, 64);
        // A chain of fillers: an icon six levels below the window is found, one seven levels below is not.
        QString parent = "/fm/desk/pane";
        for (int depth = 2; depth <= 5; ++depth) {
            const QString path = parent + "/f";
            bus.add(path, filler, parent);
            parent = path;
        }
        bus.add(parent + "/deep6", icon, parent).extents = Rect(300, 300, 64, 64);
        bus.add(parent + "/f", filler, parent);
        bus.add(parent + "/f/deep7", icon, parent + "/f").extents = Rect(400, 400, 64, 64);
        bus.add("/fm/browser", frame, "/fm").extents = Rect(100, 100, 800, 600);
        bus.add("/fm/browser/file", icon, "/fm/browser").extents = Rect(120, 150, 64, 64);

        bus.add("/other", 75).pid = 88;
        bus.add("/other/win", frame, "/other").extents = Rect(0, 0, 1440, 900);
        bus.add("/other/win/item", listItem, "/other/win").extents = Rect(700, 700, 64, 64);

        bus.add("/caja", 75).pid = 99;
        bus.add("/caja/desk", desktopFrame, "/caja");
        bus.add("/caja/desk/home", icon, "/caja/desk").extents = Rect(1500, 40, 80, 80);
    }
};

TEST(DesktopIconReaderTest, ReadsTheIconsOfTheDesktopWindowsOnlyFlippedUpward) {
    DesktopTree t;
    const std::vector<Rect> want{
        Rect(20, 900 - 30 - 72, 64, 72),    // its inner icon is never visited
        Rect(20, 900 - 130 - 48, 48, 48),   // inside the narrow item
        Rect(300, 900 - 300 - 64, 64, 64),  // six levels down
        Rect(1500, 900 - 40 - 80, 80, 80),  // the second desktop
    };
    EXPECT_EQ(DesktopIconReader::read(t.bus, t.shown, 900), want);
}

TEST(DesktopIconReaderTest, NothingIsReadWithoutADesktopWindowOrABus) {
    struct Case {
        const char* what;
        std::vector<DesktopIconReader::DesktopWindow> shown;
        bool up;
    };
    const std::vector<Case> cases{
        {"no desktop window shown", {}, true},
        {"the accessibility bus is off", {{77, Rect(0, 0, 1440, 900)}}, false},
        {"the desktop's owner is not on the bus", {{55, Rect(0, 0, 1440, 900)}}, true},
        {"the owner has no window of the desktop's frame", {{77, Rect(0, 0, 1920, 1080)}}, true},
    };
    for (const Case& c : cases) {
        DesktopTree t;
        t.bus.up = c.up;
        t.bus.items.erase("/caja/desk");
        t.bus.items["/caja"].children.clear();
        EXPECT_TRUE(DesktopIconReader::read(t.bus, c.shown, 900).empty()) << c.what;
    }
}

}  // namespace
