#include <gtest/gtest.h>

#include <functional>

#include <QThread>

#include "Platform/Accessibility/DesktopIconReader.h"
#include "support/FakeAccessibilityBus.h"

namespace {

constexpr int frame = 23, label = 29, layeredPane = 30, filler = 20, window = 69;
constexpr int desktopIcon = 13, desktopFrame = 14, icon = 26, listItem = 32, unknown = 67;
const QString image = QStringLiteral("org.a11y.atspi.Image");

// A file manager (pid 77) drawing the desktop in an ordinary frame, beside one of its own browser
// windows; another program with a full-screen window; a second file manager (pid 99) whose desktop
// says so by its role and gives no extents for it; a third (pid 55, as pcmanfm) whose desktop window
// holds icons of no role that show an image.
struct DesktopTree {
    FakeAccessibilityBus bus;
    std::vector<DesktopIconReader::DesktopWindow> shown{
        {77, Rect(0, 0, 1440, 900)}, {99, Rect(1440, 0, 1280, 1024)}, {55, Rect(0, 900, 1440, 900)}};

    DesktopTree() {
        bus.apps = {"/fm", "/other", "/caja", "/pcmanfm"};
        bus.add("/fm", 75).pid = 77;
        bus.add("/fm/desk", frame, "/fm").extents = Rect(1, 0, 1440, 900);  // a pixel off is the same window
        bus.add("/fm/desk/pane", layeredPane, "/fm/desk");
        bus.add("/fm/desk/pane/a", icon, "/fm/desk/pane").extents = Rect(20, 30, 64, 72);
        bus.add("/fm/desk/pane/a/inner", icon, "/fm/desk/pane/a").extents = Rect(22, 32, 40, 40);
        // Too narrow to stand on: its children are searched instead.
        bus.add("/fm/desk/pane/b", listItem, "/fm/desk/pane").extents = Rect(20, 130, 29, 40);
        bus.add("/fm/desk/pane/b/img", desktopIcon, "/fm/desk/pane/b").extents = Rect(20, 130, 48, 48);
        bus.add("/fm/desk/pane/label", label, "/fm/desk/pane").extents = Rect(20, 230, 64, 64);
        // A chain of fillers: an icon seven levels below the window is found, one eight levels below is not.
        QString parent = "/fm/desk/pane";
        for (int depth = 2; depth <= 6; ++depth) {
            const QString path = parent + "/f";
            bus.add(path, filler, parent);
            parent = path;
        }
        bus.add(parent + "/deep7", icon, parent).extents = Rect(300, 300, 64, 64);
        bus.add(parent + "/f", filler, parent);
        bus.add(parent + "/f/deep8", icon, parent + "/f").extents = Rect(400, 400, 64, 64);
        bus.add("/fm/browser", frame, "/fm").extents = Rect(100, 100, 800, 600);
        bus.add("/fm/browser/file", icon, "/fm/browser").extents = Rect(120, 150, 64, 64);

        bus.add("/other", 75).pid = 88;
        bus.add("/other/win", frame, "/other").extents = Rect(0, 0, 1440, 900);
        bus.add("/other/win/item", listItem, "/other/win").extents = Rect(700, 700, 64, 64);

        bus.add("/caja", 75).pid = 99;
        bus.add("/caja/desk", desktopFrame, "/caja");
        bus.add("/caja/desk/home", icon, "/caja/desk").extents = Rect(1500, 40, 80, 80);

        bus.add("/pcmanfm", 75).pid = 55;
        bus.add("/pcmanfm/desk", window, "/pcmanfm").extents = Rect(0, 900, 1440, 900);
        auto& foto = bus.add("/pcmanfm/desk/foto", unknown, "/pcmanfm/desk");
        foto.extents = Rect(2, 1008, 82, 80);
        foto.interfaces = {"org.a11y.atspi.Accessible", "org.a11y.atspi.Component", image};
        // Without an image an element of no role is not an icon, however large.
        bus.add("/pcmanfm/desk/blank", unknown, "/pcmanfm/desk").extents = Rect(100, 1000, 300, 300);
    }
};

TEST(DesktopIconReaderTest, ReadsTheIconsOfTheDesktopWindowsOnlyFlippedUpward) {
    DesktopTree t;
    const std::vector<Rect> want{
        Rect(20, 900 - 30 - 72, 64, 72),    // its inner icon is never visited
        Rect(20, 900 - 130 - 48, 48, 48),   // inside the narrow item
        Rect(300, 900 - 300 - 64, 64, 64),  // seven levels down
        Rect(1500, 900 - 40 - 80, 80, 80),  // the second desktop
        Rect(2, 900 - 1008 - 80, 82, 80),   // the third, an image of no role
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
        t.bus.items["/pcmanfm"].children.clear();
        EXPECT_TRUE(DesktopIconReader::read(t.bus, c.shown, 900).empty()) << c.what;
    }
}

// A desktop (pid 77) made up as it is asked: its window holds what `childrenOf` says, every element
// but the window and its one icon is a filler. Counts every call; each takes `delayMs`, and after
// `stopAfterCalls` calls the program starts to end.
class MadeUpDesktop final : public AccessibilityBus {
public:
    std::function<std::vector<QString>(const QString&)> childrenOf;
    int delayMs = 0;
    int stopAfterCalls = -1;
    std::atomic<bool> stop{false};
    int calls = 0;

    bool available() override { return true; }
    std::vector<Node> applications() override { return count(std::vector<Node>{node("/app")}); }
    std::optional<int> processOf(const Node&) override { return count(std::optional<int>(77)); }
    QString name(const Node&) override { return count(QString()); }
    int role(const Node& n) override {
        return count(n.path == "/w" ? desktopFrame : n.path == "/w/icon" ? icon : filler);
    }
    quint64 states(const Node&) override { return count(quint64(0)); }
    std::vector<Node> children(const Node& n) override {
        std::vector<Node> out;
        for (const QString& p : n.path == "/app" ? std::vector<QString>{"/w"} : childrenOf(n.path)) out.push_back(node(p));
        return count(std::move(out));
    }
    std::optional<QString> text(const Node&) override { return count(std::optional<QString>()); }
    std::optional<QString> selection(const Node&) override { return count(std::optional<QString>()); }
    std::optional<Rect> extents(const Node& n) override {
        return count(n.path == "/w/icon" ? std::optional<Rect>(Rect(10, 10, 64, 64)) : std::nullopt);
    }

private:
    static Node node(const QString& path) { return {QStringLiteral(":1.made-up"), path}; }
    template <typename T>
    T count(T value) {
        if (delayMs > 0) QThread::msleep(delayMs);
        if (++calls == stopAfterCalls) stop = true;
        return value;
    }
};

TEST(DesktopIconReaderTest, AHostileDesktopEndsTheReadNotTheProgram) {
    const std::vector<DesktopIconReader::DesktopWindow> shown{{77, Rect(0, 0, 1440, 900)}};
    const std::vector<Rect> theIcon{Rect(10, 900 - 10 - 64, 64, 64)};
    std::vector<QString> wide{"/w/icon"};
    for (int i = 0; i < 300000; ++i) wide.push_back(QStringLiteral("/w/%1").arg(i));
    const auto endless = [&](const QString& p) { return p == "/w" ? wide : std::vector<QString>{p + "/a", p + "/b"}; };
    struct Case {
        const char* what;
        std::function<std::vector<QString>(const QString&)> childrenOf;
        int delayMs = 0;
        int stopAfterCalls = -1;
        double maxSeconds = 10;
        int maxCalls;  // every call of the read, the finding of the desktop window included
    };
    const std::vector<Case> cases{
        // 2,000 elements asked about, each for its role and its children, and the icon's extents.
        {"holds 300,000 items", [&](const QString& p) { return p == "/w" ? wide : std::vector<QString>{}; }, 0, -1, 10,
         3 + 2 * 2000 + 1},
        {"lists itself among its own children, and its children list it again",
         [](const QString& p) {
             return p == "/w" ? std::vector<QString>{"/w", "/w/icon", "/w/f"} : std::vector<QString>{"/w", "/w/f"};
         },
         0, -1, 10, 3 + 2 + 2 + 1 + 2},
        // At most one call begun once the time is up.
        {"answers slowly", endless, 40, -1, 0.4, 10 + 2},
        {"is still being read when the program ends", endless, 0, 30, 10, 31},
    };
    for (const Case& c : cases) {
        MadeUpDesktop bus;
        bus.childrenOf = c.childrenOf;
        bus.delayMs = c.delayMs;
        bus.stopAfterCalls = c.stopAfterCalls;
        DesktopIconReader::Limits limits;
        limits.maxSeconds = c.maxSeconds;
        limits.stop = &bus.stop;
        const std::vector<Rect> icons = DesktopIconReader::read(bus, shown, 900, limits);
        EXPECT_LE(bus.calls, c.maxCalls) << c.what;
        // What was read before the read was cut is kept.
        if (c.stopAfterCalls < 0 && c.delayMs == 0) EXPECT_EQ(icons, theIcon) << c.what;
    }
}

}  // namespace
