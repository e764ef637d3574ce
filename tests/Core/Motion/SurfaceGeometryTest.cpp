#include <cmath>

#include <gtest/gtest.h>

#include "Core/Motion/SurfaceGeometry.h"

namespace {

using namespace SurfaceGeometry;

const Rect sgScreen(0, 0, 1440, 900);

BuildInput plainInput(std::vector<Rect> windows = {}, std::vector<Rect> icons = {}) {
    BuildInput in;
    in.gameBounds = sgScreen;
    in.windowRects = std::move(windows);
    in.iconRects = std::move(icons);
    return in;
}

// The zone (0, 0, 720, 900) with the walls cut as the pet space cuts them.
BuildInput zonedInput(std::vector<Rect> windows) {
    BuildInput in = plainInput(std::move(windows));
    in.gameBounds = Rect(0, 0, 720, 900);
    in.zoneRestricted = true;
    in.clipWalls = [](const Rect&) { return std::vector<Wall>{}; };
    return in;
}

}  // namespace

TEST(SurfaceGeometryTest, EmptyDesktopIsTheBottomOfThePlayArea) {
    const auto s = build(plainInput());
    ASSERT_EQ(s.floors.size(), 1u);
    EXPECT_EQ(s.floors[0].y, 0);
    EXPECT_EQ(s.floors[0].xMin, 0);
    EXPECT_EQ(s.floors[0].xMax, 1440);
    EXPECT_TRUE(s.ceilings.empty());
    EXPECT_TRUE(s.walls.empty());
}

TEST(SurfaceGeometryTest, DockPlanGivesGroundFloorsBeforeWindowTops) {
    BuildInput in = plainInput({Rect(100, 200, 300, 400)});
    in.groundPlan = GroundPlan::dock(DockPlatform{400, 1000, 60, 0, 0, 1440});
    const auto s = build(in);
    ASSERT_EQ(s.floors.size(), 4u);
    EXPECT_EQ(s.floors[0].y, 0);
    EXPECT_EQ(s.floors[1].y, 60);
    EXPECT_EQ(s.floors[2].xMin, 1000);
    EXPECT_EQ(s.floors[3].y, 600);
    ASSERT_EQ(s.walls.size(), 2u);
    EXPECT_EQ(s.walls[0].side, WallSide::left);
    EXPECT_EQ(s.walls[0].x, 100);
    EXPECT_EQ(s.walls[1].side, WallSide::right);
    EXPECT_EQ(s.walls[1].x, 400);
}

TEST(SurfaceGeometryTest, OnlyWindowBottomsWellAboveTheGroundAreCeilings) {
    EXPECT_TRUE(build(plainInput({Rect(100, 60, 300, 200)})).ceilings.empty());
    const auto s = build(plainInput({Rect(100, 60.5, 300, 200)}));
    ASSERT_EQ(s.ceilings.size(), 1u);
    EXPECT_EQ(s.ceilings[0].y, 60.5);
    EXPECT_EQ(s.ceilings[0].orientation, Orientation::ceiling);
}

TEST(SurfaceGeometryTest, SmallIconsAreSkipped) {
    const auto small = build(plainInput({}, {Rect(10, 10, 39, 80)}));
    EXPECT_EQ(small.floors.size(), 1u);
    EXPECT_TRUE(small.walls.empty());
    const auto icon = build(plainInput({}, {Rect(10, 10, 40, 40)}));
    EXPECT_EQ(icon.floors.size(), 2u);
    EXPECT_EQ(icon.walls.size(), 2u);
    EXPECT_TRUE(icon.ceilings.empty());
}

TEST(SurfaceGeometryTest, ZoneKeepsTopsNearItAndClipsTheirSpan) {
    struct Case {
        Rect window;
        bool floor;
        double xMax;
    };
    const Case cases[] = {
        {Rect(100, 500, 300, 400.4), true, 400},  // top 0.4 pt above the zone's top
        {Rect(100, 500, 300, 400.6), false, 0},   // 0.6 pt above: gone
        {Rect(600, 300, 400, 200), true, 720},    // clipped to the zone's right side
        {Rect(712.1, 300, 400, 200), false, 0},   // 7.9 pt inside the zone: too narrow
        {Rect(800, 300, 400, 200), false, 0},     // wholly outside the zone
    };
    for (const auto& c : cases) {
        const auto s = build(zonedInput({c.window}));
        EXPECT_EQ(s.floors.size(), c.floor ? 2u : 1u) << c.window.minX() << "," << c.window.maxY();
        if (c.floor && s.floors.size() == 2) EXPECT_EQ(s.floors[1].xMax, c.xMax);
    }
}

TEST(SurfaceGeometryTest, GroundHeightFollowsTheDock) {
    const auto plan = GroundPlan::dock(DockPlatform{400, 1000, 60, 0, 0, 1440});
    EXPECT_EQ(groundY(plan, sgScreen, 400), 60);
    EXPECT_EQ(groundY(plan, sgScreen, 399), 0);
    EXPECT_EQ(groundY(std::nullopt, Rect(0, 25, 100, 100), 50), 25);
}

TEST(SurfaceGeometryTest, HeadroomCountsWindowsMoreThanFourPointsAboveTheFoot) {
    EXPECT_TRUE(std::isinf(headroom({Rect(0, 104, 200, 100)}, 50, 100)));
    EXPECT_NEAR(headroom({Rect(0, 104.1, 200, 100)}, 50, 100), 4.1, 1e-9);
    EXPECT_NEAR(headroom({Rect(0, 150, 200, 100), Rect(54, 130, 10, 100)}, 50, 100), 30, 1e-9);
    EXPECT_TRUE(std::isinf(headroom({Rect(55, 150, 200, 100)}, 50, 100)));
}

TEST(SurfaceGeometryTest, NearestFloorBelowNeverGoesUnderTheGround) {
    const std::vector<Surface> floors{{0, 0, 1440}, {300, 100, 400}, {500, 100, 400}, {200, 350, 600}};
    EXPECT_EQ(nearestFloorBelow(floors, 0, 200, 450), 300);
    EXPECT_EQ(nearestFloorBelow(floors, 0, 200, 500.4), 500);
    EXPECT_EQ(nearestFloorBelow(floors, 0, 380, 450), 300);
    EXPECT_EQ(nearestFloorBelow(floors, 60, 900, 450), 60);
}

TEST(SurfaceGeometryTest, WallAtFloorEdgeIsTheSideOfTheSameWindow) {
    const auto s = build(plainInput({Rect(100, 200, 300, 400), Rect(600, 200, 300, 24)}));
    const Surface top = s.floors[1];
    const auto right = wallAtFloorEdge(s.walls, top, +1);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->x, 400);
    EXPECT_EQ(right->side, WallSide::right);
    EXPECT_EQ(wallAtFloorEdge(s.walls, top, -1)->x, 100);
    EXPECT_FALSE(wallAtFloorEdge(s.walls, s.floors[2], +1)) << "a window only 24 pt tall";
}

TEST(SurfaceGeometryTest, MovedWindowIsTheLargestMoveOfAWindowOfTheSameSize) {
    const std::vector<Rect> before{Rect(0, 0, 200, 100), Rect(500, 500, 300, 200)};
    EXPECT_FALSE(movedWindowCentre(before, {Rect(10, 0, 200, 100), Rect(500, 500, 300, 200)})) << "10 pt";
    const auto moved = movedWindowCentre(before, {Rect(25, 0, 200, 100), Rect(560, 500, 300, 200)});
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->x, 710) << "the larger of two moves";
    EXPECT_FALSE(movedWindowCentre(before, {Rect(100, 0, 205, 100)})) << "resized by more than 4 pt";
}
