#include <gtest/gtest.h>

#include "App/CompanionPlacement.h"

using CompanionPlacement::PetPose;

namespace {

struct PlacementCase {
    const char* name;
    PetPose pet;
    Size panel;
    Rect area;
    Point want;
};

void expectAt(const PlacementCase& c, Point got) {
    EXPECT_NEAR(got.x, c.want.x, 1e-9) << c.name;
    EXPECT_NEAR(got.y, c.want.y, 1e-9) << c.name;
}

}  // namespace

TEST(CompanionPlacement, ClipboardPickerAbovePetInsideFullBounds) {
    const Rect screen(0, 0, 1440, 900);
    const Size picker(380, 240);
    const PlacementCase cases[] = {
        // head at 100 + 40 = 140; 80 above it; centred on the pet.
        {"floor, room above", {{600, 100}, false, 20}, picker, screen, {410, 220}},
        // hanging: the level above the head is the anchor itself.
        {"ceiling", {{600, 400}, true, 20}, picker, screen, {410, 480}},
        {"sprite skin radius", {{600, 100}, false, 33}, picker, screen, {410, 246}},
        {"right edge keeps 8 pt", {{1430, 100}, false, 20}, picker, screen, {1052, 220}},
        {"left edge keeps 8 pt", {{10, 100}, false, 20}, picker, screen, {8, 220}},
        {"top of the screen pushes it down", {{600, 800}, false, 20}, picker, screen, {410, 652}},
        {"area smaller than the picker: left and lower margins win", {{100, 50}, false, 20}, picker,
         Rect(0, 0, 300, 200), {8, 8}},
        {"bounds not at the origin", {{-500, 300}, false, 20}, picker, Rect(-1440, 0, 1440, 900),
         {-690, 420}},
    };
    for (const auto& c : cases) expectAt(c, CompanionPlacement::clipboardPicker(c.pet, c.panel, c.area));
}

TEST(CompanionPlacement, AmbientPanelAboveOrBelowInsideScreenFrame) {
    const Rect screen(0, 0, 1440, 900);
    const Size panel(320, 120);
    const PlacementCase cases[] = {
        {"floor, above the head", {{600, 100}, false, 20}, panel, screen, {440, 152}},
        // 800 + 12 + 120 > 894: goes below, the head height taken off the anchor.
        {"floor near the top goes below", {{600, 760}, false, 20}, panel, screen, {440, 588}},
        {"below, never under the bottom margin", {{600, 800}, false, 20}, panel, Rect(0, 700, 1440, 200),
         {440, 706}},
        // hanging at 880: 892 + 120 > 894; the head height is added on a ceiling.
        {"ceiling near the top goes below", {{600, 880}, true, 20}, panel, screen, {440, 788}},
        {"right edge keeps 6 pt", {{1430, 100}, false, 20}, panel, screen, {1114, 152}},
        {"left edge keeps 6 pt", {{20, 100}, false, 20}, panel, screen, {6, 152}},
        {"wider than the frame: the right margin wins", {{150, 100}, false, 20}, panel, Rect(0, 0, 300, 900),
         {-26, 152}},
    };
    for (const auto& c : cases) expectAt(c, CompanionPlacement::ambientPanel(c.pet, c.panel, c.area));
}

TEST(CompanionPlacement, YesNoBesideThePetInTheVisibleFrame) {
    const Rect visible(0, 80, 1440, 800);
    const Size overlay(186, 38);
    const PlacementCase cases[] = {
        {"on the Dock: right of the pet", {{500, 100}, false, 20}, overlay, visible, {534, 101}},
        {"on a window: below", {{500, 600}, false, 20}, overlay, visible, {407, 550}},
        {"right edge: left of the pet", {{1400, 100}, false, 20}, overlay, visible, {1180, 101}},
        {"ceiling: below the hanging body", {{500, 700}, true, 20}, overlay, visible, {407, 610}},
        {"no room below nor beside: above", {{150, 100}, false, 20}, overlay, Rect(0, 80, 300, 800), {57, 200}},
        // No dock: the pet stands on the frame's bottom edge, a small body gives no room beside it
        // at mid-height, and the buttons rise into the frame clear of the bubble over its head.
        {"no dock, small pet: beside, raised into the frame", {{500, 0}, false, 18}, overlay, Rect(0, 0, 1440, 900),
         {532, 2}},
        {"no dock, small pet at the right edge: left of it", {{1400, 0}, false, 18}, overlay, Rect(0, 0, 1440, 900),
         {1182, 2}},
    };
    for (const auto& c : cases) expectAt(c, CompanionPlacement::yesNo(c.pet, c.area));
}

TEST(CompanionPlacement, GameBadgeAtTheTopCentre) {
    EXPECT_EQ(CompanionPlacement::gameBadge(Rect(0, 0, 1440, 900)), Rect(340, 838, 760, 50));
    EXPECT_EQ(CompanionPlacement::gameBadge(Rect(-200, 40, 1000, 700)), Rect(-80, 678, 760, 50));
}

TEST(CompanionPlacement, YesNoLabelsPetQuestionBeforeUpdateOffer) {
    using K = PetState::Kind;
    using L = CompanionPlacement::YesNoLabels;
    struct Case {
        K state;
        double now, offerUntil;
        std::optional<L> want;
    };
    const Case cases[] = {
        {K::askingFeed, 10, 100, L{"mangia", "ignora"}},
        {K::askingSelfSnack, 10, 0, L{"mangia i log", "lasciali"}},
        {K::idle, 10, 100, L{"aggiorna", "dopo"}},
        {K::idle, 100, 100, std::nullopt},  // the offer has run out
        {K::walk, 10, 0, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(CompanionPlacement::yesNoLabels(c.state, c.now, c.offerUntil), c.want);
}
