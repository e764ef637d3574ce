#include <gtest/gtest.h>

#include <QProcess>

#include "Brain/ZeroBrain/CannedPool.h"
#include "Core/Space/PetZone.h"
#include "support/FakeDesktopSource.h"
#include "support/WorldFakes.h"

namespace {

// One application with one window, given in the desktop's y-down coordinates on a 900-point screen.
class PeekTestDesktop final : public DesktopSource {
public:
    std::optional<Rect> windowYDown;
    std::optional<std::vector<WindowEntry>> windowList() override {
        std::vector<WindowEntry> list;
        if (windowYDown) list.push_back(WindowEntry{0, 4242, 1.0, *windowYDown});
        return list;
    }
    std::optional<Application> frontmostApplication() override {
        return Application{4242, QStringLiteral("Editor"), QStringLiteral("org.example.editor")};
    }
    std::optional<Application> application(int pid) override {
        if (pid != 4242) return std::nullopt;
        return Application{4242, QStringLiteral("Editor"), QStringLiteral("org.example.editor")};
    }
    std::vector<Screen> screens() override { return {}; }
    Point pointerLocation() override { return {}; }
    std::optional<Rect> queryDockRect(double) override { return std::nullopt; }
    bool desktopIconsReadable() override { return false; }
    std::vector<Rect> queryDesktopIcons(double) override { return {}; }
};

struct PeekHarness {
    WorldHarness h;
    std::shared_ptr<PeekTestDesktop> desktop = std::make_shared<PeekTestDesktop>();
    World* w = nullptr;

    PeekHarness() {
        h.desktop = desktop;
        w = &h.world();
        w->refreshWindows(Rect(0, 0, 1440, 900));
        w->pet.bubble.reset();
        w->pet.state = PetState::walk;
        w->pet.x = 300;
        w->pet.y = 0;
        w->pet.surface = Surface{0, 0, 1440};
    }
    // Runs the peek's own stepper to state time t.
    void at(double t) {
        w->pet.stateTimer = t;
        w->stepWindowPeekHiding(1.0 / 60);
    }
};

}  // namespace

TEST(WorldWindowPeek, ThePetPeeksFromTheActiveWindowAndWalksBackOut) {
    PeekHarness p;
    World& w = *p.w;
    p.desktop->windowYDown = Rect(200, 200, 600, 400);  // y-up: (200, 300, 600, 400), top at 700
    ASSERT_TRUE(w.triggerWindowPeek(false));
    EXPECT_EQ(w.pet.state, PetState::hiding);
    EXPECT_TRUE(w.pet.hidingIsWindowPeek);
    EXPECT_DOUBLE_EQ(w.pet.stateDuration, 10.6);
    EXPECT_EQ(w.pet.hidingDoorX, 300);
    EXPECT_EQ(w.pet.windowPeekClipY, 700);
    EXPECT_EQ(w.pet.windowPeekTargetX, 500);
    EXPECT_DOUBLE_EQ(w.pet.windowPeekTargetY, 700 - 16 * 0.85);
    EXPECT_EQ(w.pet.windowPeekClipMinX, 200);
    EXPECT_EQ(w.pet.windowPeekClipMaxX, 800);
    EXPECT_FALSE(w.pet.windowPeekLine.isEmpty());
    ASSERT_EQ(p.h.log->texts("window-peek").size(), 1);
    EXPECT_TRUE(p.h.log->texts("window-peek")[0].startsWith("app: Editor, line: "));

    p.at(4.9);  // hidden at the door
    EXPECT_EQ(w.pet.x, 300);
    EXPECT_FALSE(w.pet.windowPeekRevealing);
    EXPECT_FALSE(w.pet.bubble);

    p.at(5.0);  // shows itself with its line, once
    EXPECT_TRUE(w.pet.windowPeekRevealing);
    EXPECT_EQ(w.pet.x, 500);
    ASSERT_TRUE(w.pet.bubble);
    EXPECT_EQ(w.pet.bubble->text, w.pet.windowPeekLine);
    EXPECT_EQ(w.pet.bubble->duration, 3.6);
    EXPECT_TRUE(w.pet.bubble->isSpontaneous);
    EXPECT_EQ(p.h.voice->spoken, QStringList{w.pet.windowPeekLine});
    p.at(6.0);
    EXPECT_EQ(p.h.voice->spoken.size(), 1);

    p.at(9.0);  // ducks: the line goes with it
    EXPECT_FALSE(w.pet.windowPeekRevealing);
    EXPECT_FALSE(w.pet.bubble);
    EXPECT_EQ(w.pet.x, 300);
    EXPECT_TRUE(p.h.log->texts("window-peek-end").isEmpty());

    p.h.clock.advance(9.7);
    p.at(9.7);  // and walks out of its door
    EXPECT_EQ(w.pet.state, PetState::walk);
    EXPECT_FALSE(w.pet.hidingIsWindowPeek);
    EXPECT_EQ(w.windowJump.lastWindowPeekAt, p.h.clock.now());
    EXPECT_EQ(p.h.log->texts("window-peek-end"), QStringList{"torna a walk"});

    // The next one waits for the least gap; a forced one does not.
    EXPECT_FALSE(w.triggerWindowPeek(false));
    EXPECT_TRUE(w.triggerWindowPeek(true));
}

TEST(WorldWindowPeek, WithoutAWindowThePetPeeksFromTheTopOfTheScreen) {
    PeekHarness p;
    World& w = *p.w;
    ASSERT_TRUE(w.triggerWindowPeek(true));
    EXPECT_EQ(w.pet.windowPeekClipY, 898);
    EXPECT_EQ(w.pet.windowPeekClipMinX, 0);
    EXPECT_EQ(w.pet.windowPeekClipMaxX, 1440);
    EXPECT_TRUE(p.h.log->texts("window-peek")[0].startsWith("app: Editor, line: "));
}

TEST(WorldWindowPeek, RefusalsSpeakOnlyWhenForced) {
    struct Row {
        const char* name;
        std::function<void(PeekHarness&)> setup;
        const char* line;
    };
    const Row rows[] = {
        {"pinned", [](PeekHarness& p) { p.w->pinHere("ui", false); },
         "sono inchiodato qui, ricordi? prima liberami."},
        {"busy", [](PeekHarness& p) { p.w->pet.state = PetState::eat; }, "aspetta che mi libero…"},
        {"laser", [](PeekHarness& p) { p.w->pursuit.laserToyOn = true; }, "aspetta che mi libero…"},
        {"game mode", [](PeekHarness& p) { p.w->game.gameModeActive = true; }, "aspetta che mi libero…"},
        {"window out of reach of the zone",
         [](PeekHarness& p) {
             p.w->applyZone(PetZone::bottomRow(), false);
             p.w->pet.bubble.reset();
         },
         "la finestra è fuori portata"},
        {"door outside the play area", [](PeekHarness& p) { p.w->pet.x = 5; }, "non posso piantare una porta qui"},
    };
    for (const Row& row : rows) {
        for (const bool force : {false, true}) {
            PeekHarness p;
            row.setup(p);
            p.w->pet.state = p.w->pet.state == PetState::eat ? PetState::eat : PetState::walk;
            p.w->pet.surface = Surface{0, 0, 1440};
            EXPECT_FALSE(p.w->triggerWindowPeek(force)) << row.name;
            EXPECT_FALSE(p.w->pet.hidingIsWindowPeek) << row.name;
            if (force) {
                ASSERT_TRUE(p.w->pet.bubble) << row.name;
                EXPECT_EQ(p.w->pet.bubble->text, QString::fromUtf8(row.line)) << row.name;
            } else {
                EXPECT_FALSE(p.w->pet.bubble) << row.name;
            }
        }
    }
}

TEST(WorldWindowPeek, ThePeriodicCheckWaitsWhilePinnedOrSwitchedOff) {
    PeekHarness p;
    World& w = *p.w;
    p.h.home.defaults().setBool("peek.enabled", false);
    w.updateWindowPeek(30);
    EXPECT_EQ(w.windowJump.peekAccum, 0);
    p.h.home.defaults().setBool("peek.enabled", true);
    w.pinHere("ui", false);
    w.updateWindowPeek(30);
    EXPECT_EQ(w.windowJump.peekAccum, 0);
    w.unpin("ui", false);
    w.updateWindowPeek(30);
    EXPECT_EQ(w.windowJump.peekAccum, 30);

    // Once a minute of eligible time the dice are thrown: 0.18 of the tries start a peek.
    int started = 0;
    for (int i = 0; i < 400; ++i) {
        w.pet.state = PetState::walk;
        w.pet.surface = Surface{0, 0, 1440};
        w.pet.x = 300;
        w.pet.hidingIsWindowPeek = false;
        w.windowJump.peekAccum = 0;
        w.updateWindowPeek(60);
        if (w.pet.hidingIsWindowPeek) ++started;
    }
    EXPECT_GT(started, 40);
    EXPECT_LT(started, 110);
}

TEST(WorldWindowPeek, ACancelledPeekGoesBackToTheDoorAndDoesNotCount) {
    PeekHarness p;
    World& w = *p.w;
    ASSERT_TRUE(w.triggerWindowPeek(true));
    p.at(6);
    ASSERT_TRUE(w.pet.windowPeekRevealing);
    w.cancelWindowPeek();
    EXPECT_EQ(w.pet.x, 300);
    EXPECT_EQ(w.pet.y, 0);
    EXPECT_FALSE(w.pet.hidingIsWindowPeek);
    EXPECT_FALSE(w.pet.windowPeekRevealing);
    EXPECT_EQ(w.windowJump.lastWindowPeekAt, 0);
}

// The pet's own windows (its pages program, started by it, or any window of a program named as
// one of its own) are never taken for the user's work: the pet peeks from the screen's top edge
// and says nothing about "tarbik-pages".
TEST(WorldWindowPeek, ThePetsOwnPagesAreNeverTheUsersWork) {
    QProcess pages;  // stands for the pages program: a child of this process
    pages.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(pages.waitForStarted());
    const int child = int(pages.processId());
    struct Row {
        const char* name;
        DesktopSource::Application front;
    };
    QStringList unnamedLines;
    for (const auto& [bucket, lines] : CannedPool::activeWindowZeroLines)
        if (bucket == u"unnamed") unnamedLines = lines;
    ASSERT_FALSE(unnamedLines.isEmpty());
    const Row rows[] = {
        {"started by the pet", {child, QStringLiteral("Pagine"), QStringLiteral("pagine")}},
        {"named as the pet's", {4243, QStringLiteral("tarbik-pages"), QStringLiteral("tarbik-pages")}},
        {"the pet itself by name", {4244, QStringLiteral("Tarbik"), std::nullopt}},
    };
    for (const Row& r : rows) {
        WorldHarness h;
        auto desktop = std::make_shared<FakeDesktopSource>();
        desktop->frontmost = r.front;
        desktop->apps[r.front.pid] = r.front;
        desktop->windows = std::vector<DesktopSource::WindowEntry>{
            FakeDesktopSource::window(r.front.pid, Rect(200, 200, 600, 400))};
        h.desktop = desktop;
        World& w = h.world();
        w.refreshWindows(Rect(0, 0, 1440, 900));
        w.pet.state = PetState::walk;
        w.pet.x = 300;
        w.pet.y = 0;
        w.pet.surface = Surface{0, 0, 1440};
        ASSERT_TRUE(w.triggerWindowPeek(true)) << r.name;
        EXPECT_EQ(w.pet.windowPeekClipY, 898) << r.name;  // the top of the screen, not the window
        ASSERT_EQ(h.log->texts("window-peek").size(), 1) << r.name;
        EXPECT_TRUE(h.log->texts("window-peek")[0].startsWith("app: qualcosa, line: ")) << r.name;
        // A line about no program in particular: the pet's own name may be in one ("tarbik
        // attento…"), a program's never.
        EXPECT_TRUE(unnamedLines.contains(w.pet.windowPeekLine)) << r.name << ": " << w.pet.windowPeekLine.toStdString();
    }
    pages.kill();
    pages.waitForFinished();
}
