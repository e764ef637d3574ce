#pragma once

#include <algorithm>
#include <optional>

#include <QString>

#include "Core/Space/PetZone.h"
#include "Geometry/Rect.h"

// The picture of the pet's zone: a 6 × 6 grid with the screen's proportions over a caption band.
// View coordinates grow upwards from the bottom-left corner, as the world's do.
class ZoneGridGeometry {
public:
    static constexpr double cellGap = 4;
    static constexpr double gridW = 240;
    static constexpr double labelH = 18;
    static constexpr double minZoneSide = 250;

    // A degenerate screen (a side of 1 pt or less) counts as 1440 × 900.
    explicit ZoneGridGeometry(const Rect& screen);

    const Rect& screen() const { return screen_; }
    double viewWidth() const { return gridW; }
    double viewHeight() const;
    // The caption band under the grid: labelH, or taller for a caption that needs more lines.
    double captionHeight() const { return captionH_; }
    void setCaptionHeight(double h) { captionH_ = std::max(h, labelH); }

    // The drawn rectangle of a cell (inset by half the gap) and the cell under a point.
    Rect cellRect(int index) const;
    std::optional<int> cellIndex(const Point& p) const;

    // Cells outside the grid dropped; none left means the whole screen.
    static PetZone::CellSet sanitizedPick(const PetZone::CellSet& cells);
    // The pick after a click on `cell`: toggled, and the whole grid when nothing would be left.
    static PetZone::CellSet toggled(const PetZone::CellSet& picked, int cell);

    // The caption under the grid, and whether the zone is below the smallest usable size.
    QString caption(const PetZone::CellSet& picked) const;
    bool tooSmall(const PetZone::CellSet& picked) const;

private:
    Rect gridRect() const;
    Rect fullCell(int index) const;
    Rect screen_;
    double captionH_ = labelH;
};
