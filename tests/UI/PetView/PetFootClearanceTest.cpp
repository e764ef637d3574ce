#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "UI/Bodies/ProceduralBody.h"
#include "UI/PetView/PetFootClearance.h"
#include "UI/PetView/PetView.h"
#include "support/WorldFakes.h"

namespace {

// The lowest widget row the pet's drawing paints (-1 for none) and how many rows it spans.
std::pair<int, int> footClearancePainted(const QImage& img) {
    int top = -1, lowest = -1;
    for (int row = 0; row < img.height(); ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(row));
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(line[x]) > 8) {
                if (top < 0) top = row;
                lowest = row;
                break;
            }
        }
    }
    return {lowest, top < 0 ? 0 : lowest - top + 1};
}

// The pet's layers in a widget area of a 900-pixel-high overlay, as the overlay draws them.
QImage footClearanceRender(PetView& view, const QRect& area) {
    QImage img(area.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.translate(-area.x(), -area.y());
    p.translate(0, 900);
    p.scale(1, -1);
    view.drawPetLayers(p);
    return img;
}

}  // namespace

TEST(PetFootClearance, LiftsOnlyAPetStandingOnTheScreensBottomEdge) {
    EXPECT_DOUBLE_EQ(PetFootClearance::lift(0, 0, 6), 6);
    EXPECT_DOUBLE_EQ(PetFootClearance::lift(2, 0, 6), 4);
    EXPECT_DOUBLE_EQ(PetFootClearance::lift(6, 0, 6), 0);    // its feet already clear the edge
    EXPECT_DOUBLE_EQ(PetFootClearance::lift(300, 0, 6), 0);  // on a window
    EXPECT_DOUBLE_EQ(PetFootClearance::lift(-30, 0, 6), 0);  // falling past it
    EXPECT_DOUBLE_EQ(PetFootClearance::lift(0, 0, 0), 0);
}

// The pet is drawn on the bottom edge of a 1440 × 900 screen in its everyday looks: whatever it
// draws below its feet stays on screen, and on a window top it is drawn where it stands.
TEST(PetFootClearance, ThePetsFeetAreNotCutByTheScreensBottomEdge) {
    struct Look {
        const char* name;
        int realm;  // -1: the new pet's body
        int era;
        PetState state;
    };
    const Look looks[] = {
        {"nuovo, fermo", -1, 0, PetState::idle(IdleAction::lookAround)},
        {"nuovo, cammina", -1, 0, PetState::walk},
        {"regno 1, cammina", 1, 2, PetState::walk},
        {"regno 8, fermo", 8, 2, PetState::idle(IdleAction::lookAround)},
        {"regno 11, cammina", 11, 2, PetState::walk},
    };
    for (const Look& look : looks) {
        WorldHarness h;
        World& w = h.world();
        w.geometry.screenFrame = Rect(0, 0, 1440, 900);
        w.pet.bubble.reset();
        w.pet.bubbleQueue.clear();
        if (look.realm >= 0) {
            w.pet.stats.dna.assign(17, 0.01);
            w.pet.stats.dna[size_t(look.realm)] = 0.9;
        }
        w.pet.stats.currentEra = look.era;
        w.pet.x = 400;
        w.pet.orientation = Orientation::floor;
        w.pet.setState(look.state);
        w.pet.walkPhase = 1.6;
        PetView view(w, h.clock);
        view.resize(1440, 900);

        w.pet.y = 300;  // on a window top the whole drawing shows; its foot line is widget row 600
        const auto [onWindowLowest, whole] = footClearancePainted(footClearanceRender(view, QRect(300, 300, 200, 400)));
        ASSERT_GT(whole, 20) << look.name << ": nothing drawn";
        EXPECT_GE(onWindowLowest + 300, 600) << look.name << ": raised above a window top";

        w.pet.y = 0;  // on the screen's bottom edge nothing of it is cut off
        const auto [onEdgeLowest, shown] = footClearancePainted(footClearanceRender(view, QRect(300, 500, 200, 400)));
        // One row of faint antialiasing may land on either side of the threshold.
        EXPECT_LE(whole - shown, 1) << look.name << ": rows cut off";
        EXPECT_GE(onEdgeLowest + 500, 900 - 3) << look.name << ": lifted more than its feet need";
    }
}

// The measurement rasterises only the rows below the foot; it must find what drawing the whole
// body would find, for bodies that reach below their feet by a fraction of a pixel or several.
TEST(PetFootClearance, MeasuringOnlyBelowTheFootFindsWhatTheWholeDrawingShows) {
    const auto wholeDrawingOverhang = [](const std::function<void(QPainter&)>& draw, double footX, double footY,
                                         double radius) {
        const int side = std::clamp(int(std::ceil(8 * radius)) + 40, 64, 1024);
        const int footRow = side / 2;
        QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            p.translate(0, side);
            p.scale(1, -1);
            p.translate(footRow - footX, side - footRow - footY);
            draw(p);
        }
        for (int row = side - 1; row >= footRow; --row) {
            const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(row));
            for (int x = 0; x < side; ++x)
                if (qAlpha(line[x]) > 8) return double(row - footRow + 1);
        }
        return 0.0;
    };
    struct Look {
        int realm;  // -1: the new pet's body
        PetState state;
        double walkPhase;
        double footY;
    };
    const Look looks[] = {
        {-1, PetState::idle(IdleAction::lookAround), 0, 0},     {-1, PetState::walk, 1.6, 0},
        {-1, PetState::walk, 2.3, 0.37},                        {-1, PetState::sleep, 0, 0.5},
        {1, PetState::walk, 0.4, 0.81},                         {8, PetState::idle(IdleAction::lookAround), 0, 0},
        {11, PetState::walk, 1.1, 0.25},
    };
    for (const Look& look : looks) {
        WorldHarness h;
        World& w = h.world();
        if (look.realm >= 0) {
            w.pet.stats.dna.assign(17, 0.01);
            w.pet.stats.dna[size_t(look.realm)] = 0.9;
            w.pet.stats.currentEra = 2;
        }
        w.pet.x = 400.3;
        w.pet.y = look.footY;
        w.pet.orientation = Orientation::floor;
        w.pet.setState(look.state);
        w.pet.walkPhase = look.walkPhase;
        const auto draw = [&](QPainter& q) { ProceduralBody::drawBody(q, w, w.pet.stats.dna); };
        const double radius = w.petBodyRadius();
        // Some realms' first drawing fills caches and differs from the later ones by a faint row.
        wholeDrawingOverhang(draw, w.pet.x, w.pet.y, radius);
        const double whole = wholeDrawingOverhang(draw, w.pet.x, w.pet.y, radius);
        EXPECT_EQ(PetFootClearance::measureOverhang(draw, w.pet.x, w.pet.y, radius), whole)
            << "realm " << look.realm << " walkPhase " << look.walkPhase << " foot " << look.footY;
    }
}

// The same look is measured again every half second (a stride may reach further), unless its whole
// drawing is known to be the one measured last.
TEST(PetFootClearance, AnUnchangedDrawingIsNotMeasuredAgain) {
    PetFootClearance clearance;
    int measured = 0;
    double reach = 4;
    const auto measure = [&] {
        ++measured;
        return reach;
    };
    EXPECT_DOUBLE_EQ(clearance.liftFor(7, quint64(1), 0.0, 0, 0, measure), 4);
    EXPECT_DOUBLE_EQ(clearance.liftFor(7, quint64(1), 0.6, 0, 0, measure), 4);
    EXPECT_EQ(measured, 1);
    reach = 6;  // drawn otherwise now: measured, and the larger reach kept
    EXPECT_DOUBLE_EQ(clearance.liftFor(7, quint64(2), 1.2, 0, 0, measure), 6);
    EXPECT_EQ(measured, 2);
    reach = 5;  // a drawing nothing names is measured as before
    EXPECT_DOUBLE_EQ(clearance.liftFor(7, std::nullopt, 1.8, 0, 0, measure), 6);
    EXPECT_EQ(measured, 3);
    EXPECT_DOUBLE_EQ(clearance.liftFor(7, std::nullopt, 2.0, 0, 0, measure), 6);  // within the half second
    EXPECT_EQ(measured, 3);
}

// A walking look that keeps reaching no further is looked at less and less often (0.5, 1, 2, 4,
// then every 8 s); a further reach brings the half-second pace back, and so does a new look.
TEST(PetFootClearance, ALookThatReachesNoFurtherIsMeasuredLessOften) {
    PetFootClearance clearance;
    std::vector<double> measuredAt;
    double now = 0, reach = 4;
    const auto measure = [&] {
        measuredAt.push_back(now);
        return reach;
    };
    const auto live = [&](long long look, double until) {
        measuredAt.clear();
        for (; now < until; now += 0.25) clearance.liftFor(look, now, 0, 0, measure);
        return measuredAt;
    };
    EXPECT_EQ(live(7, 30), (std::vector<double>{0, 0.5, 1.5, 3.5, 7.5, 15.5, 23.5}));
    reach = 6;  // the stride reaching further at 31.5: kept, and the half-second pace again
    EXPECT_EQ(live(7, 34), (std::vector<double>{31.5, 32, 33}));
    EXPECT_DOUBLE_EQ(clearance.liftFor(7, now, 0, 0, measure), 6);
    EXPECT_EQ(live(8, 36), (std::vector<double>{34, 34.5, 35.5}));
}
