/*
 * Translates between the JSON kept in the user defaults and a cell set on the 6 × 6 grid. Reading
 * is forgiving: a value that is not a non-empty array of whole numbers, or that yields no valid
 * cell, becomes the whole grid. Writing widens the cells to their bounding block first. The
 * overloads without a store argument work on the shared defaults.
 */
#include "Core/Space/PetSpaceStore.h"

#include <cmath>

#include "Platform/Defaults.h"

namespace PetSpaceStore {
namespace {

// A JSON number that is a whole integer (5 and 5.0 count; 5.5 and "5" do not).
std::optional<int> wholeNumber(const nlohmann::json& v) {
    if (v.is_number_integer()) return int(v.get<long long>());
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The bound keeps the conversion to int in range, and isfinite drops NaN and the
        // infinities.
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e9) return int(d);
    }
    return std::nullopt;
}

}  // namespace

PetZone::CellSet zoneCells(const Defaults& defaults) {
    const nlohmann::json raw = defaults.value(QString::fromLatin1(zoneCellsKey));
    if (!raw.is_array() || raw.empty()) return PetZone::allCells();
    PetZone::CellSet values;
    for (const auto& v : raw) {
        const auto n = wholeNumber(v);
        // One bad entry discards the whole list: [0, 1, "x"] gives the full grid, not cells 0 and
        // 1.
        if (!n) return PetZone::allCells();
        values.insert(*n);
    }
    // A missing or non-whole side counts as 3, so a stored cell 4 without a side becomes cells 14,
    // 15, 20 and 21.
    const int side = wholeNumber(defaults.value(QString::fromLatin1(zoneSideKey))).value_or(3);
    const PetZone::CellSet cells =
        PetZone::sanitize(side == PetZone::side ? values : PetZone::migrate(values, side, PetZone::side));
    return cells.empty() ? PetZone::allCells() : cells;
}

PetZone::CellSet zoneCells() { return zoneCells(Defaults::shared()); }

void setZoneCells(Defaults& defaults, const PetZone::CellSet& cells) {
    PetZone::CellSet s = PetZone::sanitize(cells);
    if (s.empty()) s = PetZone::allCells();
    const PetZone::CellSet f = PetZone::filled(s);
    if (f == PetZone::allCells()) {
        defaults.remove(QString::fromLatin1(zoneCellsKey));
        defaults.remove(QString::fromLatin1(zoneSideKey));
        return;
    }
    nlohmann::json arr = nlohmann::json::array();
    for (int c : f) arr.push_back(c);  // a std::set iterates in ascending order
    defaults.setValue(QString::fromLatin1(zoneCellsKey), arr);
    defaults.setInt(QString::fromLatin1(zoneSideKey), PetZone::side);
}

void setZoneCells(const PetZone::CellSet& cells) { setZoneCells(Defaults::shared(), cells); }

std::optional<Point> pinPoint(const Defaults& defaults) {
    const QString x = QString::fromLatin1(pinXKey), y = QString::fromLatin1(pinYKey);
    // Half a point is no point: both coordinates must be present. The pinned flag is not
    // consulted.
    if (!defaults.contains(x) || !defaults.contains(y)) return std::nullopt;
    return Point(defaults.doubleValue(x, 0), defaults.doubleValue(y, 0));
}

std::optional<Point> pinPoint() { return pinPoint(Defaults::shared()); }

}  // namespace PetSpaceStore
