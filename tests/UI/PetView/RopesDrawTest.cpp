#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <QImage>
#include <QPainter>

#include "Core/Skins/RenderDefaults.h"
#include "UI/PetView/PetView.h"
#include "UI/PetView/RealmRopes.h"
#include "support/WorldFakes.h"

namespace {

constexpr int ropeSide = 300;

// A y-up canvas of 300 × 300 points, one pixel per point.
QImage ropeCanvas(const std::function<void(QPainter&)>& draw) {
    QImage img(ropeSide, ropeSide, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.translate(0, ropeSide);
    p.scale(1, -1);
    draw(p);
    return img;
}
QColor ropePixel(const QImage& img, double x, double y) {
    return img.pixelColor(int(std::lround(x)), ropeSide - 1 - int(std::lround(y)));
}
// Any pixel within `r` of (x, y) that passes `test`.
bool anyNear(const QImage& img, double x, double y, int r, const std::function<bool(QColor)>& test) {
    for (int dx = -r; dx <= r; ++dx)
        for (int dy = -r; dy <= r; ++dy)
            if (test(ropePixel(img, x + dx, y + dy))) return true;
    return false;
}
bool isWhite(QColor c) { return c.alpha() > 150 && c.red() > 200 && c.green() > 200 && c.blue() > 200; }
bool isYellow(QColor c) { return c.alpha() > 150 && c.red() > 200 && c.green() > 180 && c.blue() < 170; }
bool isPink(QColor c) { return c.alpha() > 200 && c.red() > 180 && c.green() < 150 && c.blue() > 100 && c.blue() < 170; }
bool isBrown(QColor c) { return c.alpha() > 150 && c.red() > c.green() && c.green() > c.blue() && c.red() < 180; }

struct Ropes : ::testing::Test {
    WorldHarness h{Rect(0, 0, ropeSide, ropeSide)};
    World& w = h.world();
    PetView view{w, h.clock};
    Ropes() {
        w.pet.bubble.reset();
        w.pet.x = 150;
        w.pet.y = 40;
        w.pet.swingAnchor = Point(150, 260);
    }
};

}  // namespace

TEST_F(Ropes, EachThemeHasItsOwnLookAndAnyOtherNameGetsTheCord) {
    const Point a(150, 260), g(150, 60);
    const auto themed = [&](const QString& theme) {
        return ropeCanvas([&](QPainter& p) { PetView::drawThemedSpriteRope(p, theme, a, g, 0); });
    };
    // Silk: a white thread and a rosette whose spokes reach 9 points from the anchor.
    const QImage web = themed(QStringLiteral("web"));
    EXPECT_TRUE(anyNear(web, 150, 160, 2, isWhite));
    EXPECT_TRUE(isWhite(ropePixel(web, 157, 260)));
    EXPECT_EQ(ropePixel(web, 150 + 14, 260).alpha(), 0);
    // The beam zigzags 2 to 6 points off the straight line, yellow with a white core.
    const QImage electric = themed(QStringLiteral("electric"));
    EXPECT_TRUE(anyNear(electric, 150, 160, 7, isYellow));
    EXPECT_FALSE(anyNear(electric, 150, 160, 7, isPink));
    // "Web" is not "web": a pink cord with a knot of radius 5 at the anchor, ringed in white at 3.
    for (const QString theme : {QStringLiteral("Web"), QStringLiteral("rope")}) {
        const QImage cord = themed(theme);
        EXPECT_TRUE(isPink(ropePixel(cord, 150, 260))) << theme.toStdString();  // inside the knot's white ring
        EXPECT_FALSE(anyNear(cord, 150, 160, 4, isWhite)) << theme.toStdString();
    }
}

TEST_F(Ropes, ClimbingHandsTakeTurnsReachingUpTheLine) {
    // Body top at (150, 100), anchor straight above: the hands lie on the vertical through x = 150.
    w.pet.swingAnchor = Point(150, 280);
    const double R = 33;
    const auto hands = [&](double phi) {
        w.pet.swingClimbPhase = phi;
        return ropeCanvas([&](QPainter& p) { PetView::drawClimbHands(p, w.pet, R, 150, 100); });
    };
    const auto arm = [](QColor c) { return c.alpha() > 200 && c.red() < 120 && c.red() > c.blue(); };
    const QImage up = hands(std::numbers::pi / 2);  // lower hand at 0.95R, upper at 1.3R
    EXPECT_TRUE(arm(ropePixel(up, 150, 100 + 0.95 * R)));
    EXPECT_TRUE(arm(ropePixel(up, 150 + 1, 100 + 1.3 * R)));
    EXPECT_EQ(ropePixel(up, 150, 100 + 1.75 * R + 5).alpha(), 0);
    const QImage down = hands(3 * std::numbers::pi / 2);  // lower at 0.5R, upper at 1.75R
    EXPECT_TRUE(arm(ropePixel(down, 150 + 1, 100 + 1.75 * R)));
    // The gleam sits two points above the upper hand.
    EXPECT_GT(ropePixel(down, 150, 100 + 1.75 * R + 2).red(), 120);
}

TEST_F(Ropes, OnlyASwingingPetHangsFromThePlainRope) {
    const auto drawn = [&] { return ropeCanvas([&](QPainter& p) { view.drawSwingRope(p); }); };
    w.pet.setState(PetState::walk, 0);
    EXPECT_FALSE(anyNear(drawn(), 150, 160, 3, [](QColor c) { return c.alpha() > 0; }));
    w.pet.setState(PetState::swinging, 0);
    w.pet.swingClimbing = false;
    const QImage rope = drawn();
    // Without a skin the grip is 1.7 body radii above the pet; the knot sits on the anchor.
    EXPECT_TRUE(anyNear(rope, 150, 160, 1, isBrown));
    EXPECT_TRUE(isBrown(ropePixel(rope, 152, 260)));
    const double grip = 40 + 1.7 * PetView::bodyRadius(w);
    EXPECT_EQ(ropePixel(rope, 150, grip - 6).alpha(), 0);
    // Climbing: the procedural pet's hands grip the rope above its body.
    w.pet.swingClimbing = true;
    w.pet.swingClimbPhase = std::numbers::pi / 2;
    const QImage climbing = drawn();
    EXPECT_TRUE(anyNear(climbing, 150, grip + 0.95 * PetView::bodyRadius(w), 1,
                        [](QColor c) { return c.alpha() > 200 && c.red() < 120; }));
}

TEST_F(Ropes, EachRealmHangsFromItsOwnLookEvenWhenTheGripMeetsTheAnchor) {
    const Point a(150, 260), g(150, 60);
    const auto realm = [&](int k, double phase, double R = 33) {
        return ropeCanvas([&](QPainter& p) { RealmRopes::draw(p, k, a, g, phase, R, 0); });
    };
    const auto green = [](QColor c) { return c.alpha() > 200 && c.green() > 100 && c.red() < 90 && c.blue() < 90; };
    const auto cyan = [](QColor c) { return c.alpha() > 150 && c.red() < 120 && c.green() > 200 && c.blue() > 200; };
    const auto grey = [](QColor c) { return c.alpha() > 200 && std::abs(c.red() - c.blue()) < 12 && c.red() > 100; };
    const auto red = [](QColor c) { return c.alpha() > 200 && c.red() > 200 && c.green() < 90; };
    // Bio: a green vine; cyber: a cyan cable; ancient: grey stones along the rope.
    EXPECT_TRUE(anyNear(realm(0, 0), 150, 150, 1, green));
    EXPECT_TRUE(anyNear(realm(1, 0), 150, 150, 1, cyan));
    EXPECT_TRUE(grey(ropePixel(realm(5, 0), 151, 160)));
    // Pop at phase 0.9: band 0 (red) runs from t = 0.9 to the grip and wraps to t = 0.067.
    const QImage pop = realm(6, 0.9);
    EXPECT_TRUE(red(ropePixel(pop, 150, 260 - 200 * 0.95)));
    EXPECT_TRUE(red(ropePixel(pop, 150, 260 - 200 * 0.05)));
    EXPECT_FALSE(red(ropePixel(pop, 150, 260 - 200 * 0.5)));
    // Drago with a skin's radius: a 200 pt rope gets round(200 / 11.88) = 17 links, none at the grip.
    const QImage drago = realm(12, 0);
    EXPECT_TRUE(anyNear(drago, 150, 260 - 200.0 * 16 / 17, 4, [](QColor c) { return c.alpha() > 150; }));
    EXPECT_EQ(ropePixel(drago, 150, 61).alpha(), 0);
    // Funghi: red caps on alternate sides of the vine, 0.16 R across it (n points to +x here).
    const QImage funghi = realm(16, 0);
    EXPECT_TRUE(anyNear(funghi, 150 - 0.16 * 33, 260 - 200 * 0.2 - 1, 1, red));
    EXPECT_TRUE(anyNear(funghi, 150 + 0.16 * 33, 260 - 200 * 0.4 - 1, 1, red));
    EXPECT_FALSE(anyNear(funghi, 150 + 0.16 * 33, 260 - 200 * 0.2 - 1, 1, red));
    // Realms 10 and 11 have no look of their own; a grip on the anchor still draws every emblem.
    EXPECT_FALSE(RealmRopes::hasLook(10));
    EXPECT_FALSE(RealmRopes::hasLook(11));
    EXPECT_FALSE(RealmRopes::hasLook(17));
    for (int k = 0; k <= 16; ++k) {
        if (!RealmRopes::hasLook(k)) continue;
        const QImage img = ropeCanvas([&](QPainter& p) { RealmRopes::draw(p, k, a, a, 0.3, 20, 1); });
        EXPECT_TRUE(anyNear(img, 150, 260, 3, [](QColor c) { return c.alpha() > 0; })) << k;
    }
}

TEST_F(Ropes, AGlowingRopeGlowsAlongItselfHoweverItSwings) {
    const Point a(150, 260);
    const auto cyanGlow = [](QColor c) { return c.alpha() > 0 && c.alpha() < 150 && c.red() < 40 && c.green() > 200 && c.blue() > 200; };
    const auto greenGlow = [](QColor c) { return c.alpha() > 0 && c.alpha() < 150 && c.green() > c.red() + 100 && c.green() > c.blue(); };
    for (const double degrees : {0.0, 35.0, -35.0}) {
        const double th = degrees * std::numbers::pi / 180;
        const QPointF u(std::sin(th), -std::cos(th)), n(std::cos(th), std::sin(th));
        const Point g(a.x + 200 * u.x(), a.y + 200 * u.y());
        const QPointF mid(a.x + 100 * u.x(), a.y + 100 * u.y());
        const auto at = [&](const QImage& img, double along, double across) {
            const QPointF q = mid + along * u + across * n;
            return ropePixel(img, q.x(), q.y());
        };
        // Cyber: a cyan haze beside the cable on both sides, fainter than the cable, gone 12 points
        // out and past the grip.
        const QImage cyber = ropeCanvas([&](QPainter& p) { RealmRopes::draw(p, 1, a, g, 0, 33, 0); });
        EXPECT_TRUE(cyanGlow(at(cyber, 0, 4))) << degrees;
        EXPECT_TRUE(cyanGlow(at(cyber, 40, -4))) << degrees;
        EXPECT_EQ(at(cyber, 0, 12).alpha(), 0) << degrees;
        EXPECT_EQ(at(cyber, 100 + 12, 0).alpha(), 0) << degrees;
        // Shadow: a green haze beside the wavy tendril.
        const QImage shadow = ropeCanvas([&](QPainter& p) { RealmRopes::draw(p, 8, a, g, 0.3, 33, 0); });
        EXPECT_TRUE(greenGlow(at(shadow, 0, 6)) || greenGlow(at(shadow, 0, -6))) << degrees;
        EXPECT_EQ(at(shadow, 0, 20).alpha(), 0) << degrees;
        EXPECT_EQ(at(shadow, 0, -20).alpha(), 0) << degrees;
    }
}

TEST_F(Ropes, TheRopeRealmIsTheForcedOneElseTheFirstStrongestFromTheSecondEra) {
    const std::vector<double> dna = {0.1, 0.5, 0.2, 0.5};
    EXPECT_EQ(PetView::ropeRealm(1, dna), -1);
    EXPECT_EQ(PetView::ropeRealm(2, dna), 1);
    EXPECT_EQ(PetView::ropeRealm(3, {}), 0);
    h.home.defaults().setInt(QStringLiteral("pet.forcedRealm"), 7);
    RenderDefaults::invalidate();
    EXPECT_EQ(PetView::ropeRealm(1, dna), 7);
    h.home.defaults().setInt(QStringLiteral("pet.forcedRealm"), 40);
    RenderDefaults::invalidate();
    EXPECT_EQ(PetView::ropeRealm(2, dna), 1);
}
