/*
 * Checks how the pet's allowed zone and pin point are read from and written to the settings, and
 * the texts shown for a zone that is too small. A zone is a set of cells in a 6 × 6 grid, numbered
 * by rows from 0 at the top left to 35 at the bottom right. Stored cells carry the side of the
 * grid they were made for and are converted when it differs. Missing or unusable data means the
 * whole screen.
 */
#include <gtest/gtest.h>

#include "Core/Space/PetSpaceLines.h"
#include "Core/Space/PetSpaceStore.h"
#include "Core/Space/PetZone.h"
#include "Platform/Defaults.h"
#include "support/TempHome.h"

namespace {

using PetZone::CellSet;

TEST(PetZoneTest, MigrationToASideThatIsNotAMultiplePicksOneCell) {
    // Cell 15 of a 4 × 4 grid is row 3, column 3. Scaled by 6 / 4 and rounded down, 4.5 becomes 4,
    // so the new cell is 4 × 6 + 4 = 28.
    EXPECT_EQ(PetZone::migrate({15}, 4, 6), CellSet{28});
    EXPECT_EQ(PetZone::migrate({0, 16, -1}, 4, 6), CellSet{0});  // out-of-grid cells are dropped
    EXPECT_EQ(PetZone::migrate({99}, 0, 6), CellSet{99});        // an impossible side leaves it as is
}

TEST(PetZoneTest, PresetNamesMatchOnlyWholeWords) {
    // The word contains "alto", but only as a part of it.
    EXPECT_FALSE(PetZone::preset("altopiano"));
    const auto both = PetZone::preset("stai in alto e in basso");
    ASSERT_TRUE(both);
    // With both directions named, the top wins.
    EXPECT_EQ(both->cells, PetZone::topRow());
    const auto corner = PetZone::preset("Metà alta, a DESTRA!");  // corners win over halves
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->name, "l'angolo in alto a destra");
    const auto middle = PetZone::preset("mettiti nel mezzo");
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->cells, PetZone::center());
}

TEST(PetSpaceStoreTest, ReadsStoredZonesDefensively) {
    TempHome home;
    Defaults& d = home.defaults();
    // A null in a row means that the key is absent, not that null is stored. In the oversized grid
    // of side 100000, cell 900000000 is row 9000, column 0; 9000 × 6 / 100000 rounds down to 0, so
    // it falls on cell 0.
    const struct {
        nlohmann::json cells;
        nlohmann::json side;
        CellSet want;
    } rows[] = {
        {nullptr, nullptr, PetZone::allCells()},
        {nlohmann::json::array({"a", "b"}), nullptr, PetZone::allCells()},
        {nlohmann::json::array(), 6, PetZone::allCells()},
        {nlohmann::json::array({0}), nullptr, PetZone::topLeftCorner()},  // no side: the old 3 × 3 grid
        {nlohmann::json::array({0, 1, 2, 3, 4, 5, 6, 7, 8}), nullptr, PetZone::allCells()},
        {nlohmann::json::array({4}), 3, PetZone::center()},
        {nlohmann::json::array({35, 42, -1}), 6, CellSet{35}},
        {nlohmann::json::array({-1}), 6, PetZone::allCells()},
        {nlohmann::json::array({15}), 4, CellSet{28}},
        {nlohmann::json::array({1.5}), 6, PetZone::allCells()},
        {nlohmann::json::array({0, 1}), "6", PetZone::migrate({0, 1}, 3, 6)},  // a side that is not a number
        // Sides typed by hand: the grid's cell count no longer fits an int.
        {nlohmann::json::array({0, 900000000}), 100000, CellSet{0}},
        {nlohmann::json::array({35}), 999999999, CellSet{0}},
        {nlohmann::json::array({3}), -100000, CellSet{3}},
    };
    for (const auto& row : rows) {
        // All rows share one store, so each key is either set or removed; otherwise a row would
        // see values left by the one before.
        if (row.cells.is_null()) d.remove(PetSpaceStore::zoneCellsKey);
        else d.setValue(PetSpaceStore::zoneCellsKey, row.cells);
        if (row.side.is_null()) d.remove(PetSpaceStore::zoneSideKey);
        else d.setValue(PetSpaceStore::zoneSideKey, row.side);
        EXPECT_EQ(PetSpaceStore::zoneCells(d), row.want) << row.cells.dump() << " side " << row.side.dump();
    }
}

TEST(PetSpaceStoreTest, WritesTheBoundingBlockOrNothingForTheWholeScreen) {
    TempHome home;
    Defaults& d = home.defaults();
    // Two opposite corners, row 4 column 0 and row 5 column 5, are filled out to the full block of
    // twelve cells.
    PetSpaceStore::setZoneCells(d, {24, 35});
    EXPECT_EQ(d.value(PetSpaceStore::zoneCellsKey),
              nlohmann::json::array({24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}));
    EXPECT_EQ(d.value(PetSpaceStore::zoneSideKey), 6);
    EXPECT_EQ(PetSpaceStore::zoneCells(d), PetZone::bottomRow());
    // Four ways to mean the whole screen: every cell, none, only a cell outside the grid, and
    // three corners whose bounding block covers the grid.
    for (const CellSet& whole : {PetZone::allCells(), CellSet{}, CellSet{40}, CellSet{0, 30, 35}}) {
        // A real zone is stored first, so that the checks below prove the keys are removed and not
        // merely never written.
        PetSpaceStore::setZoneCells(d, {24, 35});
        PetSpaceStore::setZoneCells(d, whole);
        EXPECT_FALSE(d.contains(PetSpaceStore::zoneCellsKey));
        EXPECT_FALSE(d.contains(PetSpaceStore::zoneSideKey));
    }
}

TEST(PetSpaceStoreTest, PinPointNeedsBothCoordinates) {
    TempHome home;
    Defaults& d = home.defaults();
    EXPECT_FALSE(PetSpaceStore::pinPoint(d));
    d.setDouble(PetSpaceStore::pinXKey, 712.5);
    // A lone x is treated as no pin at all, not as a point with y = 0.
    EXPECT_FALSE(PetSpaceStore::pinPoint(d));
    d.setDouble(PetSpaceStore::pinYKey, 51);
    EXPECT_EQ(PetSpaceStore::pinPoint(d), Point(712.5, 51));
}

TEST(PetSpaceLinesTest, TooSmallTexts) {
    EXPECT_EQ(PetSpaceLines::zoneTooSmall("l'angolo in alto a sinistra", 240, 150),
              "no: in l'angolo in alto a sinistra non ci sto. fa 240×150 punti e a me ne servono almeno 250 per "
              "lato. dammene un pezzo più grande.");
    EXPECT_EQ(PetSpaceLines::zoneTooSmallUI(192, 120),
              "Zona troppo piccola: 192×120 punti. Servono almeno 250×250 — seleziona più caselle.");
}

}  // namespace
