#include <gtest/gtest.h>

#include "Geometry/Rect.h"

TEST(Rect, YUpEdgesAndConversionFromTopLeft) {
    // A 100x50 window whose top-left is 10 px below the top of a 1080 px screen.
    const Rect r = Rect::fromTopLeft(200, 10, 100, 50, 1080);
    EXPECT_DOUBLE_EQ(r.maxY(), 1070);  // its top edge, where the pet walks
    EXPECT_DOUBLE_EQ(r.minY(), 1020);
    EXPECT_DOUBLE_EQ(r.topLeftY(1080), 10);
    EXPECT_DOUBLE_EQ(r.midX(), 250);
}

TEST(Rect, SetOperations) {
    const Rect a(0, 0, 10, 10), b(5, 5, 10, 10), c(20, 20, 1, 1);
    EXPECT_EQ(a.intersected(b), Rect(5, 5, 5, 5));
    EXPECT_TRUE(a.intersected(c).isEmpty());
    EXPECT_FALSE(a.intersects(c));
    EXPECT_EQ(a.united(b), Rect(0, 0, 15, 15));
    EXPECT_EQ(a.insetBy(2, 1), Rect(2, 1, 6, 8));
    EXPECT_TRUE(a.contains({0, 0}));
    EXPECT_FALSE(a.contains({10, 5}));
    EXPECT_EQ(Rect(10, 10, -4, -6).standardized(), Rect(6, 4, 4, 6));
}
