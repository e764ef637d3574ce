#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include "Core/Skins/RenderDefaults.h"
#include "Core/Skins/SkinPackage.h"
#include "UI/PetView/PetView.h"
#include "UI/Regni/TarbikPro/HidingScenes.h"
#include "UI/Windows/BubbleLayout.h"
#include "support/SkinFixture.h"
#include "support/SpriteWarmup.h"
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
    const Rect box = HidingScenes::sceneBounds(0, HidingScenes::inputFor(w.pet, w.petBodyRadius(), false));
    const double top = box.maxY() + 1;
    const Rect scene{box.minX() - 1, w.pet.y, box.width() + 2, top - w.pet.y};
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

// Found while its door stands wide open, the pet walks out: the frame that ends the hide clears the
// whole scene, and nothing of it is left on the screen.
TEST_F(HidingOnScreen, NothingOfTheSceneStaysOnTheScreenOnceThePetIsFound) {
    ASSERT_TRUE(w.triggerHide(true));
    frames(2.0);
    ASSERT_TRUE(w.pet.state.is(PetState::Kind::hiding));
    // The bio door's leaf (0.42, 0.26, 0.12).
    const auto leafPixels = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                n += std::abs(c.red() - 107) < 6 && std::abs(c.green() - 66) < 6 && std::abs(c.blue() - 31) < 6;
            }
        return n;
    };
    EXPECT_GT(leafPixels(screen()), 600) << "the door standing open";
    w.pet.hidingFoundOpening = true;
    w.pet.hidingFoundT = 0;
    frames(1.0);
    ASSERT_FALSE(w.pet.state.is(PetState::Kind::hiding));
    // Inside the area the pet now covers everything is drawn afresh; outside it the desktop shows.
    const QImage after = screen();
    const QRect drawn = view.lastRenderRect();
    const QRgb background = after.pixel(2, 2);
    int stray = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) stray += !drawn.contains(x, y) && after.pixel(x, y) != background;
    EXPECT_EQ(stray, 0) << "pixels left outside what the pet now covers";
}

namespace {

// A hiding pet as the overlay draws it, frame by frame: the view steps the world to each moment of
// the hide and marks its rectangle for redrawing, and the frame is drawn whole into an image of the
// view. Whatever a frame paints outside that rectangle would stay on the screen.
struct HidingSceneFrames : SkinTestBase {
    WorldHarness h;
    SkinFixture skins;
    World& w = h.world();
    PetView view{w, h.clock};
    HidingSceneFrames() { view.resize(300, 220); }

    void hide(std::optional<int> forcedRealm, int era, bool grown) {
        if (forcedRealm) h.home.defaults().setInt(QStringLiteral("pet.forcedRealm"), *forcedRealm);
        else h.home.defaults().remove(QStringLiteral("pet.forcedRealm"));
        RenderDefaults::invalidate();
        PetStats& stats = w.pet.stats;
        stats.currentEra = era;
        stats.dna.assign(size_t(PetStats::dnaDimensions), 0.0);
        stats.dna[2] = 0.6;
        // A cub of radius 16, or a pet grown to 24 on the files it ate.
        stats.xp = 0;
        stats.filesEaten = grown ? PetStats::angelFilesEaten : 0;
        w.pet.bubble.reset();
        w.pet.bubbleQueue.clear();
        w.pet.hidingDoorX = 150;
        w.pet.hidingDoorY = 70;
        w.pet.hidingIsWindowPeek = false;
        w.pet.hidingFoundOpening = false;
        w.pet.setState(PetState::hiding, 600);
    }
    // The frame `t` seconds into the hide, drawn whole.
    QImage frameAt(double t) {
        w.pet.stateTimer = t - 1.0 / 60;
        h.clock.advance(1.0 / 60);
        view.tick();
        QImage img(view.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.translate(0, img.height());
        p.scale(1, -1);
        view.drawPetLayers(p);
        return img;
    }
    static QRect paintedArea(const QImage& img) {
        int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
        for (int y = 0; y < img.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(line[x])) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
        return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
    }
    // Plays the hide through one whole cycle at 30 frames a second (the door fading in, swinging
    // open and shut, the guest looking out and sinking back), then four more at ten, where the eye
    // peeks out at other moments of each; tells the first frame that painted outside its rectangle.
    std::string strayFrames() {
        std::vector<double> moments;
        for (int i = 1; i <= 180; ++i) moments.push_back(i / 30.0);
        for (int i = 61; i < 300; ++i) moments.push_back(i / 10.0);
        for (const double t : moments) {
            const QImage img = frameAt(t);
            if (!w.pet.state.is(PetState::Kind::hiding)) return "the hide ended";
            const QRect painted = paintedArea(img), marked = view.lastRenderRect();
            if (!painted.isEmpty() && !marked.contains(painted)) {
                const auto fmt = [](const QRect& r) {
                    return QStringLiteral("(%1, %2)–(%3, %4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
                };
                return QStringLiteral("at %1 s painted %2, redrawn %3").arg(t).arg(fmt(painted), fmt(marked)).toStdString();
            }
        }
        return {};
    }
};

}  // namespace

// Every realm's scene, for a cub and for a grown pet, and the generic door of a pet before its
// second era: nothing of any frame lies outside the rectangle the view redraws.
TEST_F(HidingSceneFrames, EverySceneStaysInsideTheRectangleTheViewRedraws) {
    for (int realm = 0; realm <= 11; ++realm) {
        for (const bool grown : {false, true}) {
            hide(realm, 3, grown);
            EXPECT_EQ(strayFrames(), "") << "realm " << realm << (grown ? ", grown" : ", cub");
        }
    }
    hide(std::nullopt, 1, false);
    EXPECT_EQ(strayFrames(), "") << "the generic door of the first era";
}

// A sprite skin without hiding frames of its own hides behind the generic door, sized for the skin.
TEST_F(HidingSceneFrames, TheDoorOfASkinWithoutHidingFramesStaysInsideToo) {
    skins.manifest(QStringLiteral("senza"), "{}");
    skins.frames(QStringLiteral("senza"), QStringLiteral("idle"), 1, {60, 60});
    SkinPackage::invalidateCache(QStringLiteral("senza"));
    h.home.defaults().setString(QStringLiteral("skin.active"), QStringLiteral("senza"));
    hide(std::nullopt, 3, false);
    ASSERT_TRUE(waitForSpriteRenderer(view));
    EXPECT_EQ(strayFrames(), "");
}
