/*
 * Does the arithmetic of the zone grid and turns Italian or English phrases into zones and zones
 * back into Italian names. Free-form cell sets pass through sanitize, which drops indices off the
 * grid, then bounds, which finds the enclosing block; filled and rect build on that block. A
 * phrase is normalised to plain space-separated words, and preset picks a zone from the words it
 * finds. No state is kept except the preset sets, each built at its first use.
 */
#include "Core/Space/PetZone.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QStringList>

namespace PetZone {
namespace {

// Both ends are inclusive: block(0, 1, 4, 5) gives cells 4, 5, 10 and 11.
CellSet block(int row0, int row1, int col0, int col1) {
    CellSet s;
    for (int r = row0; r <= row1; ++r)
        for (int c = col0; c <= col1; ++c) s.insert(r * side + c);
    return s;
}

// Holds the accessor function rather than the set, so nameOf can identify a preset by comparing
// pointers while describe calls it to compare contents.
struct Named {
    const CellSet& (*cells)();
    const char* name;
};

// The order in which a selection is named.
const std::array<Named, 13>& namedPresets() {
    static const std::array<Named, 13> list = {{
        {topRow, "la fascia in alto"},
        {bottomRow, "la fascia in basso"},
        {leftCol, "la fascia di sinistra"},
        {rightCol, "la fascia di destra"},
        {center, "il centro dello schermo"},
        {leftHalf, "la metà sinistra"},
        {rightHalf, "la metà destra"},
        {topHalf, "la metà alta"},
        {bottomHalf, "la metà bassa"},
        {topLeftCorner, "l'angolo in alto a sinistra"},
        {topRightCorner, "l'angolo in alto a destra"},
        {bottomLeftCorner, "l'angolo in basso a sinistra"},
        {bottomRightCorner, "l'angolo in basso a destra"},
    }};
    return list;
}

// allCells is not in the table, so it gets its name from the fallback, as would an accessor that
// was never listed.
QString nameOf(const CellSet& (*cells)()) {
    for (const auto& n : namedPresets())
        if (n.cells == cells) return QString::fromUtf8(n.name);
    return QStringLiteral("tutto lo schermo");
}

// "Metà sinistra!" becomes " meta sinistra ". The space at each end lets a keyword written with
// its own spaces match a whole word even at the start or end of the phrase.
QString normalise(const QString& phrase) {
    QString s = phrase.toLower();
    s.replace(QChar(0xE0), u'a').replace(QChar(0xE1), u'a');
    s.replace(QChar(0xE8), u'e').replace(QChar(0xE9), u'e');
    s.replace(QChar(0xEC), u'i').replace(QChar(0xF2), u'o').replace(QChar(0xF9), u'u');
    for (QChar& ch : s)
        if (!ch.isLetterOrNumber()) ch = u' ';
    const QStringList words = s.split(u' ', Qt::SkipEmptyParts);
    return u' ' + words.join(u' ') + u' ';
}

// Keywords must be lower case, unaccented and wrapped in spaces to fit what normalise returns.
// Without the spaces, "alto" would also be found inside a longer word.
bool hasAny(const QString& text, std::initializer_list<const char*> keywords) {
    for (const char* k : keywords)
        if (text.contains(QLatin1String(k))) return true;
    return false;
}

}  // namespace

// These sets are function-local statics, so the returned references stay valid for the rest of the
// run.
const CellSet& allCells() { static const CellSet s = block(0, 5, 0, 5); return s; }
const CellSet& topRow() { static const CellSet s = block(0, 1, 0, 5); return s; }
const CellSet& bottomRow() { static const CellSet s = block(4, 5, 0, 5); return s; }
const CellSet& leftCol() { static const CellSet s = block(0, 5, 0, 1); return s; }
const CellSet& rightCol() { static const CellSet s = block(0, 5, 4, 5); return s; }
const CellSet& center() { static const CellSet s = block(2, 3, 2, 3); return s; }
const CellSet& leftHalf() { static const CellSet s = block(0, 5, 0, 2); return s; }
const CellSet& rightHalf() { static const CellSet s = block(0, 5, 3, 5); return s; }
const CellSet& topHalf() { static const CellSet s = block(0, 2, 0, 5); return s; }
const CellSet& bottomHalf() { static const CellSet s = block(3, 5, 0, 5); return s; }
const CellSet& topLeftCorner() { static const CellSet s = block(0, 1, 0, 1); return s; }
const CellSet& topRightCorner() { static const CellSet s = block(0, 1, 4, 5); return s; }
const CellSet& bottomLeftCorner() { static const CellSet s = block(4, 5, 0, 1); return s; }
const CellSet& bottomRightCorner() { static const CellSet s = block(4, 5, 4, 5); return s; }

CellSet sanitize(const CellSet& cells) {
    CellSet out;
    for (int c : cells)
        if (c >= 0 && c < side * side) out.insert(c);
    return out;
}

// Empty when no cell lies on the grid. For {7, 22}, cell 7 is row 1, column 1 and cell 22 is row
// 3, column 4, which gives columns 1 to 4 and rows 1 to 3.
std::optional<Bounds> bounds(const CellSet& cells) {
    std::optional<Bounds> b;
    for (int c : sanitize(cells)) {
        const int col = c % side, row = c / side;
        if (!b) b = Bounds{col, col, row, row};
        b->col0 = std::min(b->col0, col);
        b->col1 = std::max(b->col1, col);
        b->row0 = std::min(b->row0, row);
        b->row1 = std::max(b->row1, row);
    }
    return b;
}

// {0, 14} grows to the nine cells of rows 0 to 2 and columns 0 to 2. With no valid cell the result
// is the whole grid, so it is never empty.
CellSet filled(const CellSet& cells) {
    const auto b = bounds(cells);
    if (!b) return allCells();
    return block(b->row0, b->row1, b->col0, b->col1);
}

Rect rect(const CellSet& cells, const Rect& frame) {
    const auto b = bounds(cells);
    // The whole grid is the frame itself, with no arithmetic that could drift on odd sizes.
    if (!b || *b == Bounds{0, 5, 0, 5}) return frame;
    // In a 1440 × 900 frame at the origin a cell is 240 × 150. The bottom right corner, rows and
    // columns 4 to 5, starts at x = 960 and y = 900 − 150 × 6 = 0, and measures 480 × 300.
    const double cw = frame.width() / side, ch = frame.height() / side;
    return Rect(frame.minX() + cw * b->col0, frame.maxY() - ch * (b->row1 + 1), cw * (b->col1 - b->col0 + 1),
                ch * (b->row1 - b->row0 + 1));
}

// Equal or non-positive sides return the input untouched, stray indices included, so a caller that
// needs valid cells must still sanitize.
CellSet migrate(const CellSet& raw, int fromSide, int toSide) {
    if (toSide < 1 || fromSide < 1 || fromSide == toSide) return raw;
    CellSet out;
    const int k = toSide / fromSide;
    for (int c : raw) {
        // A stored side can be any number the user typed: the product must not overflow.
        if (c < 0 || qint64(c) >= qint64(fromSide) * fromSide) continue;
        const int r = c / fromSide, q = c % fromSide;
        // When the new side is a multiple of the old one, each cell becomes a k × k block. From 3
        // to 6, k is 2 and cell 8 (row 2, column 2) turns into 28, 29, 34 and 35.
        if (toSide % fromSide == 0) {
            for (int row = r * k; row < r * k + k; ++row)
                for (int col = q * k; col < q * k + k; ++col) out.insert(row * toSide + col);
        } else {
            // Otherwise a cell maps to the single cell at its proportional position: from 12 to 6,
            // row 11 gives 5.5 and is cut to 5. Cells that land on the same spot merge in the set.
            const int row = std::min(toSide - 1, int(std::trunc(double(r) / fromSide * toSide)));
            const int col = std::min(toSide - 1, int(std::trunc(double(q) / fromSide * toSide)));
            out.insert(row * toSide + col);
        }
    }
    return out;
}

// The order of the tests below decides between overlapping meanings, so moving one changes which
// zone a phrase selects. The result is empty when no known word occurs.
std::optional<Preset> preset(const QString& phrase) {
    const QString t = normalise(phrase);
    const bool top = hasAny(t, {" alto ", " alta ", " sopra ", " superiore ", " top ", " upper "});
    const bool bottom = hasAny(t, {" basso ", " bassa ", " sotto ", " inferiore ", " bottom ", " lower "});
    const bool left = hasAny(t, {" sinistra ", " sinistro ", " left "});
    const bool right = hasAny(t, {" destra ", " destro ", " right "});
    const bool half = hasAny(t, {" meta ", " mezzo ", " mezza ", " half "});
    const bool whole = hasAny(t, {" tutto lo schermo ", " tutto il monitor ", " tutto lo spazio ", " ovunque ",
                                  " dove vuoi ", " dove ti pare ", " nessuna zona ", " niente zona ",
                                  " tutta la scrivania ", " whole screen ", " full screen ", " everywhere ",
                                  " anywhere "});
    const bool middle =
        hasAny(t, {" al centro ", " in centro ", " nel mezzo ", " in mezzo ", " center ", " centre ", " middle "});

    auto make = [](const CellSet& (*cells)()) { return Preset{cells(), nameOf(cells)}; };
    // Tested first, so a phrase for the whole screen wins over a direction mentioned beside it.
    if (whole) return Preset{allCells(), QStringLiteral("tutto lo schermo")};
    // Corners come before halves: "metà in alto a destra" gives the top right corner, not a half.
    if (top && left) return make(topLeftCorner);
    if (top && right) return make(topRightCorner);
    if (bottom && left) return make(bottomLeftCorner);
    if (bottom && right) return make(bottomRightCorner);
    // "in mezzo" also contains the half word " mezzo ". With no direction beside it, nothing in
    // this block returns and the phrase goes on to the centre test.
    if (half) {
        if (left) return make(leftHalf);
        if (right) return make(rightHalf);
        if (top) return make(topHalf);
        if (bottom) return make(bottomHalf);
    }
    if (middle) return make(center);
    // A direction on its own means the strip two cells deep along that edge, not the half of
    // three.
    if (left) return make(leftCol);
    if (right) return make(rightCol);
    if (top) return make(topRow);
    if (bottom) return make(bottomRow);
    return std::nullopt;
}

QString describe(const CellSet& cells) {
    const CellSet f = filled(cells);
    if (f == allCells()) return QStringLiteral("tutto lo schermo");
    for (const auto& n : namedPresets())
        if (f == n.cells()) return QString::fromUtf8(n.name);
    // filled never returns an empty set, so the bounds have a value here. The size reads columns ×
    // rows: {7, 8} is described as 2×1.
    const auto b = bounds(f);
    return QStringLiteral("un rettangolo di %1×%2 caselle").arg(b->col1 - b->col0 + 1).arg(b->row1 - b->row0 + 1);
}

}  // namespace PetZone
