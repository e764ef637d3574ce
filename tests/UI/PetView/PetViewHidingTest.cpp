#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "UI/PetView/PetView.h"
#include "UI/Windows/BubbleLayout.h"
#include "support/WorldFakes.h"

namespace {

// The overlay as the display keeps it: the offscreen platform's copy of the window, into which the
// view paints only the areas it asks to have redrawn, frame after frame.
struct HidingOnScreen : ::testing::Test {
    WorldHarness h;
    World& w = h.world();
    PetView view{w, h.clock};
    HidingOnScreen() {
        h.placeOnGround();
        w.pet.bubble.reset();
        w.pet.bubbleQueue.clear();
        w.pet.setState(PetState::idle(IdleAction::lookAround), 1000);
        view.resize(1440, 900);
        view.show();
        QCoreApplication::processEvents();
    }
    ~HidingOnScreen() override { view.hide(); }
    void frames(double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            h.clock.advance(1.0 / 60);
            view.tick();
            QCoreApplication::processEvents();
        }
    }
    QImage screen() { return view.screen()->grabWindow(view.winId()).toImage(); }
    // Pixels of `area` (global, y up) that differ from the never-drawn corner of the screen.
    int shownIn(const QImage& img, const Rect& area) {
        const QRgb background = img.pixel(2, 2);
        int n = 0;
        for (int y = int(area.minY()); y < int(area.maxY()); ++y)
            for (int x = int(area.minX()); x < int(area.maxX()); ++x) {
                const int row = img.height() - 1 - y;
                if (x < 0 || row < 0 || x >= img.width() || row >= img.height()) continue;
                n += img.pixel(x, row) != background;
            }
        return n;
    }
};

}  // namespace

// The pet starts to hide while it still answers; once its lines are over, nothing of their balloon
// stays on the screen for the rest of the hide.
TEST_F(HidingOnScreen, TheBalloonLeavesNoTraceWhileThePetHides) {
    w.pet.showBubble(QStringLiteral("fame 31 • felicità 69 • energia 98 • età 0m • xp 0 • mangiati 0"), 4.0, false);
    frames(1.0);
    ASSERT_TRUE(w.triggerHide(true));
    const auto b = BubbleLayout::compute(w.pet.bubble->text, w.pet);
    const Rect balloon{b.x - 4, b.y - 8, b.width + 8, b.height + 12};
    // The scene's own box, where the door opens and closes.
    const double R = w.petBodyRadius();
    const double reach = std::max(64.0, 2.2 * R) + 1, top = w.pet.y - 12 + std::max(96.0, 4.2 * R) + 16 + 1;
    const Rect scene{w.pet.x - reach, w.pet.y, 2 * reach, top - w.pet.y};
    frames(1.0);
    ASSERT_TRUE(w.pet.state.is(PetState::Kind::hiding));
    ASSERT_TRUE(w.pet.bubble);
    const QImage saying = screen();
    EXPECT_GT(shownIn(saying, balloon), int(0.5 * b.width * b.height)) << "the answer over the hiding pet";
    EXPECT_GT(shownIn(saying, scene), 400) << "the door opening";

    frames(3.5);  // the lines are cleared 4 s into the hide
    ASSERT_TRUE(w.pet.state.is(PetState::Kind::hiding));
    ASSERT_FALSE(w.pet.bubble);
    const QImage hidden = screen();
    ASSERT_GT(balloon.maxY(), top + 10);
    ASSERT_LT(balloon.minX(), scene.minX() - 10);
    EXPECT_EQ(shownIn(hidden, Rect{balloon.minX(), top, balloon.width(), balloon.maxY() - top}), 0)
        << "a trace of the balloon above the scene";
    EXPECT_EQ(shownIn(hidden, Rect{balloon.minX(), balloon.minY(), scene.minX() - balloon.minX(), balloon.height()}), 0)
        << "a trace of the balloon beside the scene";
}
