#include <gtest/gtest.h>

#include "App/AppDelegate.h"
#include "App/PetActionMenu.h"
#include "support/WorldFakes.h"

namespace {
QStringList labels(const std::vector<ActionMenuView::Item>& items) {
    QStringList out;
    for (const auto& i : items) out << i.label;
    return out;
}
}  // namespace

TEST(PetActionMenu, FifteenButtonsWithoutSkinLabelledByTheStateNow) {
    WorldHarness h;
    World& w = h.world();
    AppDelegate d;
    auto items = PetActionMenu::items(w, &d);
    ASSERT_EQ(items.size(), 15u);
    EXPECT_EQ(items[0].label, "chat");
    EXPECT_EQ(items[0].symbol, "bubble.left.and.bubble.right.fill");
    EXPECT_EQ(items[0].color, QColor::fromRgbF(0.58f, 0.78f, 0.99f));
    EXPECT_EQ(items[11].label, "stai fermo qui");
    EXPECT_EQ(items[11].symbol, "pin.fill");
    EXPECT_TRUE(items[12].label.startsWith("insegui " + w.laserTargetName() + " "));
    EXPECT_EQ(items[13].label, "modalità gioco");
    EXPECT_EQ(items[14].label, "torna su");

    h.home.defaults().setBool("space.pinned", true);
    w.pursuit.laserToyOn = true;
    items = PetActionMenu::items(w, &d);
    EXPECT_EQ(items[11].label, "liberalo");
    EXPECT_EQ(items[11].symbol, "pin.slash.fill");
    EXPECT_EQ(items[12].label, "spegni " + w.laserTargetName());  // no emoji while it is on
    EXPECT_EQ(items[12].symbol, "nosign");
    EXPECT_EQ(labels(items).size(), 15);

    // A newborn pet gets the plain look; from the second era on, its realm's.
    EXPECT_FALSE(PetActionMenu::theme(w));
    w.pet.stats.currentEra = 2;
    EXPECT_TRUE(PetActionMenu::theme(w));
    h.home.defaults().setBool("pet.alwaysLegacy", true);
    EXPECT_FALSE(PetActionMenu::theme(w));
}

TEST(PetActionMenu, ActionsDoNothingOnceTheDelegateIsGone) {
    WorldHarness h;
    std::vector<ActionMenuView::Item> items;
    {
        AppDelegate d;
        items = PetActionMenu::items(h.world(), &d);
    }
    for (const auto& i : items) i.action();  // must not crash
    SUCCEED();
}

TEST(PetActionMenu, WindowStaysInsideTheBounds) {
    const Rect b(0, 0, 1440, 900);
    // A pet on the ceiling with radius 20 at y = 700 centres the menu at y = 680.
    Point o = PetActionMenu::windowOrigin(700, 700, true, 20, 380, 380, b);
    EXPECT_DOUBLE_EQ(o.y + 190, 680);
    EXPECT_DOUBLE_EQ(o.x + 190, 700);
    // At the left edge and at the top the window is pushed 4 pt inside.
    o = PetActionMenu::windowOrigin(10, 890, false, 33, 380, 380, b);
    EXPECT_DOUBLE_EQ(o.x, 4);
    EXPECT_DOUBLE_EQ(o.y, 900 - 380 - 4);
    // Bounds smaller than the window: the left and lower margins win.
    o = PetActionMenu::windowOrigin(100, 100, false, 20, 380, 380, Rect(50, 60, 200, 200));
    EXPECT_DOUBLE_EQ(o.x, 54);
    EXPECT_DOUBLE_EQ(o.y, 64);
}
