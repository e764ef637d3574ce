/*
 * Checks how a sprite skin's manifest, frames and name change the pet's landings, jumps and
 * meetings with low windows. wear() must run first in each test: it writes the skin to disk, makes
 * it active and only then fetches the world, so w is null until then. After that a test sets up a
 * fall, jump or walk and steps frames until the state, signature move or cooldown it waits for
 * appears.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "Core/Skins/SkinPackage.h"
#include "support/SkinFixture.h"
#include "support/WorldFakes.h"

namespace {

// A world whose pet wears a sprite skin built on disk for the test.
struct WorldSkinMotionTest : ::testing::Test {
    WorldHarness h;
    SkinFixture skins;
    World* w = nullptr;

    // Each action comes with its number of frame images. With the manifest's fps they give the
    // animation's length: 5 frames at 10 fps last 0.5 s.
    void wear(const QString& name, const QByteArray& manifest, std::vector<std::pair<QString, int>> actions) {
        skins.manifest(name, manifest);
        for (const auto& [action, frames] : actions) skins.frames(name, action, frames);
        // Without this, a package cached earlier under the same name could hide the files just
        // written.
        SkinPackage::invalidateCache(name);
        h.home.defaults().setString(QStringLiteral("skin.active"), name);
        RenderDefaults::invalidate();  // a new home may reuse the last one's address
        w = &h.world();
        w->pet.bubble.reset();
        h.placeOnGround();
    }
    void fallFrom(double x, double y) {
        w->pet.x = x;
        w->pet.y = y;
        w->pet.vx = 0;
        w->pet.vy = 0;
        w->pet.surface.reset();
        w->pet.setState(PetState::fall, 0);
    }
    void frame() { h.run(1.0 / 60); }
};

}  // namespace

TEST_F(WorldSkinMotionTest, HeroLandingStartsItsAnimationSoThatItEndsAtTouchDown) {
    wear("eroe", R"({"landingStyle": "hero", "actions": {"landing": {"fps": 10}}})", {{"landing", 5}, {"walk", 2}});
    // Under a gravity of 1400 the 300 pt drop takes about 0.65 s, longer than the 0.5 s animation,
    // so the start is due roughly 0.15 s into the fall, with the pet still some 283 pt up.
    fallFrom(700, 300);  // lands at 916 pt/s, under the terminal speed
    std::optional<double> preplayAt;
    while (w->pet.state == PetState::fall) {
        frame();
        // Keeps the first start seen; the optional is empty again if the pet never prepares, which
        // fails the assertion below.
        if (!preplayAt && w->pet.heroLandingPreplayStart) {
            preplayAt = *w->pet.heroLandingPreplayStart;
            EXPECT_GT(w->pet.y, 0) << "still in the air";
        }
    }
    ASSERT_TRUE(preplayAt);
    EXPECT_NEAR(h.clock.now() - *preplayAt, 0.5, 2.5 / 60) << "the 0.5 s landing ends at touch-down, give or take a frame or two";
    EXPECT_EQ(w->pet.state, PetState::walk) << "a hard impact, but a hero neither bounces nor replays";
    EXPECT_FALSE(w->pet.signatureMove);
    EXPECT_EQ(w->pet.y, 0);
}

TEST_F(WorldSkinMotionTest, SpiderGetsUpAfterAHardLanding) {
    wear("ragno", R"({"locomotionStyle": "spider", "actions": {"standUp": {"fps": 8}}})", {{"standUp", 4}});
    fallFrom(700, 400);
    while (w->pet.state == PetState::fall) frame();
    EXPECT_EQ(w->pet.bounceCount, 0);
    EXPECT_EQ(w->pet.state, PetState::idle(IdleAction::lookAround));
    EXPECT_EQ(w->pet.signatureMove, QString("standUp"));
    // 4 frames at 8 fps.
    EXPECT_DOUBLE_EQ(w->pet.signatureMoveDuration, 0.5);
}

TEST_F(WorldSkinMotionTest, ChargeJumpCrouchesThenFliesUnderTheTopOfThePlayArea) {
    wear("caricato", R"({"jumpStyle": "charge"})", {{"walk", 2}});
    const double x0 = w->pet.x;
    w->pet.facingRight = false;
    w->pet.vx = 0;
    // Unchecked, 2000 pt/s against a gravity of 1400 would rise about 1430 pt, far beyond the 900
    // pt play area, so the flight has to be limited.
    w->pet.vy = 2000;
    w->pet.surface.reset();
    w->pet.setState(PetState::jump, 0);
    for (int i = 0; i < 8; ++i) frame();  // 0.133 s
    EXPECT_EQ(w->pet.x, x0) << "crouching";
    EXPECT_EQ(w->pet.y, 0);
    // The test set vx to 0, so the sideways speed comes from the jump itself, and its sign from
    // the pet facing left.
    EXPECT_EQ(w->pet.vx, -230);
    double top = 0;
    while (w->pet.state == PetState::jump) {
        frame();
        top = std::max(top, w->pet.y);
    }
    EXPECT_LT(w->pet.x, x0);
    EXPECT_NEAR(top, 900 - 52.8 - 6, 1e-9);
}

TEST_F(WorldSkinMotionTest, WalkerBumpsItsHeadOnALowWindowThenWaits) {
    wear("testone", R"({})", {{"hit", 3}, {"walk", 2}});
    // The gap below the window is 30 pt high and starts 60 pt ahead of the pet.
    w->geometry.windowRects = {Rect(760, 30, 300, 200)};
    w->rebuildSurfaces();
    w->pet.surface = w->geometry.floors.front();
    w->pet.x = 700;
    w->pet.facingRight = true;
    // The loop stops on the frame the cooldown is set, so the full 7 can be compared before it
    // runs down.
    for (int i = 0; i < 120 && w->motion.bonkCooldown <= 0; ++i) frame();
    EXPECT_DOUBLE_EQ(w->motion.bonkCooldown, 7);
    EXPECT_LT(w->pet.x, 756) << "the bump stops the pet before the window";
    EXPECT_FALSE(w->pet.signatureFallAfter);
}

TEST_F(WorldSkinMotionTest, ZevevodoWincesOnceThenCrawlsUnderALowWindow) {
    wear("zevevodo", R"({})", {{"hurt", 2}, {"walk", 2}});
    // Covers x 760 to 860: 820 below is still under it, and 880 is 20 pt past its far end.
    w->geometry.windowRects = {Rect(760, 30, 100, 200)};
    w->rebuildSurfaces();
    w->pet.surface = w->geometry.floors.front();
    w->pet.x = 700;
    w->pet.facingRight = true;
    for (int i = 0; i < 120 && !w->pet.signatureMove; ++i) frame();
    ASSERT_EQ(w->pet.signatureMove, QString("hurt"));
    EXPECT_TRUE(w->pet.crawlingLow);
    EXPECT_DOUBLE_EQ(w->motion.bonkCooldown, 3);

    h.run(0.5);  // the wince is over: on it goes, crawling
    EXPECT_EQ(w->pet.state, PetState::walk);
    for (int i = 0; i < 120 && w->pet.x < 820; ++i) frame();
    EXPECT_GE(w->pet.x, 820);
    EXPECT_TRUE(w->pet.crawlingLow);
    EXPECT_FALSE(w->pet.signatureMove) << "it winces once, not at every step";
    for (int i = 0; i < 180 && w->pet.x < 880; ++i) frame();
    EXPECT_FALSE(w->pet.crawlingLow) << "enough headroom again";
}
