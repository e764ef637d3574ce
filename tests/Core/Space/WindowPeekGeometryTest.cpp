/*
 * Checks the clipping range and target of a window peek, and how user-set knobs become timings and
 * depth, with built-in values in place of those too low.
 */
#include <gtest/gtest.h>

#include "Core/Space/WindowPeekGeometry.h"

namespace {

using WindowPeekGeometry::Settings;

TEST(WindowPeekGeometryTest, NarrowWindowAtTheScreenEdgeWidensOnlyInward) {
    const auto g = WindowPeekGeometry::compute(Rect(0, 300, 20, 300), Rect(0, 0, 1440, 900), 40, 0.85);
    EXPECT_DOUBLE_EQ(g.clipMinX, 0);
    // The left end would be 10 - 48 = -38 and is cut to the screen's 0, while the right end stays
    // at 10 + 48 = 58 instead of taking up the loss.
    EXPECT_DOUBLE_EQ(g.clipMaxX, 58);  // centre 10, half span 48
    EXPECT_DOUBLE_EQ(g.targetX, 10);
    const auto mid = WindowPeekGeometry::compute(Rect(700, 300, 20, 300), Rect(0, 0, 1440, 900), 40, 0.85);
    EXPECT_DOUBLE_EQ(mid.clipMinX, 662);
    EXPECT_DOUBLE_EQ(mid.clipMaxX, 758);
}

TEST(WindowPeekGeometryTest, KnobsAtOrBelowTheirThresholdsTakeBuiltInValues) {
    const struct {
        double minGapMin, pauseSec, revealSec, depth;
        double wantGap, wantT1, wantR, wantBubble, wantDepth;
    } rows[] = {
        {0, 0, 0, 0, 1620, 5, 4, 3.6, 0.85},
        {0.5, 1, 1, 0.01, 1620, 5, 1, 1.0, 0.85},
        {0.6, 2, 5, 0.5, 36, 6, 5, 4.6, 0.5},
        {-3, -1, 0.01, -1, 1620, 5, 4, 3.6, 0.85},
    };
    for (const auto& r : rows) {
        const Settings s = Settings::fromKnobs(true, r.minGapMin, r.pauseSec, r.revealSec, r.depth);
        // The gap is given in minutes and kept in seconds: 0.6 × 60 = 36. A value of 0.5 is still
        // refused and gives 1620.
        EXPECT_DOUBLE_EQ(s.minGap, r.wantGap);
        EXPECT_DOUBLE_EQ(s.hiddenPhase, r.wantT1);
        EXPECT_DOUBLE_EQ(s.revealPhase, r.wantR);
        // The bubble ends 0.4 s before the reveal does, but lasts at least 1 s: a reveal of 5
        // gives 4.6, a reveal of 1 gives 1.0.
        EXPECT_DOUBLE_EQ(s.bubbleDuration(), r.wantBubble);
        EXPECT_DOUBLE_EQ(s.depth, r.wantDepth);
    }
}

}  // namespace
