#include <gtest/gtest.h>

#include <QCoreApplication>

#include "UI/Windows/Settings/ZoneGridView.h"
#include "support/TempHome.h"

TEST(ZoneGridGeometry, SizeFollowsTheScreenAndADegenerateScreenCountsAs1440x900) {
    struct Case {
        Rect screen;
        double height;
    };
    for (const Case& c : {Case{Rect(0, 0, 1440, 900), 168}, Case{Rect(0, 0, 1440, 0), 168}, Case{Rect(0, 0, 1, 900), 168},
                          Case{Rect(0, 0, 1920, 1080), 153}, Case{Rect(0, 0, 1000, 1000), 258}}) {
        const ZoneGridGeometry g(c.screen);
        EXPECT_EQ(g.viewWidth(), 240);
        EXPECT_EQ(g.viewHeight(), c.height) << c.screen.width() << "x" << c.screen.height();
    }
}

TEST(ZoneGridGeometry, PicksCellsRowZeroAtTheTopAndNothingInTheCaptionBand) {
    const ZoneGridGeometry g(Rect(0, 0, 1440, 900));  // a 240 × 150 grid over an 18 pt band: cells 40 × 25
    struct Case {
        Point p;
        std::optional<int> cell;
    };
    for (const Case& c : {Case{{1, 167}, 0}, Case{{239, 167}, 5}, Case{{1, 18}, 30}, Case{{239, 18.5}, 35},
                          Case{{40, 143}, 1}, Case{{40, 142.9}, 7}, Case{{100, 10}, std::nullopt},
                          Case{{100, 17.99}, std::nullopt}, Case{{240, 100}, std::nullopt}, Case{{-1, 100}, std::nullopt}})
        EXPECT_EQ(g.cellIndex(c.p), c.cell) << c.p.x << "," << c.p.y;
    // The drawn cell is inset by half the gap.
    EXPECT_EQ(g.cellRect(0), Rect(2, 145, 36, 21));
}

TEST(ZoneGridGeometry, CaptionNamesTheWholeScreenOrTheZoneAndWarnsWhenTooSmall) {
    const ZoneGridGeometry g(Rect(0, 0, 1440, 900));
    EXPECT_EQ(g.caption(PetZone::allCells()), QStringLiteral("Tutto lo schermo · 1440×900 punti"));
    PetZone::CellSet most = PetZone::allCells();
    most.erase(7);
    EXPECT_TRUE(g.caption(most).startsWith(QStringLiteral("Tutto lo schermo · ")));
    EXPECT_FALSE(g.tooSmall({0, 7}));  // 480 × 300
    EXPECT_TRUE(g.tooSmall({14}));       // 240 × 150
    EXPECT_TRUE(g.caption({14}).endsWith(QStringLiteral(" · 240×150 punti — troppo piccola")));
    EXPECT_TRUE(g.caption({14})[0].isUpper());
    EXPECT_EQ(ZoneGridGeometry::sanitizedPick({-1, 36, 99}), PetZone::allCells());
    EXPECT_EQ(ZoneGridGeometry::sanitizedPick({3, 40}), PetZone::CellSet({3}));
    EXPECT_EQ(ZoneGridGeometry::toggled({3}, 3), PetZone::allCells());
    EXPECT_EQ(ZoneGridGeometry::toggled({3}, 4), PetZone::CellSet({3, 4}));
}

TEST(ZoneGridView, ARefusedZoneUndoesTheClickAndShowsTheWarningForAWhile) {
    TempHome home;
    ZoneGridView grid({0, 14}, Rect(0, 0, 1440, 900));
    // A 150 pt grid over a caption band of at least two lines.
    EXPECT_EQ(grid.size(), QSize(240, 150 + int(grid.geometry().captionHeight())));
    EXPECT_GE(grid.geometry().captionHeight(), 2 * 11);
    std::vector<PetZone::CellSet> offered;
    grid.onChange = [&](const PetZone::CellSet& cells) {
        offered.push_back(cells);
        if (cells.size() > 1) return true;
        grid.showWarning(QStringLiteral("troppo piccola"));
        return false;
    };
    grid.clickAt({1, 167});  // cell 0 off: only cell 14 left, a single cell
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], PetZone::CellSet({14}));
    EXPECT_EQ(grid.picked(), PetZone::CellSet({0, 14}));
    EXPECT_EQ(grid.warning(), QStringLiteral("troppo piccola"));
    grid.clickAt({239, 167});  // cell 5: the block of rows 0-2, columns 0-5
    EXPECT_EQ(grid.picked(), PetZone::CellSet({0, 5, 14}));
    EXPECT_EQ(offered.back().size(), 18u);
    grid.clickAt({100, 5});  // the caption band
    EXPECT_EQ(offered.size(), 2u);
    // The picture renders without a screen of its own.
    QImage img(grid.size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    grid.render(&img);
    EXPECT_GT(img.pixelColor(20, 10).alpha(), 0);
}

#include "Core/Space/PetSpaceLines.h"
#include "Core/Space/PetSpaceStore.h"
#include "UI/Windows/Settings/SettingsTabs.h"
#include "support/WorldFakes.h"

TEST(ZoneGridView, TheBehaviourTabsGridAppliesZonesToTheWorldAndRefusesTooSmallOnes) {
    WorldHarness h;
    std::unique_ptr<ZoneGridView> grid(SettingsTabs::makeZoneGrid(&h.world()));
    ASSERT_EQ(grid->picked(), PetZone::allCells());
    const PetZone::CellSet before = PetSpaceStore::zoneCells(h.home.defaults());
    // One cell of a 1440 × 900 screen is too small: refused, with the reason on the picture.
    EXPECT_FALSE(grid->onChange({14}));
    ASSERT_TRUE(grid->warning().has_value());
    const Rect cell = PetZone::rect({14}, h.world().geometry.fullBounds);
    EXPECT_EQ(*grid->warning(), PetSpaceLines::zoneTooSmallUI(int(std::lround(cell.width())), int(std::lround(cell.height()))));
    EXPECT_EQ(PetSpaceStore::zoneCells(h.home.defaults()), before);
    // A 3 × 3 block is large enough and is stored.
    EXPECT_TRUE(grid->onChange(PetZone::filled({0, 14})));
    EXPECT_EQ(PetZone::filled(PetSpaceStore::zoneCells(h.home.defaults())), PetZone::filled({0, 14}));
}

#include <QFontMetricsF>

namespace {
// The red caption pixels of a rendered grid: their rows, and whether any reaches the right edge.
struct ZoneGridInk {
    int rows = 0;
    bool atRightEdge = false;
};
ZoneGridInk zoneGridRedInk(ZoneGridView& grid) {
    QImage img(grid.size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    grid.render(&img);
    ZoneGridInk ink;
    const int top = img.height() - int(grid.geometry().captionHeight());
    for (int y = top; y < img.height(); ++y) {
        bool row = false;
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 150 && c.blue() < 150) {
                row = true;
                ink.atRightEdge |= x >= img.width() - 2;
            }
        }
        ink.rows += row;
    }
    return ink;
}
}  // namespace

TEST(ZoneGridView, EveryCaptionAndWarningFitsWholeUnderTheGrid) {
    TempHome home;
    ZoneGridView grid({14}, Rect(0, 0, 1440, 900));
    const double heightAtRest = grid.height();
    const QString warning = PetSpaceLines::zoneTooSmallUI(240, 150);
    for (const QString& text : {grid.geometry().caption({14}), warning,
                                warning + QStringLiteral(" E ancora una riga per vedere se il riquadro cresce.")}) {
        grid.showWarning(text);
        QFont f = grid.font();
        f.setPixelSize(11);
        const QRectF band(2, grid.height() - grid.geometry().captionHeight(), grid.width() - 4,
                          grid.geometry().captionHeight() - 1);
        const QRectF needed = QFontMetricsF(f).boundingRect(band, Qt::AlignLeft | Qt::TextWordWrap, text);
        EXPECT_LE(needed.height(), band.height()) << text.toStdString();
        EXPECT_LE(needed.width(), band.width()) << text.toStdString();
        const ZoneGridInk ink = zoneGridRedInk(grid);
        EXPECT_GT(ink.rows, 8) << text.toStdString();
        EXPECT_FALSE(ink.atRightEdge) << "cut at the grid's edge: " << text.toStdString();
    }
    EXPECT_GT(grid.height(), heightAtRest) << "a three-line warning makes room for itself";
    // The cells keep their place under the pointer: row 0 stays at the top.
    EXPECT_EQ(grid.geometry().cellIndex({1, grid.geometry().viewHeight() - 1}), 0);
}
