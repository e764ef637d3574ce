#pragma once

#include <optional>

#include "Geometry/Point.h"
#include "Core/Space/PetZone.h"

class Defaults;

// The zone and the pin point as the user defaults keep them. No memory of its own: every read
// goes to the defaults, so a value written anywhere is seen at the next read.
namespace PetSpaceStore {

inline constexpr const char* zoneCellsKey = "space.zoneCells";
inline constexpr const char* zoneSideKey = "space.zoneSide";
inline constexpr const char* pinnedKey = "space.pinned";
inline constexpr const char* pinXKey = "space.pinX";
inline constexpr const char* pinYKey = "space.pinY";

// Never empty; a missing, malformed or empty stored zone is the whole screen. Zones stored on the
// older 3 × 3 grid are read as their 6 × 6 equivalent. Not filled to its bounding block.
PetZone::CellSet zoneCells(const Defaults& defaults);
PetZone::CellSet zoneCells();
// Stores the bounding block, sorted, with side 6; the whole grid removes both keys.
void setZoneCells(Defaults& defaults, const PetZone::CellSet& cells);
void setZoneCells(const PetZone::CellSet& cells);

std::optional<Point> pinPoint(const Defaults& defaults);
std::optional<Point> pinPoint();

}  // namespace PetSpaceStore
