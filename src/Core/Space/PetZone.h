#pragma once

#include <optional>
#include <set>

#include <QString>

#include "Geometry/Rect.h"

// The 6 × 6 grid laid over the screen: cell index = row × 6 + column, row 0 at the top. A zone is
// a set of cells; the zone in force is always its bounding block, and the whole grid means no zone.
namespace PetZone {

using CellSet = std::set<int>;

inline constexpr int side = 6;

const CellSet& allCells();
const CellSet& topRow();
const CellSet& bottomRow();
const CellSet& leftCol();
const CellSet& rightCol();
const CellSet& center();
const CellSet& leftHalf();
const CellSet& rightHalf();
const CellSet& topHalf();
const CellSet& bottomHalf();
const CellSet& topLeftCorner();
const CellSet& topRightCorner();
const CellSet& bottomLeftCorner();
const CellSet& bottomRightCorner();

struct Bounds {
    int col0, col1, row0, row1;
    bool operator==(const Bounds&) const = default;
};

struct Preset {
    CellSet cells;
    QString name;
};

CellSet sanitize(const CellSet& cells);
std::optional<Bounds> bounds(const CellSet& cells);
CellSet filled(const CellSet& cells);
// The bounding block's rectangle inside `frame` (y up, so row 0 lies at the frame's top edge).
Rect rect(const CellSet& cells, const Rect& frame);
CellSet migrate(const CellSet& raw, int fromSide, int toSide);
std::optional<Preset> preset(const QString& phrase);
QString describe(const CellSet& cells);

}  // namespace PetZone
