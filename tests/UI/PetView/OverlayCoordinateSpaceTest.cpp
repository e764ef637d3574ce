/*
 * Checks how overlay numbers are printed, and that a point taken into an overlay's local space and
 * back is unchanged, for origins at zero, negative and positive.
 */
#include <gtest/gtest.h>

#include "UI/PetView/OverlayCoordinateSpace.h"
#include "UI/PetView/OverlayCoordinateSpaceSelfTest.h"

TEST(OverlayCoordinateSpace, NumbersPrintShortestWithAFraction) {
    using OverlayCoordinateSpaceSelfTest::formatNumber;
    EXPECT_EQ(formatNumber(960), QStringLiteral("960.0"));
    EXPECT_EQ(formatNumber(-77.25), QStringLiteral("-77.25"));
    EXPECT_EQ(formatNumber(-51), QStringLiteral("-51.0"));
    // Negative zero loses its sign, so both zeros print the same text.
    EXPECT_EQ(formatNumber(-0.0), QStringLiteral("0.0"));
    EXPECT_EQ(formatNumber(0.1), QStringLiteral("0.1"));
}

TEST(OverlayCoordinateSpace, BottomLeftOfEveryOverlayIsLocalZero) {
    using namespace OverlayCoordinateSpace;
    for (Point o : {Point{0, 0}, Point{-51, -900}, Point{1920, 300}}) {
        EXPECT_EQ(toLocal(o, o), (Point{0, 0}));
        EXPECT_EQ(toGlobal(toLocal(Point{3, -4}, o), o), (Point{3, -4}));
    }
}
