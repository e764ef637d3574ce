#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "UI/Bodies/LaserFlight.h"
#include "support/WorldFakes.h"

namespace {

struct LaserFlightTest : ::testing::Test {
    WorldHarness h;
    World& w = h.world();
    LaserFlightTest() {
        w.pet.x = 400;
        w.pet.y = 300;
        w.pet.setState(PetState::fall);
        w.pursuit.laserToyOn = true;
        w.pursuit.laserPursuit = LaserPursuit::free;
        w.pursuit.laserChase.phase = MouseChasePhase::chase;
    }
    int wingPixels(int realm) {
        QImage img(300, 300, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.translate(0, 300);
        p.scale(1, -1);
        p.translate(150 - w.pet.x, 100 - w.pet.y);
        LaserFlight::drawWings(p, w, realm, 0);
        p.end();
        int n = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x) n += qAlpha(img.pixel(x, y)) > 30;
        return n;
    }
};

}  // namespace

TEST_F(LaserFlightTest, ThePetLeansTowardTheDotOnlyInAFreeFlight) {
    const struct {
        double dx, dy, lean;
    } cases[] = {{300, 0, 0.22}, {-300, 0, -0.22}, {0, 200, 0}, {0, 0, 0}, {3, 4, 0.22 * 3 / 5}};
    for (const auto& c : cases) {
        w.geometry.mouseLocation = {w.pet.x + c.dx, w.pet.y + c.dy};
        EXPECT_NEAR(LaserFlight::tiltAngle(w), c.lean, 1e-9) << c.dx << "," << c.dy;
    }
    w.geometry.mouseLocation = {w.pet.x + 300, w.pet.y};
    w.pursuit.laserPursuit = LaserPursuit::ground;
    EXPECT_EQ(LaserFlight::tiltAngle(w), 0) << "a ground pursuit runs, it does not fly";
    w.pursuit.laserPursuit = LaserPursuit::free;
    w.pet.setState(PetState::running);
    EXPECT_EQ(LaserFlight::tiltAngle(w), 0);
    w.pet.setState(PetState::fall);
    w.pursuit.laserChase.phase = MouseChasePhase::off;
    EXPECT_EQ(LaserFlight::tiltAngle(w), 0);
}

TEST_F(LaserFlightTest, OnlyTheFlyingRealmsGrowWings) {
    for (const int realm : {4, 8, 10, 12, 13, 15}) EXPECT_GT(wingPixels(realm), 100) << "realm " << realm;
    for (const int realm : {0, 1, 5, 9, 11, 14, 16}) EXPECT_EQ(wingPixels(realm), 0) << "realm " << realm;
    w.pursuit.laserToyOn = false;
    EXPECT_EQ(wingPixels(10), 0);
}
