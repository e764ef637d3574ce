#include <cmath>

#include <gtest/gtest.h>

#include "Core/Skins/RenderDefaults.h"
#include "Core/Skins/SkinPackage.h"
#include "Core/Space/PetSpaceStore.h"
#include "support/SkinFixture.h"
#include "support/WorldFakes.h"

namespace {

struct WorldCarryTest : ::testing::Test {
    WorldHarness h;
    SkinFixture skins;

    World& w() { return h.world(); }
    void wear(const QString& name, const QByteArray& manifest) {
        skins.manifest(name, manifest);
        skins.frames(name, QStringLiteral("walk"), 1);
        SkinPackage::invalidateCache(name);
        h.home.defaults().setString(QStringLiteral("skin.active"), name);
        RenderDefaults::invalidate();
    }
    void pickUp() {
        h.placeOnGround();
        w().pet.bubble.reset();
        w().beginCarry();
    }
    // One frame of a drag that moves the body to x, as the interaction area does.
    void dragTo(double x, double y) {
        w().pet.x = x;
        w().pet.y = y;
        h.run(1.0 / 60);
    }
};

}  // namespace

TEST_F(WorldCarryTest, PickingUpLeavesSwingAndSignatureMoveBehindAndDroppingFalls) {
    h.placeOnGround();
    Pet& pet = w().pet;
    pet.setState(PetState::swinging);
    pet.swingAnchor = {300, 500};
    pet.swingLength = 80;
    pet.swingClimbing = true;
    pet.signatureMove = QStringLiteral("flip");
    pet.zParticles.push_back({});
    pet.openMouth = true;
    pet.bubble.reset();

    w().beginCarry();
    EXPECT_EQ(pet.state, PetState::carried);
    EXPECT_FALSE(pet.surface);
    EXPECT_FALSE(pet.signatureMove);
    EXPECT_EQ(pet.swingLength, 0);
    EXPECT_FALSE(pet.swingClimbing);
    EXPECT_TRUE(pet.zParticles.empty());
    EXPECT_FALSE(pet.openMouth);
    ASSERT_TRUE(pet.bubble);
    EXPECT_EQ(pet.bubble->text, QStringLiteral("ehi!"));

    pet.bubble.reset();
    w().endCarry();
    EXPECT_EQ(pet.state, PetState::fall);
    ASSERT_TRUE(pet.bubble);
    EXPECT_EQ(pet.bubble->text, QStringLiteral("wheee!"));
    EXPECT_DOUBLE_EQ(pet.bubble->duration, 1.2);

    pet.bubble.reset();
    w().endCarry();  // not carried any more: nothing happens
    EXPECT_EQ(pet.state, PetState::fall);
    EXPECT_FALSE(pet.bubble);
}

TEST_F(WorldCarryTest, FeetTrailBehindAFastDragAndSpringBack) {
    pickUp();
    Pet& pet = w().pet;
    const double limit = 2 * pet.stats.stageRadius();
    double minDrag = 0;
    for (int i = 0; i < 20; ++i) {
        dragTo(pet.x + 15, 300);
        minDrag = std::min(minDrag, pet.feetDragX);
        EXPECT_GE(pet.feetDragX, -limit);
    }
    EXPECT_LT(minDrag, -5) << "dragging right swings the feet left";
    for (int i = 0; i < 240; ++i) dragTo(pet.x, 300);
    EXPECT_NEAR(pet.feetDragX, 0, 1) << "they spring back once the drag stops";
    EXPECT_GT(pet.carryWiggle, 0);
}

TEST_F(WorldCarryTest, ACarriedPetStaysAboveTheGroundAndInsideTheCarryBounds) {
    pickUp();
    Pet& pet = w().pet;
    const double r = pet.stats.stageRadius();
    dragTo(-200, -50);
    EXPECT_DOUBLE_EQ(pet.x, r);
    EXPECT_DOUBLE_EQ(pet.y, w().groundY(pet.x));
    dragTo(5000, 5000);
    EXPECT_DOUBLE_EQ(pet.x, 1440 - r);
    EXPECT_DOUBLE_EQ(pet.y, 900 - r);
}

TEST_F(WorldCarryTest, APetOfASmallZoneCanBeCarriedOverTheWholeScreen) {
    PetSpaceStore::setZoneCells(h.home.defaults(), PetZone::bottomLeftCorner());
    const double r = w().pet.stats.stageRadius();
    EXPECT_DOUBLE_EQ(w().carryBounds().maxX(), w().geometry.fullBounds.maxX());
    pickUp();
    dragTo(1500, 400);
    EXPECT_DOUBLE_EQ(w().pet.x, 1440 - r);
}

TEST_F(WorldCarryTest, TheSkinsStylesDecideWhetherThePetHangsFromThePointer) {
    struct Case {
        const char* name;
        QByteArray manifest;
        bool hangs;
    } cases[] = {
        {"classico", R"({"carriedStyle": "classic", "locomotionStyle": "spider"})", false},
        {"ragnetto", R"({"locomotionStyle": "spider"})", true},
        {"pendolo", R"({"carriedStyle": "pendulum"})", true},
        {"piano", R"({})", false},
    };
    for (const auto& c : cases) {
        wear(QString::fromLatin1(c.name), c.manifest);
        EXPECT_EQ(w().carriedHangsFromCursor(), c.hangs) << c.name;
    }
}

TEST_F(WorldCarryTest, AHangingPetSwingsOnARigidThreadWithDecayingAmplitude) {
    wear(QStringLiteral("ragno"), R"({"locomotionStyle": "spider"})");
    pickUp();
    Pet& pet = w().pet;
    const Point pivot{700, 700};
    w().geometry.mouseLocation = pivot;
    const double L = 3.4 * 33;
    pet.x = pivot.x + L * std::sin(0.6);
    pet.y = pivot.y - L * std::cos(0.6);
    std::vector<double> peaks;
    double lastX = pet.x, lastDx = 0;
    for (int i = 0; i < 60 * 4; ++i) {
        h.run(1.0 / 60);
        EXPECT_NEAR(std::hypot(pet.x - pivot.x, pet.y - pivot.y), L, 1e-6);
        const double dx = pet.x - lastX;
        if (lastDx > 0 && dx <= 0) peaks.push_back(pet.x - pivot.x);
        lastDx = dx;
        lastX = pet.x;
    }
    ASSERT_GE(peaks.size(), 2u) << "it swings back and forth";
    EXPECT_LT(peaks.back(), peaks.front()) << "and the swing dies down";
    EXPECT_LT(pet.y, pivot.y) << "below the pointer";
}
