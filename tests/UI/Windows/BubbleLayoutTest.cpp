/*
 * Checks how a speech bubble's box is worked out: a width budget from the screen width, the screen
 * that hosts the anchor, the measured text and the final position. Coordinates are y-up, so a
 * box's y is its bottom edge. The steps are tested alone first, then together through compute,
 * whose expected size is built from measuredTextSize instead of fixed numbers, so the checks don't
 * depend on the installed font.
 */
#include <gtest/gtest.h>

#include "Core/Pet/Pet.h"
#include "UI/Windows/BubbleLayout.h"

using namespace BubbleLayout;

TEST(BubbleLayout, WidthBudgetByScreenWidth) {
    struct Case { double screen, budget; };
    // The cases fit 0.45 × width − 20, held between 80 and 340: 700 gives 315 − 20 = 295, while
    // 160 would give 52 and is raised to 80.
    const Case cases[] = {{2560, 340}, {800, 340}, {799, 339.55}, {700, 295}, {160, 80}, {0, 80}};
    for (const auto& c : cases) EXPECT_NEAR(widthBudget(c.screen), c.budget, 1e-9) << c.screen;
}

TEST(BubbleLayout, HostScreenIsTheOneHoldingTheAnchorElseTheNearest) {
    const std::vector<ScreenFrames> screens = {
        {Rect(0, 0, 1000, 800), Rect(0, 40, 1000, 735)},
        {Rect(1000, 0, 1000, 800), Rect(1000, 0, 1000, 800)},
        {Rect(-1000, 0, 1000, 800), Rect(-1000, 0, 1000, 780)},
    };
    EXPECT_EQ(hostScreenFrame({500, 10}, screens), screens[0].visible);   // in the dock area: visible frame
    EXPECT_EQ(hostScreenFrame({1500, 10}, screens), screens[1].visible);
    EXPECT_EQ(hostScreenFrame({2100, 400}, screens), screens[1].visible);  // off to the right
    EXPECT_EQ(hostScreenFrame({500, 900}, screens), screens[0].visible);   // above both 0 and nothing else
    // Equally near the first and the third: the first in the list wins.
    const std::vector<ScreenFrames> tie = {
        {Rect(0, 0, 100, 100), Rect(0, 0, 100, 100)},
        {Rect(300, 0, 100, 100), Rect(300, 0, 100, 90)},
        {Rect(100 + 200, 0, 100, 100), Rect(300, 0, 100, 80)},
    };
    // x = 200 is 100 from the first frame's right edge and 100 from the others' left edge; the
    // visible heights differ, so the result tells which was picked.
    EXPECT_EQ(hostScreenFrame({200, 50}, tie), tie[0].visible);
    EXPECT_EQ(hostScreenFrame({10, 10}, {}), Rect(0, 0, 1200, 800));
}

TEST(BubbleLayout, PlacedAboveTheHeadOnAFloorAndAboveTheAnchorOnACeiling) {
    const std::vector<ScreenFrames> screens = {{Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 900)}};
    const QString text = "ciao";
    const Size s = measuredTextSize(text, 340);
    EXPECT_EQ(measuredTextSize(text, 340), s);  // cached
    EXPECT_GT(s.width, 0);

    Anchor floor{{700, 100}, false, 40, 30};
    Box b = compute(text, floor, screens);
    EXPECT_DOUBLE_EQ(b.y, 100 + 40 + 30);
    EXPECT_DOUBLE_EQ(b.width, s.width + 22);
    EXPECT_DOUBLE_EQ(b.height, s.height + 20);
    EXPECT_DOUBLE_EQ(b.x + b.width / 2, 700);

    Anchor ceiling{{700, 600}, true, 40, 30};
    // On a ceiling the head height is left out: only the gap of 30 is added to the anchor's y.
    b = compute(text, ceiling, screens);
    EXPECT_DOUBLE_EQ(b.y, 600 + 30);

    // In the top-right corner the box stays 4 pt inside.
    Anchor corner{{1439, 899}, false, 40, 30};
    // Unclamped, the bottom would be at 899 + 40 + 30 = 969, above the screen's top of 900.
    b = compute(text, corner, screens);
    EXPECT_DOUBLE_EQ(b.x + b.width, 1440 - 4);
    EXPECT_DOUBLE_EQ(b.y + b.height, 900 - 4);
}

TEST(BubbleLayout, LongTextWrapsToTheBudget) {
    const QString longText = QString("parola ").repeated(80);
    const Size s = measuredTextSize(longText, 340);
    EXPECT_LE(s.width, 340);
    EXPECT_GT(s.height, 3 * measuredTextSize("x", 340).height);
}

TEST(BubbleLayout, AnchorFromThePetsBodyWithoutASkin) {
    Pet pet;
    pet.x = 300;
    pet.y = 50;
    Anchor a = anchorFor(pet);
    EXPECT_EQ(a.point, Point(300, 50));
    EXPECT_FALSE(a.onCeiling);
    EXPECT_DOUBLE_EQ(a.headHeight, 2 * pet.stats.stageRadius());
    EXPECT_DOUBLE_EQ(a.gap, 30);
    pet.orientation = Orientation::ceiling;
    EXPECT_TRUE(anchorFor(pet).onCeiling);
}
