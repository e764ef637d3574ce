/*
 * Draws a hiding pet into a small off-screen image and tells by colour whether the door or the
 * skin's own sprite was painted. Each test prepares a skin, makes it active and builds the view
 * after that, then puts the pet two seconds into its hide and draws it. The two colour counts
 * together decide the outcome: one must be large and the other zero.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "Core/Skins/RenderDefaults.h"
#include "Core/Skins/SkinPackage.h"
#include "UI/PetView/PetView.h"
#include "support/SkinFixture.h"
#include "support/WorldFakes.h"

namespace {

// A sprite-skinned pet hiding: the view draws the skin's own hiding frames when it has some, the
// generic door when it has none.
struct HidingSceneView : SkinTestBase {
    WorldHarness h{Rect(0, 0, 1000, 900)};
    SkinFixture skins;
    World* w = nullptr;
    void SetUp() override {
        SkinTestBase::SetUp();
        h.recordStages = false;
        w = &h.world();
        // Balloons are among the layers the view paints, so they are cleared before they can
        // disturb the colour counts.
        w->pet.bubble.reset();
        w->pet.bubbleQueue.clear();
        h.placeOnGround();
    }
    void useSkin(const QString& name) {
        // The cached package is dropped by name, and the render defaults are invalidated only
        // after the key is written, so that no value read earlier outlives the change.
        SkinPackage::invalidateCache(name);
        h.home.defaults().setString(QStringLiteral("skin.active"), name);
        RenderDefaults::invalidate();
    }
    // The pet's layers around its feet, 200 × 200.
    QImage draw(PetView& view) {
        QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.translate(0, 200);
        p.scale(1, -1);
        // With y pointing up, the pet's feet land at (100, 30), which is 170 rows below the
        // image's top.
        p.translate(100 - w->pet.x, 30 - w->pet.y);
        view.drawPetLayers(p);
        p.end();
        return img;
    }
    static int count(const QImage& img, QColor c) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor q = img.pixelColor(x, y);
                // Each channel may be at most 9 away: for a red of 140, 149 passes and 150 does
                // not. The alpha limit drops soft edges.
                n += std::abs(q.red() - c.red()) < 10 && std::abs(q.green() - c.green()) < 10 &&
                     std::abs(q.blue() - c.blue()) < 10 && q.alpha() > 240;
            }
        return n;
    }
};

}  // namespace

TEST_F(HidingSceneView, ASkinWithoutHidingFramesHidesBehindTheGenericDoor) {
    skins.manifest(QStringLiteral("senza"), "{}");
    skins.frames(QStringLiteral("senza"), QStringLiteral("idle"), 1, {60, 60});
    useSkin(QStringLiteral("senza"));
    PetView view(*w, h.clock);
    w->pet.setState(PetState::hiding);
    w->pet.hidingIsWindowPeek = false;
    w->pet.stateTimer = 2.0;
    const QImage img = draw(view);
    // The default door's leaf (0.55, 0.32, 0.18), not the skin's idle frame (0, 100, 200).
    EXPECT_GT(count(img, QColor(140, 82, 46)), 400);
    EXPECT_EQ(count(img, QColor(0, 100, 200)), 0);
    // Its render rectangle stays around the door.
    const auto rect = PetView::currentRenderRect(*w, view.activeSpriteRenderer());
    ASSERT_TRUE(rect);
    EXPECT_LT(rect->width(), 200);
}

TEST_F(HidingSceneView, ASkinWithHidingFramesHidesItsOwnWay) {
    skins.manifest(QStringLiteral("con"), "{}");
    skins.frames(QStringLiteral("con"), QStringLiteral("idle"), 1, {60, 60});
    skins.frames(QStringLiteral("con"), QStringLiteral("hiding"), 1, {60, 60});
    useSkin(QStringLiteral("con"));
    PetView view(*w, h.clock);
    w->pet.setState(PetState::hiding);
    w->pet.hidingIsWindowPeek = false;
    w->pet.stateTimer = 2.0;
    const QImage img = draw(view);
    EXPECT_EQ(count(img, QColor(140, 82, 46)), 0);
    EXPECT_GT(count(img, QColor(0, 100, 200)), 400);
}
