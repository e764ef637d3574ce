/*
 * Turns cell numbers into rectangles and points back into cells for the zone picture, and judges
 * and captions the picked zone. Drawing and clicks share the same full cells, so they stay aligned
 * when the caption band grows and lifts the grid.
 */
#include "UI/Windows/Settings/ZoneGridGeometry.h"

#include <cmath>

ZoneGridGeometry::ZoneGridGeometry(const Rect& screen)
    : screen_(screen.width() <= 1 || screen.height() <= 1 ? Rect(0, 0, 1440, 900) : screen) {}

double ZoneGridGeometry::viewHeight() const {
    // For a 1440 × 900 screen: 900 × 240 / 1440 = 150, plus a caption of 18, gives 168.
    return std::round(screen_.height() * gridW / std::max(screen_.width(), 1.0)) + captionH_;
}

Rect ZoneGridGeometry::gridRect() const { return Rect(0, captionH_, gridW, viewHeight() - captionH_); }

Rect ZoneGridGeometry::fullCell(int index) const {
    const Rect g = gridRect();
    const double cw = g.width() / PetZone::side, ch = g.height() / PetZone::side;
    const int c = index % PetZone::side, r = index / PetZone::side;
    // Cells count from the top-left while y grows upwards, so the row is subtracted from the top
    // edge. In that 150-high grid, cell 7 is column 1, row 1, at x = 40 and y = 168 - 2 × 25 =
    // 118.
    return Rect(g.minX() + cw * c, g.maxY() - ch * (r + 1), cw, ch);
}

Rect ZoneGridGeometry::cellRect(int index) const {
    const Rect f = fullCell(index);
    const double h = cellGap / 2;
    return Rect(f.minX() + h, f.minY() + h, f.width() - cellGap, f.height() - cellGap);
}

std::optional<int> ZoneGridGeometry::cellIndex(const Point& p) const {
    // Tests full cells, not the inset drawn ones, so a click in a gap still finds a cell. The
    // caption band finds none.
    for (int i = 0; i < PetZone::side * PetZone::side; ++i)
        if (fullCell(i).contains(p)) return i;
    return std::nullopt;
}

PetZone::CellSet ZoneGridGeometry::sanitizedPick(const PetZone::CellSet& cells) {
    PetZone::CellSet out;
    for (int c : cells)
        if (c >= 0 && c < PetZone::side * PetZone::side) out.insert(c);
    return out.empty() ? PetZone::allCells() : out;
}

PetZone::CellSet ZoneGridGeometry::toggled(const PetZone::CellSet& picked, int cell) {
    PetZone::CellSet next = picked;
    if (!next.erase(cell)) next.insert(cell);
    return next.empty() ? PetZone::allCells() : next;
}

bool ZoneGridGeometry::tooSmall(const PetZone::CellSet& picked) const {
    const Rect zone = PetZone::rect(PetZone::filled(picked), screen_);
    // One short side is enough to refuse; exactly `minZoneSide` passes.
    return zone.width() < minZoneSide || zone.height() < minZoneSide;
}

QString ZoneGridGeometry::caption(const PetZone::CellSet& picked) const {
    const PetZone::CellSet filled = PetZone::filled(picked);
    const Rect zone = PetZone::rect(filled, screen_);
    const QString size = QString::number(std::lround(zone.width())) + QStringLiteral("×") +
                         QString::number(std::lround(zone.height())) + QStringLiteral(" punti");
    if (filled == PetZone::allCells()) return QStringLiteral("Tutto lo schermo · ") + size;
    QString name = PetZone::describe(filled);
    if (!name.isEmpty()) name[0] = name[0].toUpper();
    return name + QStringLiteral(" · ") + size + (tooSmall(picked) ? QStringLiteral(" — troppo piccola") : QString());
}
