#include <gtest/gtest.h>

#include "Platform/Desktop/ScreenMapping.h"

TEST(ScreenMapping, FlipsAroundThePrimaryScreenHeight) {
    using namespace ScreenMapping;
    constexpr double H = 1080;
    EXPECT_EQ(fromQt(QPointF(10, 0), H), (Point{10, 1080}));
    EXPECT_EQ(toQt(Point{10, 0}, H), QPointF(10, 1080));
    // A panel 40 px tall at the top of a 1920×1080 screen leaves a visible frame from y 0 to 1040.
    EXPECT_EQ(fromQt(QRectF(0, 40, 1920, 1040), H), (Rect{0, 0, 1920, 1040}));
    // A window on a screen above the primary one has negative Qt y and lands above H.
    EXPECT_EQ(fromQt(QRectF(100, -300, 200, 100), H), (Rect{100, 1280, 200, 100}));
    const Rect r{5, 7, 11, 13};
    EXPECT_EQ(fromQt(toQt(r, H), H), r);
}
