#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "Core/Skins/RenderDefaults.h"
#include "Core/Skins/SkinPackage.h"
#include "UI/PetView/PetView.h"
#include "UI/Skins/SpriteSkinRenderer.h"
#include "support/SkinFixture.h"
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
    SpriteSkinRenderer* renderer = view.activeSpriteRenderer();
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
