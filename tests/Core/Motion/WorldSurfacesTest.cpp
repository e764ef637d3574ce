/*
 * Checks what happens to the pet when windows move or vanish beneath or beside it, and that it is
 * kept inside the play area. No frames are stepped: windows() swaps the layout and rebuilds the
 * surfaces, and the test then calls the one world method it is about.
 */
#include <gtest/gtest.h>

#include "support/WorldFakes.h"

namespace {

struct WorldSurfacesTest : ::testing::Test {
    WorldHarness h;
    World& w = h.world();
    void windows(std::vector<Rect> rects) {
        // Keeps the outgoing layout, so that movement can be detected by comparing the two. Every
        // call shifts it, so a move needs exactly one call between the old and the new position.
        w.geometry.previousRects = w.geometry.windowRects;
        w.geometry.windowRects = std::move(rects);
        w.rebuildSurfaces();
    }
};

}  // namespace

TEST_F(WorldSurfacesTest, ClimberFollowsASmallMoveAndFallsOffALargerOne) {
    windows({Rect(400, 100, 300, 400)});
    w.pet.setState(PetState::climb(true), 0);
    w.pet.wall = w.geometry.walls[0];
    w.pet.x = 400;
    w.pet.y = 300;

    windows({Rect(400, 103, 300, 400)});
    w.revalidatePetAnchor();
    ASSERT_EQ(w.pet.state, PetState::climb(true));
    EXPECT_EQ(w.pet.wall->yMin, 103);

    // Only 2 pt, less than the 3 pt just followed, but sideways: the wall itself leaves the
    // climber's x of 400.
    windows({Rect(402, 103, 300, 400)});
    w.revalidatePetAnchor();
    EXPECT_EQ(w.pet.state, PetState::fall);
    EXPECT_FALSE(w.pet.wall);
}

TEST_F(WorldSurfacesTest, RestingPetKeepsItsWindowTopOrFallsWhenItGoes) {
    windows({Rect(400, 100, 300, 400)});
    w.pet.setState(PetState::sleep, 20);
    w.pet.x = 500;
    // 1 pt above the top at 100 + 400 = 500, and the test assigns no surface: the call has to find
    // the nearby top itself.
    w.pet.y = 501;
    w.revalidatePetAnchor();
    ASSERT_EQ(w.pet.state, PetState::sleep);
    EXPECT_EQ(w.pet.surface->y, 500);

    windows({});
    w.revalidatePetAnchor();
    EXPECT_EQ(w.pet.state, PetState::fall);
    EXPECT_FALSE(w.pet.surface);
}

TEST_F(WorldSurfacesTest, WalkingPetTurnsToAWindowDraggedNearby) {
    windows({Rect(0, 300, 200, 100)});
    w.pet.x = 579;  // the window's centre ends 479 pt away
    w.pet.y = 350;
    w.pet.facingRight = true;
    w.pet.setState(PetState::walk, 0);
    windows({Rect(-25, 300, 200, 100)});
    // Moves with the window's centre, now 75, so the distance stays 554 - 75 = 479.
    w.pet.x = 554;
    w.detectMovementAndAlert();
    EXPECT_EQ(w.pet.state, PetState::alert);
    EXPECT_EQ(w.pet.stateDuration, 1.5);
    EXPECT_FALSE(w.pet.facingRight);
    ASSERT_TRUE(w.pet.alertTarget);
    EXPECT_EQ(w.pet.alertTarget->x, 75);

    // A sleeping pet never reacts.
    w.pet.setState(PetState::sleep, 10);
    windows({Rect(10, 300, 200, 100)});
    w.detectMovementAndAlert();
    EXPECT_EQ(w.pet.state, PetState::sleep);
}

TEST_F(WorldSurfacesTest, ClampKeepsTheBodyInsideThePlayArea) {
    // Out past the left and the top edge at once, so both axes are corrected in one call.
    w.pet.x = -50;
    w.pet.y = 2000;
    w.clampToGameBounds();
    const double r = w.petBodyRadius();
    EXPECT_EQ(w.pet.x, r);
    EXPECT_EQ(w.pet.y, 900 - r);
}
