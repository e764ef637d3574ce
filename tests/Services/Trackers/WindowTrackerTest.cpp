/*
 * Feeds invented window lists to WindowTracker and ActiveWindowProbe through a fake desktop source
 * and checks which windows survive and how their rectangles come out. The source counts y
 * downwards from the top, the results count it upwards from the bottom of the screen. The tracker
 * returns the ordinary windows in list order, while the probe picks one window and a name for it.
 * Both receive the caller's own process id, whose windows must not count.
 */
#include <gtest/gtest.h>

#include <QProcess>

#include "Services/Trackers/ActiveWindowProbe.h"
#include "Services/Trackers/WindowTracker.h"
#include "support/FakeDesktopSource.h"

namespace {

// The height of 900 drives each flipped y expected below: 900 - y - height.
const Rect screen(0, 0, 1440, 900);
using Entry = DesktopSource::WindowEntry;

TEST(WindowTrackerTest, KeepsOrdinaryWindowsFlippedToYUpInListOrder) {
    FakeDesktopSource src;
    // Entries written out by hand start with the layer and the owner's process id and end with the
    // bounds. Each rejected entry breaks one condition, so a wrong result points at a single rule.
    src.windows = std::vector<Entry>{
        FakeDesktopSource::window(10, Rect(200, 100, 600, 400)),
        FakeDesktopSource::window(10, Rect(0, 0, 80, 40)),                  // smallest kept
        FakeDesktopSource::window(10, Rect(0, 0, 79.9, 40)),                // too narrow
        FakeDesktopSource::window(10, Rect(0, 0, 80, 39.9)),                // too low
        FakeDesktopSource::window(10, Rect(0, 0, 300, 300), 0.09),          // nearly transparent
        FakeDesktopSource::window(10, Rect(10, 10, 300, 300), 0.1),         // just opaque enough
        FakeDesktopSource::window(99, Rect(0, 0, 300, 300)),                // our own overlay
        Entry{std::nullopt, 10, std::nullopt, Rect(0, 0, 300, 300)},        // no layer
        Entry{20, 10, std::nullopt, Rect(0, 850, 1440, 50)},               // a dock
        Entry{0, std::nullopt, std::nullopt, Rect(20, 20, 100, 100)},       // no owner: kept
        Entry{0, 10, std::nullopt, std::nullopt},                           // no bounds
    };
    const auto rects = WindowTracker(src).rects(screen, 99);
    // The first window has its top at 100 and is 400 high, so its flipped y is 900 - 100 - 400 =
    // 400. The smallest one gives 900 - 0 - 40 = 860.
    const std::vector<Rect> want{Rect(200, 400, 600, 400), Rect(0, 860, 80, 40), Rect(10, 590, 300, 300),
                                 Rect(20, 780, 100, 100)};
    EXPECT_EQ(rects, want);
}

TEST(WindowTrackerTest, UnreadableListIsEmpty) {
    FakeDesktopSource src;
    // A list that could not be read is nullopt, distinct from an empty one, yet both callers must
    // report nothing rather than fail.
    src.windows.reset();
    EXPECT_TRUE(WindowTracker(src).rects(screen, 1).empty());
    EXPECT_FALSE(ActiveWindowProbe::current(src, screen, 1).has_value());
}

TEST(ActiveWindowProbeTest, PicksLargestWindowOfFrontmostAppFrontOneOnTies) {
    FakeDesktopSource src;
    src.frontmost = DesktopSource::Application{7, "Editor", QString("editor")};
    src.apps[7] = *src.frontmost;
    src.apps[8] = DesktopSource::Application{8, "Browser", QString("browser")};
    src.windows = std::vector<Entry>{
        FakeDesktopSource::window(7, Rect(0, 0, 300, 200)),
        FakeDesktopSource::window(8, Rect(0, 0, 1000, 800)),   // larger, but another app
        FakeDesktopSource::window(7, Rect(50, 60, 400, 300)),  // larger, behind
        FakeDesktopSource::window(7, Rect(70, 80, 300, 400)),  // same area, further behind
        Entry{0, std::nullopt, std::nullopt, Rect(0, 0, 1400, 800)},  // ownerless: never a candidate
    };
    const auto info = ActiveWindowProbe::current(src, screen, 1);
    ASSERT_TRUE(info);
    // 400 × 300 and 300 × 400 both cover 120000, so the one earlier in the list wins. Its y is 900
    // - 60 - 300 = 540.
    EXPECT_EQ(info->rect, Rect(50, 540, 400, 300));
    EXPECT_EQ(info->appName, "Editor");
    EXPECT_EQ(info->bundleID, QString("editor"));
}

// The pages program the pet started, and anything named as one of the pet's programs, is never the
// active window, nor lends its name to another application's window.
TEST(ActiveWindowProbeTest, SkipsThePetsOwnProgramsWindows) {
    // A real child process is needed: the probe is given 1 as its own id, so comparing ids could
    // not exclude this one.
    QProcess pages;
    pages.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(pages.waitForStarted());
    const int child = int(pages.processId());
    FakeDesktopSource src;
    // The child has a name unlike the pet's programs, and process 55 has such a name without being
    // a child, so each is excluded for a different reason.
    src.frontmost = DesktopSource::Application{child, "Pagine", QString("pagine")};
    src.apps[child] = *src.frontmost;
    src.apps[55] = DesktopSource::Application{55, "tarbik-pages", QString("tarbik-pages")};
    src.apps[8] = DesktopSource::Application{8, "", std::nullopt};  // a program without a name
    src.windows = std::vector<Entry>{
        FakeDesktopSource::window(child, Rect(0, 0, 1000, 800)),
        FakeDesktopSource::window(55, Rect(0, 0, 900, 700)),
        FakeDesktopSource::window(8, Rect(10, 20, 400, 300)),
    };
    const auto info = ActiveWindowProbe::current(src, screen, 1);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->rect, Rect(10, 580, 400, 300));
    // An empty name becomes the generic word, not "Pagine" from the excluded frontmost program.
    EXPECT_EQ(info->appName, "qualcosa");
    EXPECT_FALSE(info->bundleID);

    // Relies on the window of process 8 being last in the list.
    src.windows->pop_back();  // only the pet's own windows are left
    EXPECT_FALSE(ActiveWindowProbe::current(src, screen, 1));
    pages.kill();
    pages.waitForFinished();
}

TEST(ActiveWindowProbeTest, FallsBackToAnyAppWhenWeAreFrontmostOrItHasNoWindow) {
    FakeDesktopSource src;
    src.windows = std::vector<Entry>{
        FakeDesktopSource::window(8, Rect(0, 0, 300, 200)),
        FakeDesktopSource::window(9, Rect(0, 0, 600, 500)),
        FakeDesktopSource::window(9, Rect(0, 0, 199, 1000)),  // under the 200 × 100 minimum
    };
    for (int frontPid : {1, 42}) {  // this process, then an app with no qualifying window
        // Process 1 is the id passed as our own, and 42 owns no window in the list. Either way the
        // search widens to all windows, where 600 × 500 is the largest.
        src.frontmost = DesktopSource::Application{frontPid, "Front", std::nullopt};
        const auto info = ActiveWindowProbe::current(src, screen, 1);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->rect.width(), 600);
        // No app record for pid 9: the frontmost app's name, never this process's own.
        EXPECT_EQ(info->appName, frontPid == 1 ? "qualcosa" : "Front");
    }
    src.frontmost.reset();
    const auto info = ActiveWindowProbe::current(src, screen, 1);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->appName, "qualcosa");
    EXPECT_FALSE(info->bundleID);

    // Alone in the list, this window has no larger rival to lose to: it is refused because 199 is
    // under the minimum width, though its height of 100 is enough.
    src.windows = std::vector<Entry>{FakeDesktopSource::window(8, Rect(0, 0, 199, 100))};
    EXPECT_FALSE(ActiveWindowProbe::current(src, screen, 1));
}

TEST(ActiveWindowProbeTest, NeverPeeksAtThisProcesssOwnWindows) {
    FakeDesktopSource src;
    src.frontmost = DesktopSource::Application{1, "tarbik", QString("tarbik")};
    src.apps[1] = *src.frontmost;
    src.apps[8] = DesktopSource::Application{8, "Editor", QString("editor")};
    // Our window would win on both focus and area, so finding the editor shows that ownership is
    // checked before either.
    src.windows = std::vector<Entry>{
        FakeDesktopSource::window(1, Rect(0, 0, 1400, 800)),  // our chat window, frontmost and largest
        FakeDesktopSource::window(8, Rect(10, 20, 300, 200)),
    };
    const auto info = ActiveWindowProbe::current(src, screen, 1);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->appName, "Editor");
    EXPECT_EQ(info->rect.width(), 300);

    // With no other window to fall back to, the result is empty rather than our own window.
    src.windows = std::vector<Entry>{FakeDesktopSource::window(1, Rect(0, 0, 1400, 800))};
    EXPECT_FALSE(ActiveWindowProbe::current(src, screen, 1));
}

}  // namespace
