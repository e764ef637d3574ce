#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QThread>

#include "Core/Skins/RenderDefaults.h"
#include "Core/Skins/SkinPackage.h"
#include "UI/PetView/PetView.h"
#include "UI/Skins/SpriteSkinRenderer.h"
#include "support/SkinFixture.h"
#include "support/SpriteWarmup.h"
#include "support/WorldFakes.h"

namespace {

// A pet with a sprite skin in the view: hiding, it is drawn in the skin's own hiding frames when it
// has some, as the generic door when it has none; its signature move's balls fly on after the move.
struct SkinnedPetView : SkinTestBase {
    WorldHarness h{Rect(0, 0, 1000, 900)};
    SkinFixture skins;
    World* w = nullptr;
    void SetUp() override {
        SkinTestBase::SetUp();
        h.recordStages = false;
        w = &h.world();
        w->pet.bubble.reset();
        w->pet.bubbleQueue.clear();
        h.placeOnGround();
    }
    void useSkin(const QString& name) {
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
                n += std::abs(q.red() - c.red()) < 10 && std::abs(q.green() - c.green()) < 10 &&
                     std::abs(q.blue() - c.blue()) < 10 && q.alpha() > 240;
            }
        return n;
    }
};

}  // namespace

TEST_F(SkinnedPetView, ASkinWithoutHidingFramesHidesBehindTheGenericDoor) {
    skins.manifest(QStringLiteral("senza"), "{}");
    skins.frames(QStringLiteral("senza"), QStringLiteral("idle"), 1, {60, 60});
    useSkin(QStringLiteral("senza"));
    PetView view(*w, h.clock);
    ASSERT_TRUE(waitForSpriteRenderer(view));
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

TEST_F(SkinnedPetView, ASkinWithHidingFramesHidesItsOwnWay) {
    skins.manifest(QStringLiteral("con"), "{}");
    skins.frames(QStringLiteral("con"), QStringLiteral("idle"), 1, {60, 60});
    skins.frames(QStringLiteral("con"), QStringLiteral("hiding"), 1, {60, 60});
    useSkin(QStringLiteral("con"));
    PetView view(*w, h.clock);
    ASSERT_TRUE(waitForSpriteRenderer(view));
    w->pet.setState(PetState::hiding);
    w->pet.hidingIsWindowPeek = false;
    w->pet.stateTimer = 2.0;
    const QImage img = draw(view);
    EXPECT_EQ(count(img, QColor(140, 82, 46)), 0);
    EXPECT_GT(count(img, QColor(0, 100, 200)), 400);
}

// The energy ball a signature move throws flies on after the move: the view keeps redrawing the
// whole overlay until it has faded, not just the pet's square.
TEST_F(SkinnedPetView, AnEnergyBallOutlivingItsMoveKeepsTheWholeOverlayRedrawn) {
    skins.frames(QStringLiteral("palla"), QStringLiteral("idle"), 1);
    skins.frames(QStringLiteral("palla"), QStringLiteral("kick"), 8);
    QImage ball(10, 10, QImage::Format_ARGB32);
    ball.fill(QColor(255, 255, 255));
    skins.image(QStringLiteral("palla"), QStringLiteral("actions/kick/ball.png"), ball);
    skins.manifest(QStringLiteral("palla"), R"({"signature": {"action": ["kick"], "label": "calcio", "ball": "ball.png",
                                                "fireFrame": 1}})");
    useSkin(QStringLiteral("palla"));
    PetView view(*w, h.clock);
    SpriteSkinRenderer* renderer = waitForSpriteRenderer(view);
    ASSERT_TRUE(renderer);
    Pet& pet = w->pet;
    pet.setState(PetState::idle(IdleAction::lookAround));
    pet.signatureMove = QStringLiteral("kick");
    pet.signatureMoveStart = h.clock.now();
    pet.signatureMoveDuration = 8.0 / 6;
    for (int i = 0; i < 4 && renderer->energyBalls().empty(); ++i) {
        h.clock.advance(1.0 / 6);
        draw(view);
    }
    ASSERT_FALSE(renderer->energyBalls().empty());
    pet.signatureMove.reset();
    EXPECT_FALSE(PetView::currentRenderRect(*w, renderer)) << "the ball flies on after the move";
    for (int i = 0; i < 20; ++i) {
        h.clock.advance(0.1);
        draw(view);
    }
    ASSERT_TRUE(renderer->energyBalls().empty());
    EXPECT_TRUE(PetView::currentRenderRect(*w, renderer)) << "faded: the pet's square again";
}

// A skin's first frames decode off the main thread: the view answers at once, without a renderer,
// and the pet keeps its own look until they are ready; then it wears the skin. A result lands only
// for the skin still worn: another skin chosen meanwhile is the one drawn, and a skin taken off
// meanwhile is not drawn when its frames are done.
TEST_F(SkinnedPetView, AColdSkinDecodesOffTheMainThreadWhileThePetKeepsItsOwnLook) {
    const auto colourFrames = [&](const QString& skin, QColor colour) {
        QImage frame(1500, 1500, QImage::Format_ARGB32);
        frame.fill(colour);
        for (const char* action : {"idle", "walk", "fall"})
            for (int i = 0; i < 2; ++i)
                skins.image(skin, QStringLiteral("actions/%1/%1_%2.png").arg(action).arg(i), frame);
    };
    const QColor green(0, 255, 0), blue(0, 0, 255);
    colourFrames(QStringLiteral("lenta"), green);
    colourFrames(QStringLiteral("altra"), blue);
    w->pet.setState(PetState::idle(IdleAction::lookAround));

    useSkin(QStringLiteral("lenta"));
    PetView view(*w, h.clock);
    EXPECT_FALSE(view.activeSpriteRenderer()) << "the first frames were decoded on the main thread";
    EXPECT_TRUE(view.spriteSkinWarming());
    const QImage before = draw(view);
    EXPECT_EQ(count(before, green), 0);
    int opaque = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) opaque += before.pixelColor(x, y).alpha() > 200;
    EXPECT_GT(opaque, 400) << "the pet's own body is drawn meanwhile";
    SpriteSkinRenderer* renderer = waitForSpriteRenderer(view);
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->skin().name, QStringLiteral("lenta"));
    EXPECT_GT(count(draw(view), green), 400);

    // Another skin chosen while the first one decodes.
    SkinPackage::invalidateCache(QStringLiteral("lenta"));
    ASSERT_FALSE(view.activeSpriteRenderer());
    useSkin(QStringLiteral("altra"));
    renderer = waitForSpriteRenderer(view);
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->skin().name, QStringLiteral("altra"));
    EXPECT_GT(count(draw(view), blue), 400);

    // The skin taken off while it decodes.
    SkinPackage::invalidateCache(QStringLiteral("lenta"));
    useSkin(QStringLiteral("lenta"));
    ASSERT_FALSE(view.activeSpriteRenderer());
    const auto decoding = SpriteSkin::cachedSkin(QStringLiteral("lenta"));
    h.home.defaults().remove(QStringLiteral("skin.active"));
    RenderDefaults::invalidate();
    while (!SpriteSkinRenderer::readyToStart(*decoding)) QThread::msleep(1);
    EXPECT_FALSE(view.activeSpriteRenderer());
    EXPECT_EQ(count(draw(view), green), 0);
}
