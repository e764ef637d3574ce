#include <gtest/gtest.h>

#include <functional>

#include <QImage>
#include <QPainter>

#include "Core/Skins/RenderDefaults.h"
#include "Core/Skins/SkinPackage.h"
#include "UI/PetView/SkinSilkEffects.h"
#include "support/SkinFixture.h"
#include "support/WorldFakes.h"

namespace {

constexpr int silkSide = 300;

struct SilkEffects : SkinTestBase {
    WorldHarness h{Rect(0, 0, silkSide, silkSide)};
    SkinFixture skins;
    World* w = nullptr;
    void SetUp() override {
        SkinTestBase::SetUp();
        h.recordStages = false;
        w = &h.world();
        w->pet.bubble.reset();
        w->pet.x = 150;
        w->pet.y = 40;
        w->pet.orientation = Orientation::floor;
        w->geometry.windowRects.clear();
    }
    void activate(const QString& name, const QByteArray& manifest) {
        skins.manifest(name, manifest);
        for (const char* action : {"walk", "sleep", "hiding", "swinging"}) skins.frames(name, QString::fromLatin1(action), 1);
        SkinPackage::invalidateCache(name);
        h.home.defaults().setString(QStringLiteral("skin.active"), name);
        RenderDefaults::invalidate();
    }
    static QImage canvas(const std::function<void(QPainter&)>& draw) {
        QImage img(silkSide, silkSide, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.translate(0, silkSide);
        p.scale(1, -1);
        draw(p);
        return img;
    }
    static QColor px(const QImage& img, double x, double y) { return img.pixelColor(int(x), silkSide - 1 - int(y)); }
    static int litIn(const QImage& img, double x0, double y0, double x1, double y1) {
        int n = 0;
        for (double x = x0; x <= x1; x += 1)
            for (double y = y0; y <= y1; y += 1) n += px(img, x, y).alpha() > 40;
        return n;
    }
};

}  // namespace

TEST_F(SilkEffects, AThreadHangsFromTheNearestWindowEdgeWithinReachAboveTheHead) {
    const double charH = 50;  // top of the character at y = 90
    struct Case {
        const char* what;
        std::vector<Rect> windows;
        Point anchor;
    };
    const std::vector<Case> cases = {
        {"no window: one character height above the top", {}, {150, 140}},
        {"the nearer of two lower edges", {Rect(100, 200, 100, 50), Rect(100, 130, 100, 50)}, {150, 130}},
        {"a lower edge too close gives way to the upper edge", {Rect(100, 93, 100, 50)}, {150, 143}},
        {"an edge beyond six heights is out of reach", {Rect(100, 400, 100, 50)}, {150, 140}},
        {"20 pt right of the window: its right end", {Rect(30, 150, 100, 50)}, {130, 150}},
        {"31 pt right of it: no anchor", {Rect(19, 150, 100, 50)}, {150, 140}},
    };
    for (const Case& c : cases) {
        w->geometry.windowRects = c.windows;
        const Point a = SkinSilkEffects::webAnchorAbove(*w, charH);
        EXPECT_DOUBLE_EQ(a.x, c.anchor.x) << c.what;
        EXPECT_DOUBLE_EQ(a.y, c.anchor.y) << c.what;
    }
    // On a ceiling the character hangs below its contact point, and so does "above".
    w->geometry.windowRects.clear();
    w->pet.orientation = Orientation::ceiling;
    EXPECT_DOUBLE_EQ(SkinSilkEffects::webAnchorAbove(*w, charH).y, 40);
}

TEST_F(SilkEffects, ActionProgressFollowsTheSignatureMoveElseTheState) {
    Pet& pet = w->pet;
    pet.stateTimer = 0.6;
    pet.stateDuration = 0;
    EXPECT_DOUBLE_EQ(SkinSilkEffects::actionProgress(*w, QStringLiteral("webShot"), 10), 0.5);
    pet.stateDuration = 2.4;
    EXPECT_DOUBLE_EQ(SkinSilkEffects::actionProgress(*w, QStringLiteral("webShot"), 10), 0.25);
    pet.signatureMove = QStringLiteral("webShot");
    pet.signatureMoveStart = 9;
    pet.signatureMoveDuration = 4;
    EXPECT_DOUBLE_EQ(SkinSilkEffects::actionProgress(*w, QStringLiteral("webShot"), 10), 0.25);
    EXPECT_DOUBLE_EQ(SkinSilkEffects::actionProgress(*w, QStringLiteral("webShot"), 20), 1);
    EXPECT_DOUBLE_EQ(SkinSilkEffects::actionProgress(*w, QStringLiteral("other"), 10), 0.25);
}

TEST_F(SilkEffects, ASleepingSpiderHangsFromItsThreadAndOtherSkinsDrawNoSilk) {
    activate(QStringLiteral("ragno"), R"({"locomotionStyle": "spider", "actions": {"sleep": {"proc": "web-hang"}}})");
    const auto drawn = [&] { return canvas([&](QPainter& p) { SkinSilkEffects::drawSpider(p, *w, 50, 3.0); }); };
    w->pet.setState(PetState::walk, 0);
    EXPECT_EQ(litIn(drawn(), 0, 0, 299, 299), 0);
    w->pet.setState(PetState::sleep, 10);
    const QImage sleeping = drawn();
    // From the top of the character (y 90) to one height above it (y 140), with its knot there.
    EXPECT_GT(litIn(sleeping, 145, 100, 155, 130), 10);
    EXPECT_GT(litIn(sleeping, 140, 136, 160, 146), 10);
    EXPECT_EQ(litIn(sleeping, 0, 160, 299, 299), 0);
    EXPECT_EQ(litIn(sleeping, 0, 0, 299, 80), 0);

    activate(QStringLiteral("tranquillo"), R"({"actions": {"sleep": {"proc": "web-hang"}}})");
    EXPECT_EQ(litIn(drawn(), 0, 0, 299, 299), 0);
}

TEST_F(SilkEffects, TheWebShotFliesAheadOfTheMouthAndFadesAtTheEnd) {
    activate(QStringLiteral("ragno"), R"({"locomotionStyle": "spider", "actions": {"webShot": {"proc": "web-beam"}}})");
    Pet& pet = w->pet;
    pet.x = 60;
    pet.facingRight = true;
    pet.signatureMove = QStringLiteral("webShot");
    pet.signatureMoveStart = 0;
    pet.signatureMoveDuration = 1;
    const auto at = [&](double now) { return canvas([&](QPainter& p) { SkinSilkEffects::drawSpider(p, *w, 50, now); }); };
    // p = 0.5: e = 0.75, the shot reaches 120 pt beyond the mouth at x = 71, y = 67.5.
    const QImage half = at(0.5);
    EXPECT_GT(litIn(half, 150, 62, 170, 73), 5);
    EXPECT_EQ(litIn(half, 230, 0, 299, 299), 0);
    EXPECT_EQ(litIn(half, 0, 0, 50, 299), 0);
    EXPECT_EQ(litIn(at(0.999), 0, 0, 299, 299), 0);
}

TEST_F(SilkEffects, TheDevedDoorHidesThePetOnlyWhileItWaitsBehindIt) {
    activate(QStringLiteral("zevevodo"), R"({"actions": {"hiding": {"proc": "hide-door"}, "swinging": {"proc": "ladder"}}})");
    Pet& pet = w->pet;
    pet.setState(PetState::hiding, 100);
    pet.stateTimer = 1;
    pet.hidingDoorX = 150;
    pet.hidingDoorY = 40;
    pet.hidingArriveT = -1;
    pet.hidingFoundOpening = false;
    EXPECT_FALSE(SkinSilkEffects::devedSpriteSuppressed(*w));
    const QImage walkingIn = canvas([&](QPainter& p) { SkinSilkEffects::drawDevedHideDoor(p, *w, 1); });
    // The dark doorway, 26 × 44 pt above the door's foot.
    const QColor doorway = px(walkingIn, 150, 60);
    EXPECT_GT(doorway.alpha(), 240);
    EXPECT_LT(doorway.red(), 30);
    pet.hidingArriveT = 0.5;
    EXPECT_TRUE(SkinSilkEffects::devedSpriteSuppressed(*w));
    pet.hidingFoundOpening = true;
    EXPECT_FALSE(SkinSilkEffects::devedSpriteSuppressed(*w));

    activate(QStringLiteral("altro"), R"({"actions": {"hiding": {"proc": "hide-door"}}})");
    pet.hidingFoundOpening = false;
    EXPECT_FALSE(SkinSilkEffects::devedSpriteSuppressed(*w));
    EXPECT_EQ(litIn(canvas([&](QPainter& p) { SkinSilkEffects::drawDevedHideDoor(p, *w, 1); }), 0, 0, 299, 299), 0);
}

TEST_F(SilkEffects, TheDevedLadderHangsStraightDownWithRungsAndPoofsFadeOut) {
    activate(QStringLiteral("zevevodo"), R"({"actions": {"swinging": {"proc": "ladder"}}})");
    Pet& pet = w->pet;
    pet.setState(PetState::swinging, 0);
    pet.swingAnchor = Point(150, 260);
    pet.swingLength = 100;
    pet.swingAngle = 0.8;  // the ladder ignores the swing angle
    const QImage ladder = canvas([&](QPainter& p) { SkinSilkEffects::drawDevedLadder(p, *w); });
    // charH 42.24: rails 11.4 pt either side, rungs about 14.8 pt apart from y 156.6 up to the anchor.
    const QColor rail = px(ladder, 138, 193);
    EXPECT_GT(rail.alpha(), 240);
    EXPECT_GT(rail.red(), rail.blue() + 60);
    EXPECT_EQ(px(ladder, 150, 193).alpha(), 0);
    EXPECT_GT(px(ladder, 150, 157).alpha(), 100);
    EXPECT_EQ(px(ladder, 150, 150).alpha(), 0);
    pet.setState(PetState::walk, 0);
    EXPECT_EQ(litIn(canvas([&](QPainter& p) { SkinSilkEffects::drawDevedLadder(p, *w); }), 0, 0, 299, 299), 0);

    const auto poof = [&](double progress) {
        return litIn(canvas([&](QPainter& p) { SkinSilkEffects::drawSmokePoof(p, 150, 150, 1, 42.24, progress); }),
                     0, 0, 299, 299);
    };
    EXPECT_GT(poof(0.3), 100);
    EXPECT_EQ(poof(1), 0);
}
