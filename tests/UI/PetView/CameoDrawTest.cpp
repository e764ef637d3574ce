#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "Core/Skins/RenderDefaults.h"
#include "Core/Skins/SkinPackage.h"
#include "Platform/Desktop/ScreenMapping.h"
#include "UI/PetView/PetView.h"
#include "support/SkinFixture.h"
#include "support/WorldFakes.h"

namespace {

struct CameoDraw : SkinTestBase {
    WorldHarness h{Rect(0, 0, 1000, 900)};
    SkinFixture skins;
    World* w = nullptr;
    void SetUp() override {
        SkinTestBase::SetUp();
        h.recordStages = false;
        w = &h.world();
        w->pet.bubble.reset();
        h.placeOnGround();
        const QString name = QStringLiteral("ospiti");
        skins.manifest(name, "{}");
        skins.frames(name, QStringLiteral("walk"), 2);
        skins.file(name, QStringLiteral("cameo/cameo.json"),
                   R"([{"mode": "cross", "folder": "vola"}, {"mode": "popup", "folder": "vola", "charH": 100}])");
        // A visitor frame 100 × 200 px, solid green.
        QImage green(100, 200, QImage::Format_ARGB32);
        green.fill(QColor(0, 200, 0));
        skins.image(name, QStringLiteral("cameo/vola/f_00.png"), green);
        SkinPackage::invalidateCache(name);
        h.home.defaults().setString(QStringLiteral("skin.active"), name);
        RenderDefaults::invalidate();
    }
    QImage draw(PetView& view) {
        QImage img(1000, 900, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.translate(0, 900);
        p.scale(1, -1);
        view.drawCameo(p);
        p.end();
        return img;
    }
    QColor at(const QImage& img, double x, double y) { return img.pixelColor(int(x), 900 - 1 - int(y)); }
};

}  // namespace

TEST_F(CameoDraw, ACrossingIsDrawnOneHundredFiftyPointsWideAtItsFlightPoint) {
    PetView view(*w, h.clock);
    EXPECT_EQ(at(draw(view), 500, 700).alpha(), 0);  // no flight, nothing drawn
    ASSERT_TRUE(w->beginCameoFlight(0));
    w->cameo.flight->direction = CameoDirection::leftToRight;
    w->cameo.flight->elapsed = w->cameo.flight->duration / 2;
    w->cameo.flight->y = 400;
    const auto c = w->cameoCurrentFrame();
    ASSERT_TRUE(c);
    const QImage img = draw(view);
    EXPECT_EQ(at(img, c->x, c->y).green(), 200);
    EXPECT_EQ(at(img, c->x + 70, c->y + 140).green(), 200);  // 150 × 300 around the point
    EXPECT_EQ(at(img, c->x + 80, c->y).alpha(), 0);
    EXPECT_EQ(at(img, c->x, c->y + 160).alpha(), 0);
}

TEST_F(CameoDraw, APopupStandsOnItsAnchorAtThePetsHeight) {
    PetView view(*w, h.clock);
    w->pet.x = 400;
    w->pet.facingRight = true;
    ASSERT_TRUE(w->beginCameoFlight(1));
    // The pet's character is 52.8 pt tall; the visitor's 100 px character is matched to it, so
    // its 200 px frame stands 105.6 pt tall on the pet's floor, 70 pt ahead of it.
    const QImage img = draw(view);
    const double x = 470, y = w->pet.y;
    EXPECT_EQ(at(img, x, y + 100).green(), 200);
    EXPECT_EQ(at(img, x, y + 112).alpha(), 0);  // held 4 pt above the play area's bottom
    EXPECT_EQ(at(img, x + 20, y + 50).green(), 200);  // 52.8 pt wide around the anchor
    EXPECT_EQ(at(img, x + 30, y + 50).alpha(), 0);
}

TEST_F(CameoDraw, UnderscoredFramesPlayAndWithNoPlayAreaTheScreenHoldsThePopup) {
    const auto screen = ScreenMapping::primaryFrame();
    ASSERT_TRUE(screen);
    ASSERT_LE(screen->maxX() + 100, 1000) << "the drawing must reach past the screen's right edge";
    skins.file(QStringLiteral("ospiti"), QStringLiteral("cameo/cameo.json"),
               R"([{"mode": "popup", "folder": "lato", "charH": 100}])");
    QImage green(100, 200, QImage::Format_ARGB32);
    green.fill(QColor(0, 200, 0));
    skins.image(QStringLiteral("ospiti"), QStringLiteral("cameo/lato/_f.png"), green);
    SkinPackage::invalidateCache(QStringLiteral("ospiti"));
    PetView view(*w, h.clock);
    w->pet.x = screen->maxX() - 40;
    w->pet.facingRight = true;
    ASSERT_TRUE(w->beginCameoFlight(0));
    w->geometry.gameBounds = Rect();
    // Anchored 30 pt past the screen's right edge, the visitor 52.8 pt wide is pushed back in until
    // its right edge stands 4 pt inside.
    const QImage img = draw(view);
    const double y = w->pet.y + 50;
    EXPECT_EQ(at(img, screen->maxX() - 6, y).green(), 200);
    EXPECT_EQ(at(img, screen->maxX() - 55, y).green(), 200);
    EXPECT_EQ(at(img, screen->maxX() - 2, y).alpha(), 0);
    EXPECT_EQ(at(img, screen->maxX() - 59, y).alpha(), 0);
}

TEST_F(CameoDraw, ZevevodoFliesItsOwnShipWhenItHasNoClipAndOtherSkinsDrawNothing) {
    PetView view(*w, h.clock);
    const QString name = QStringLiteral("zevevodo");
    skins.manifest(name, "{}");
    skins.frames(name, QStringLiteral("walk"), 2);
    SkinPackage::invalidateCache(name);
    h.home.defaults().setString(QStringLiteral("skin.active"), name);
    RenderDefaults::invalidate();
    ASSERT_TRUE(w->beginCameoFlight(std::nullopt));
    w->cameo.flight->elapsed = w->cameo.flight->duration / 2;
    w->cameo.flight->y = 400;
    const auto c = w->cameoCurrentFrame();
    ASSERT_TRUE(c);
    const auto drawnNear = [&](const QImage& img) {
        int lit = 0;
        for (int dx = -60; dx <= 60; dx += 3)
            for (int dy = -30; dy <= 30; dy += 3) lit += at(img, c->x + dx, c->y + dy).alpha() > 0;
        return lit;
    };
    EXPECT_GT(drawnNear(draw(view)), 20);

    // A clip index past the list of a skin without the built-in visitor draws nothing.
    h.home.defaults().setString(QStringLiteral("skin.active"), QStringLiteral("ospiti"));
    RenderDefaults::invalidate();
    w->cameo.flight->eventIndex = 7;
    EXPECT_EQ(drawnNear(draw(view)), 0);
}

TEST_F(CameoDraw, TheLaserDotShowsOverAVisitorStandingUnderThePointer) {
    PetView view(*w, h.clock);
    w->pet.x = 400;
    w->pet.facingRight = true;
    ASSERT_TRUE(w->beginCameoFlight(1));
    const Point pointer{470, w->pet.y + 50};  // on the visitor's solid frame
    w->geometry.mouseLocation = pointer;
    const auto layers = [&] {
        QImage img(1000, 900, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.translate(0, 900);
        p.scale(1, -1);
        view.drawPetLayers(p);
        p.end();
        return img;
    };
    const QColor visitor(0, 200, 0);
    ASSERT_EQ(at(layers(), pointer.x, pointer.y), visitor);
    w->pursuit.laserToyOn = true;
    EXPECT_NE(at(layers(), pointer.x, pointer.y), visitor);
}
