/*
 * Exercises the Dock and desktop icon trackers against a faked desktop and a clock advanced by
 * hand, so that spacing rules can be checked to a tenth of a second. A refresh starts a query
 * whose answer arrives through the event loop, so most Dock tests refresh, wait for the answer and
 * refresh again before they read the plan. The Dock tests share a fixture that also records the
 * tracker's log lines. Heights grow upward: the screen's bottom is 0 and its visible area starts
 * at 51.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "Platform/Defaults.h"
#include "Services/Trackers/DesktopIconTracker.h"
#include "Core/Space/DockTracker.h"
#include "support/FakeClock.h"
#include "support/FakeDesktopSource.h"
#include "support/TempHome.h"

namespace {

const Rect S(0, 0, 1680, 1050);
const Rect V(0, 51, 1680, 974);
const Rect centred(443, 10, 794, 45);

// A Qt message handler is a plain function pointer and cannot capture the fixture, so it reaches
// the current test's list through this global. Null means that messages are dropped.
QStringList* capturedLines = nullptr;
void capture(QtMsgType, const QMessageLogContext& ctx, const QString& msg) {
    // Other categories are swallowed, so unrelated Qt messages cannot upset the exact line counts.
    if (capturedLines && QByteArray(ctx.category) == "tarbik.docktracker") capturedLines->append(msg);
}

struct DockTrackerTest : ::testing::Test {
    TempHome home;
    FakeClock clock{100};
    std::shared_ptr<FakeDesktopSource> src = std::make_shared<FakeDesktopSource>();
    // Built from the members above, so it must stay declared after them; it is also destroyed
    // before them.
    DockTracker tracker{src, clock, home.defaults()};
    QStringList lines;

    void SetUp() override {
        src->screenList = {{S, V}};
        src->setDock(centred);
        capturedLines = &lines;
        previous_ = qInstallMessageHandler(capture);
    }
    void TearDown() override {
        // The old handler goes back first; the list dies with the fixture, so nothing may still
        // point to it afterwards.
        qInstallMessageHandler(previous_);
        capturedLines = nullptr;
    }
    void refresh() { tracker.refreshIfNeeded(S, 0, 1680); }
    // Runs the event loop, without which the answer is not delivered. A failed ASSERT here leaves
    // only this helper, not the calling test.
    void waitForMeasurement() { ASSERT_TRUE(QTest::qWaitFor([&] { return !tracker.isQuerying(); }, 2000)); }

    QtMessageHandler previous_ = nullptr;
};

TEST_F(DockTrackerTest, FirstCallIsFlatThenTheMeasuredDockGivesTheStep) {
    refresh();
    EXPECT_TRUE(tracker.isQuerying());
    ASSERT_TRUE(tracker.plan());
    EXPECT_FALSE(tracker.plan()->isDock());
    // Until a measurement exists the floor is level with the bottom of the visible area.
    EXPECT_EQ(tracker.plan()->groundY(840), 51);
    waitForMeasurement();
    refresh();
    ASSERT_TRUE(tracker.plan() && tracker.plan()->isDock());
    // The band reaches 6 points past the Dock on both sides: 443 - 6 = 437 and 443 + 794 + 6 =
    // 1243.
    EXPECT_EQ(tracker.plan()->platform()->dockXMin, 437);
    const QStringList want{
        "Dock-piattaforma: nessuna — non misurabile/non applicabile, pavimento piatto a y=51",
        "Dock-piattaforma: gradino 51px, fascia 437…1243, bordo vero a 0",
    };
    EXPECT_EQ(lines, want);
    refresh();  // the same plan again logs nothing
    EXPECT_EQ(lines.size(), 2);
}

TEST_F(DockTrackerTest, QueriesAreSpacedAndNeverOverlap) {
    refresh();
    waitForMeasurement();
    EXPECT_EQ(src->dockQueries(), 1);
    // At 1.4 s after the first query nothing starts; 0.1 s more makes 1.5 s, which is enough.
    clock.advance(1.4);
    refresh();
    EXPECT_FALSE(tracker.isQuerying());
    clock.advance(0.1);
    refresh();
    EXPECT_TRUE(tracker.isQuerying());
    refresh();  // while one runs
    waitForMeasurement();
    EXPECT_EQ(src->dockQueries(), 2);
}

TEST_F(DockTrackerTest, PointerOnTheDockFreezesTheBand) {
    refresh();
    waitForMeasurement();
    refresh();
    const auto before = tracker.plan();
    src->pointer = Point(800, 20);  // resting on the Dock: it may magnify
    // If this larger Dock were accepted, the floor would widen under the pet just because the
    // pointer is there.
    src->setDock(Rect(300, 10, 1080, 80));
    clock.advance(2);
    refresh();
    waitForMeasurement();
    refresh();
    EXPECT_EQ(tracker.plan(), before);
    src->pointer = Point(800, 75);  // 24 points above the visible bottom: outside the strip
    // The clock has not moved and the event loop has not run, so the new plan comes from the
    // reading already held, not from a new query.
    refresh();
    EXPECT_NE(tracker.plan(), before);
}

TEST_F(DockTrackerTest, HiddenDockDropsTheFloorAtOnceAndComesBackAfterASecond) {
    refresh();
    waitForMeasurement();
    refresh();
    ASSERT_TRUE(tracker.plan()->isDock());
    // The top edge is at -45 + 45 = 0, so no part of the Dock rises above the screen's bottom.
    src->setDock(Rect(443, -45, 794, 45));  // slid away in full screen
    clock.advance(2);
    refresh();
    waitForMeasurement();
    refresh();
    EXPECT_FALSE(tracker.plan()->isDock());
    // The visible area still starts at 51 here, yet the floor goes down to the true screen edge.
    EXPECT_EQ(tracker.plan()->groundY(840), 0);
    EXPECT_TRUE(lines.last().contains("Dock NASCOSTO (fullscreen o auto-hide)"));
    src->setDock(centred);
    clock.advance(2);
    refresh();
    waitForMeasurement();
    refresh();  // first visible reading: the wait starts
    EXPECT_FALSE(tracker.plan()->isDock());
    // One second is less than the 1.5 s between queries, so the same visible reading is accepted
    // once it has lasted long enough.
    clock.advance(1.0);
    refresh();
    EXPECT_TRUE(tracker.plan()->isDock());
}

TEST_F(DockTrackerTest, SwitchedOffOrOnAnotherScreenThereIsNoPlan) {
    refresh();
    waitForMeasurement();
    // This second screen spans x from 1680 to 1680 + 1360 = 3040, beside the one that holds the
    // Dock.
    tracker.refreshIfNeeded(Rect(1680, 0, 1360, 768), 1680, 3040);
    EXPECT_FALSE(tracker.plan());
    EXPECT_TRUE(tracker.dockRect());  // kept for when the screen comes back

    home.defaults().setBool("dock.platform", false);
    clock.advance(2);
    refresh();
    EXPECT_TRUE(tracker.plan());  // the switch is read at most every 5 s
    waitForMeasurement();          // that refresh started a query: count it before counting
    // The switch was read at 100 and the time is now 102 + 4 = 106, so the 5 s are over and the
    // change is seen.
    clock.advance(4);
    const int queries = src->dockQueries();
    refresh();
    EXPECT_FALSE(tracker.plan());
    EXPECT_FALSE(tracker.dockRect());
    clock.advance(2);
    refresh();
    EXPECT_EQ(src->dockQueries(), queries);

    home.defaults().setString("dock.platform", "yes");  // not a Boolean: on
    // The last reading of the switch was at 106; this refresh comes at 112, late enough for
    // another.
    clock.advance(4);
    refresh();
    EXPECT_TRUE(tracker.plan());
}

TEST_F(DockTrackerTest, AnswerAfterTheTrackerIsGoneIsDropped) {
    // A tracker of its own, because the fixture's one lives until the test ends and this one has
    // to die with its query still running.
    auto doomed = std::make_unique<DockTracker>(src, clock, home.defaults());
    doomed->refreshIfNeeded(S, 0, 1680);
    doomed.reset();
    QTest::qWait(50);  // the queued hand-back must find nothing to write to
    SUCCEED();
}

TEST(DesktopIconTrackerTest, WithoutAccessIconsStayEmptyAndChecksAreSpaced) {
    FakeClock clock{100};
    auto src = std::make_shared<FakeDesktopSource>();
    src->icons = {Rect(10, 10, 64, 64)};
    DesktopIconTracker tracker(src, clock);
    EXPECT_FALSE(tracker.hasAccessibility());
    tracker.refreshIfNeeded(Rect(0, 0, 1440, 900), {});
    EXPECT_TRUE(tracker.iconRects().empty());
    src->iconsReadable = true;
    // Access is granted now but not noticed at 2.9 s; at 3.1 s the tracker looks again, and that
    // same refresh starts reading the icons.
    clock.advance(2.9);
    tracker.refreshIfNeeded(Rect(0, 0, 1440, 900), {});
    EXPECT_FALSE(tracker.hasAccessibility());
    clock.advance(0.2);
    tracker.refreshIfNeeded(Rect(0, 0, 1440, 900), {});
    EXPECT_TRUE(tracker.hasAccessibility());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tracker.isQuerying(); }, 2000));
    EXPECT_EQ(tracker.iconRects(), std::vector<Rect>{Rect(10, 10, 64, 64)});
}

TEST(DesktopIconTrackerTest, CoveredAndRepeatedIconsAreDropped) {
    const std::vector<Rect> windows{Rect(0, 0, 200, 200)};
    const std::vector<Rect> raw{
        Rect(150, 150, 40, 40),   // centre (170, 170) inside the window
        Rect(190, 150, 40, 40),   // centre (210, 170) just outside
        Rect(400, 100, 60, 60),
        Rect(403, 100, 60, 60),   // same key as the one before
        Rect(403, 100, 61, 60),   // a different width
    };
    const std::vector<Rect> want{Rect(190, 150, 40, 40), Rect(400, 100, 60, 60), Rect(403, 100, 61, 60)};
    // The order of the input is kept, and of two icons with the same key the first one stays: x =
    // 400 survives, x = 403 goes.
    EXPECT_EQ(DesktopIconTracker::visibleIcons(raw, windows), want);
}

TEST(DesktopIconTrackerTest, AsksForAccessibilityOnlyForADrawnDesktopWithFilesAndNoReadableIcon) {
    struct Case {
        const char* what;
        bool desktopWindow;
        bool fileOnDesktop;
        std::vector<Rect> icons;  // what the bus gives
        bool asks;
    };
    // The first case meets all the conditions; the others each change just one of them.
    const Case cases[] = {
        {"a file manager draws the desktop, a file on it, no icon read", true, true, {}, true},
        {"its icons are read", true, true, {Rect(10, 10, 64, 64)}, false},
        {"no file manager draws the desktop", false, true, {}, false},
        {"nothing on the desktop", true, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new home for each case, or the folder made by an earlier one would still be there in
        // the last, which needs an empty desktop.
        TempHome home;
        // Hidden entries are not icons a file manager shows.
        QDir(qEnvironmentVariable("HOME")).mkpath(QStringLiteral("Desktop/.nascosta"));
        if (c.fileOnDesktop) QDir(qEnvironmentVariable("HOME")).mkpath(QStringLiteral("Desktop/Documenti"));
        FakeClock clock{100};
        auto src = std::make_shared<FakeDesktopSource>();
        src->desktopWindow = c.desktopWindow;
        src->icons = c.icons;
        DesktopIconTracker tracker(src, clock);
        // Stays empty until the callback runs, which tells "no answer yet" from an answer of
        // false.
        std::optional<bool> asks;
        tracker.checkUnreadableIcons(900, [&](bool a) { asks = a; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return asks.has_value(); }, 5000));
        EXPECT_EQ(*asks, c.asks);
    }
}

}  // namespace
