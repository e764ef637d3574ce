#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QPainter>

#include "Core/Pet/Pet.h"
#include "Core/Skins/RenderDefaults.h"
#include "Core/Skins/SignatureMotion.h"
#include "UI/Skins/SpriteSkinRenderer.h"
#include "support/FakeClock.h"
#include "support/SkinFixture.h"
#include "support/TempHome.h"

namespace {

constexpr int skinRendererSide = 200;

class SpriteSkinRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        RenderDefaults::setClock(&clock_);
        home_.defaults().setString("skin.active", "s");
        pet_.x = 100;
        pet_.y = 50;
        pet_.state = PetState::idle(IdleAction::lookAround);
    }
    void TearDown() override { RenderDefaults::setClock(nullptr); }

    std::unique_ptr<SpriteSkinRenderer> renderer() {
        SkinPackage::invalidateCache("s");
        auto r = SpriteSkinRenderer::create("s", clock_);
        EXPECT_TRUE(r);
        return r;
    }
    // One drawing pass `dt` seconds after the previous one, into a fresh transparent image whose
    // painter works in y-up points.
    QImage drawAfter(SpriteSkinRenderer& r, double dt = 0, double backing = 1) {
        clock_.advance(dt);
        QImage img(skinRendererSide, skinRendererSide, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.translate(0, skinRendererSide);
        p.scale(1, -1);
        r.draw(p, pet_, backing);
        return img;
    }
    int frameAfter(SpriteSkinRenderer& r, double dt) {
        drawAfter(r, dt);
        return r.lastDrawn() ? r.lastDrawn()->index : -1;
    }
    QString folderAfter(SpriteSkinRenderer& r, double dt = 0.1) {
        drawAfter(r, dt);
        return r.lastDrawn() ? r.lastDrawn()->folder : QStringLiteral("<none>");
    }
    // Pixel at a y-up point of the drawn image.
    static QRgb at(const QImage& img, int x, int yUp) { return img.pixel(x, skinRendererSide - 1 - yUp); }

    TempHome home_;
    FakeClock clock_;
    SkinFixture skins_;
    Pet pet_{clock_};
};

const QRgb kFrame0 = qRgb(0, 100, 200);
const QRgb kNothing = qRgba(0, 0, 0, 0);

}  // namespace

// The canvas baseline stands on the pet's point, centred on its x, 52.8 points of character tall;
// offsets, mirroring and the ceiling move it as placement says.
TEST_F(SpriteSkinRendererTest, FramePixelsLandWherePlacementSays) {
    skins_.frames("s", "idle", 1, {40, 40});
    skins_.manifest("s", R"({"canvas": {"w": 40, "h": 40, "baseline_y": 36, "char_top": 4},
                            "actions": {"idle": {"frameOffsets": {"0": [10, 5]}}}})");
    // scale 52.8 / 32 = 1.65: a 66-point square; the canvas bottom is 4 × 1.65 = 6.6 below the feet.
    struct Case {
        const char* what;
        bool facingRight;
        bool ceiling;
        double minX, maxX, minY, maxY;  // drawn rectangle, y up
    };
    const Case cases[] = {
        // dx 16.5, dy 8.25 at this scale.
        {"floor, facing as drawn", true, false, 83.5, 149.5, 51.65, 117.65},
        {"floor, mirrored", false, false, 50.5, 116.5, 51.65, 117.65},
        {"ceiling", true, true, 83.5, 149.5, -17.65, 48.35},
    };
    for (const Case& c : cases) {
        auto r = renderer();
        pet_.facingRight = c.facingRight;
        pet_.orientation = c.ceiling ? Orientation::ceiling : Orientation::floor;
        const QImage img = drawAfter(*r);
        const int midY = int((std::max(c.minY, 0.0) + c.maxY) / 2), midX = int((c.minX + c.maxX) / 2);
        EXPECT_EQ(at(img, int(c.minX) + 2, midY), kFrame0) << c.what;
        EXPECT_EQ(at(img, int(c.maxX) - 2, midY), kFrame0) << c.what;
        EXPECT_EQ(at(img, int(c.minX) - 2, midY), kNothing) << c.what;
        EXPECT_EQ(at(img, int(c.maxX) + 2, midY), kNothing) << c.what;
        EXPECT_EQ(at(img, midX, int(c.maxY) - 2), kFrame0) << c.what;
        EXPECT_EQ(at(img, midX, int(c.maxY) + 2), kNothing) << c.what;
        if (c.minY > 0) {
            EXPECT_EQ(at(img, midX, int(c.minY) + 2), kFrame0) << c.what;
            EXPECT_EQ(at(img, midX, int(c.minY) - 2), kNothing) << c.what;
        }
    }
}

// A large canvas is drawn from a downscaled copy (cached per frame), at the same place; the skin's
// and the user's scale multiply.
TEST_F(SpriteSkinRendererTest, LargeFramesAndScaleKnobs) {
    skins_.frames("s", "idle", 1, {400, 400});
    skins_.manifest("s", R"({"canvas": {"baseline_y": 400}, "tuning": {"scale": 2}})");
    home_.defaults().setDouble("skin.scale", 0.5);
    auto r = renderer();
    EXPECT_DOUBLE_EQ(r->imageScale(pet_), 52.8 / 400);
    for (double backing : {2.0, 1.0, 1.0}) {  // the second pass rebuilds the cache, the third reuses it
        const QImage img = drawAfter(*r, 0.1, backing);
        // 52.8 points wide, feet on y = 50.
        EXPECT_EQ(at(img, 75, 70), kFrame0) << backing;
        EXPECT_EQ(at(img, 125, 70), kFrame0) << backing;
        EXPECT_EQ(at(img, 72, 70), kNothing) << backing;
        EXPECT_EQ(at(img, 128, 70), kNothing) << backing;
        EXPECT_EQ(at(img, 100, 51), kFrame0) << backing;
        EXPECT_EQ(at(img, 100, 48), kNothing) << backing;
        EXPECT_EQ(at(img, 100, 101), kFrame0) << backing;
        EXPECT_EQ(at(img, 100, 104), kNothing) << backing;
    }
    const Point grip = r->gripPoint(pet_);
    EXPECT_DOUBLE_EQ(grip.x, 100);
    EXPECT_NEAR(grip.y, 50 + 52.8 * 0.9, 1e-9);
}

TEST_F(SpriteSkinRendererTest, LoopingHoldingAndLoopFrom) {
    skins_.frames("s", "idle", 4);
    skins_.frames("s", "eat", 8);
    skins_.frames("s", "sleep", 8);
    skins_.manifest("s", R"({"actions": {"idle": {"fps": 16},
                                         "eat": {"fps": 16, "loop": false, "loop_from": 3},
                                         "sleep": {"fps": 16, "loop": false}}})");
    auto r = renderer();
    auto run = [&](PetState state, int steps) {
        pet_.state = state;
        QList<int> seen;
        for (int i = 0; i < steps; ++i) seen << frameAfter(*r, 0.0625);
        return seen;
    };
    // The first pass after creation advances nothing.
    EXPECT_EQ(frameAfter(*r, 5.0), 0);
    EXPECT_EQ(run(PetState::idle(IdleAction::sit), 6), (QList<int>{1, 2, 3, 0, 1, 2}));
    // A change of group restarts at frame 0; the pass that switches advances the new phase once.
    EXPECT_EQ(run(PetState::eat, 12), (QList<int>{1, 2, 3, 4, 5, 6, 7, 3, 4, 5, 6, 7}));
    EXPECT_EQ(run(PetState::sleep, 10), (QList<int>{1, 2, 3, 4, 5, 6, 7, 7, 7, 7}));
    // A long pause advances at most 0.1 s worth of frames; fpsScale speeds every animation.
    pet_.state = PetState::idle(IdleAction::sit);
    const int before = frameAfter(*r, 0.0625);
    home_.defaults().setDouble("skin.s.fpsScale", 1.875);
    EXPECT_EQ(frameAfter(*r, 30.0), (before + 3) % 4);  // 0.1 s at 30 fps
}

// The pet view asks for the next frame on every tick without drawing it: asking moves the animation
// exactly as drawing would, asking again at the same instant moves nothing, and the drawing shows the
// frame that was asked for.
TEST_F(SpriteSkinRendererTest, PreparingTheNextFrameAdvancesLikeDrawingIt) {
    skins_.frames("s", "idle", 4);
    skins_.manifest("s", R"({"actions": {"idle": {"fps": 16}}})");
    auto drawn = renderer();
    auto asked = renderer();
    QList<int> byDrawing, byAsking;
    for (int i = 0; i < 6; ++i) {
        clock_.advance(0.0625);
        byDrawing << frameAfter(*drawn, 0);
        const auto f = asked->prepare(pet_);
        ASSERT_TRUE(f);
        EXPECT_EQ(asked->prepare(pet_)->index, f->index);
        byAsking << f->index;
    }
    EXPECT_EQ(byAsking, byDrawing);
    EXPECT_EQ(byAsking, (QList<int>{0, 1, 2, 3, 0, 1}));  // the first pass advances nothing
    // Drawing at the instant of the last question shows that frame and moves nothing.
    drawAfter(*asked, 0);
    EXPECT_EQ(asked->lastDrawn()->index, 1);
    EXPECT_EQ(asked->prepare(pet_)->index, 1);
}

TEST_F(SpriteSkinRendererTest, WalkCycleFollowsWalkingSpeed) {
    skins_.frames("s", "walk", 64);
    skins_.frames("s", "running", 64);
    skins_.frames("s", "idle", 2);
    skins_.manifest("s", R"({"actions": {"walk": {"fps": 20, "loop": false}}})");
    auto r = renderer();
    pet_.state = PetState::walk;
    frameAfter(*r, 0);
    // Standing still in the walk state: 0.4 × 20 fps, and it loops although the action says no.
    int frame = 0;
    for (int i = 0; i < 10; ++i) frame = frameAfter(*r, 0.0625);
    EXPECT_EQ(frame, 5);
    // Far faster than the reference 75 pt/s: capped at 3 × 20 fps once the average has caught up.
    for (int i = 0; i < 10; ++i) {
        pet_.x += 18.75;  // 300 pt/s
        frame = frameAfter(*r, 0.0625);
    }
    int total = 0;
    for (int i = 0; i < 16; ++i) {
        pet_.x += 18.75;
        const int next = frameAfter(*r, 0.0625);
        total += (next - frame + 64) % 64;
        frame = next;
    }
    EXPECT_EQ(total, 60);  // 1 s at 60 fps
    // Running continues the walking phase; idling restarts it.
    pet_.state = PetState::running;
    pet_.x += 0;
    const int running = frameAfter(*r, 0);
    EXPECT_EQ(r->lastDrawn()->folder, "running");
    EXPECT_EQ(running, frame);
    pet_.state = PetState::idle(IdleAction::sit);
    EXPECT_EQ(frameAfter(*r, 0), 0);
}

TEST_F(SpriteSkinRendererTest, JumpFrames) {
    skins_.frames("s", "idle", 1);
    skins_.frames("s", "jump", 9);
    skins_.image("s", "actions/jump/_fly1.png", SkinFixture::frameImage(201));
    auto withManifest = [&](const char* manifest) {
        skins_.manifest("s", manifest);
        auto r = renderer();
        pet_.state = PetState::jump;
        pet_.stateTimer = 1.0;
        return r;
    };
    auto frameAtVy = [&](SpriteSkinRenderer& r, double vy) {
        pet_.vy = vy;
        return frameAfter(r, 0.01);
    };
    // Take-off at 400 pt/s: flight progress (400 − vy) / 800.
    auto plain = withManifest(R"({"actions": {"jump": {"flightFrame": 4}}})");
    EXPECT_EQ(frameAtVy(*plain, 400), 0);
    EXPECT_EQ(frameAtVy(*plain, 300), 0);   // t 0.125
    EXPECT_EQ(frameAtVy(*plain, 200), 4);   // t 0.25
    EXPECT_EQ(frameAtVy(*plain, -250), 4);  // t 0.8125
    EXPECT_EQ(frameAtVy(*plain, -300), 8);  // t 0.875

    auto even = withManifest("{}");
    EXPECT_EQ(frameAtVy(*even, 400), 0);
    EXPECT_EQ(frameAtVy(*even, 0), 4);  // ⌊0.5 × 9⌋
    EXPECT_EQ(frameAtVy(*even, -500), 8);

    auto flying = withManifest(R"({"actions": {"jump": {"flightFrames": ["_fly1.png", "missing.png"]}}})");
    frameAtVy(*flying, 400);
    pet_.vy = 0;
    clock_.advance(3.0 - std::fmod(clock_.now(), 1.0));  // ⌊now × 6⌋ even: the first image
    const QImage img = drawAfter(*flying, 0.01);
    EXPECT_TRUE(flying->lastDrawn()->flightImage);
    EXPECT_EQ(qRed(img.pixel(100, skinRendererSide - 1 - 70)), 201);
    clock_.advance(1.0 / 6);  // the missing image falls back to frame 0
    drawAfter(*flying, 0);
    EXPECT_FALSE(flying->lastDrawn()->flightImage);
    EXPECT_EQ(flying->lastDrawn()->index, 0);

    // A charge jump winds up on frames 0–2 for 0.14 s, then flies from frame 3.
    auto charge = withManifest(R"({"jumpStyle": "Charge"})");
    for (auto [timer, expected] : {std::pair{0.0, 0}, {0.05, 1}, {0.1, 2}}) {
        pet_.stateTimer = timer;
        pet_.vy = 400;
        EXPECT_EQ(frameAfter(*charge, 0.01), expected) << timer;
    }
    pet_.stateTimer = 0.2;
    EXPECT_EQ(frameAtVy(*charge, 400), 3);
    EXPECT_EQ(frameAtVy(*charge, 0), 6);
    EXPECT_EQ(frameAtVy(*charge, -400), 8);
}

TEST_F(SpriteSkinRendererTest, ClimbFollowsHeightOrTime) {
    skins_.frames("s", "climb_up", 5);
    auto r = renderer();
    pet_.state = PetState::climb(true);
    pet_.wall = Wall{0, 0, 100, WallSide::left};
    for (auto [y, expected] : {std::pair{50.0, 2}, {100.0, 4}, {0.0, 0}, {-20.0, 0}, {130.0, 4}}) {
        pet_.y = y;
        EXPECT_EQ(frameAfter(*r, 0.1), expected) << y;
    }
    pet_.wall.reset();
    EXPECT_EQ(frameAfter(*r, 0.1), 0);

    skins_.manifest("s", R"({"locomotionStyle": "spider", "actions": {"climb_up": {"fps": 10}}})");
    auto timed = renderer();
    pet_.y = 100;
    QList<int> seen;
    for (int i = 0; i < 7; ++i) seen << frameAfter(*timed, 0.1);
    EXPECT_EQ(seen, (QList<int>{0, 1, 2, 3, 4, 0, 1}));
}

TEST_F(SpriteSkinRendererTest, FolderChoiceAndFallbacks) {
    skins_.frames("s", "idle", 2);
    skins_.frames("s", "kick", 4);
    skins_.frames("s", "run", 3);
    skins_.frames("s", "chase", 2);
    skins_.frames("s", "landing", 2);
    skins_.manifest("s", R"({"landingStyle": "HERO", "actions": {"walk": {"frames_from": "run"}}})");
    auto r = renderer();

    // A signature move plays only while idling, over its duration.
    pet_.signatureMove = "kick";
    pet_.signatureMoveStart = clock_.now();
    pet_.signatureMoveDuration = 1.0;
    EXPECT_EQ(folderAfter(*r, 0.5), "kick");
    EXPECT_TRUE(r->lastDrawn()->signature);
    EXPECT_EQ(r->lastDrawn()->index, 2);
    pet_.signatureMoveHoldLast = true;
    EXPECT_EQ(frameAfter(*r, 0), 3);
    pet_.state = PetState::walk;
    EXPECT_EQ(folderAfter(*r), "run");  // frames_from, the walk folder has no frames
    pet_.signatureMove = "nothing";
    pet_.state = PetState::idle(IdleAction::yawn);
    EXPECT_EQ(folderAfter(*r), "idle");
    pet_.signatureMove.reset();

    pet_.state = PetState::walk;
    pet_.crawlingLow = true;
    pet_.chaseFolder = "chase";
    EXPECT_EQ(folderAfter(*r), "chase");
    pet_.chaseFolder = "absent";
    EXPECT_EQ(folderAfter(*r), "run");

    pet_.state = PetState::fall;
    EXPECT_EQ(folderAfter(*r), "idle");  // no fall frames
    pet_.heroLandingPreplayStart = clock_.now();
    EXPECT_EQ(folderAfter(*r, 0.2), "landing");
    EXPECT_EQ(r->lastDrawn()->index, 1);  // 2 frames at 6 fps: a third of a second

    // A ducking pet without duck frames keeps its frame, squashed.
    pet_.state = PetState::sleep;
    pet_.ducking = true;
    EXPECT_EQ(folderAfter(*r), "idle");
    skins_.frames("s", "duck", 1);
    auto ducker = renderer();
    EXPECT_EQ(folderAfter(*ducker), "duck");

    // With neither walk nor idle frames, the first frame of any action stands in.
    QDir(skins_.package("s") + "/actions/idle").removeRecursively();
    skins_.manifest("s", "{}");
    auto bare = renderer();
    pet_.ducking = false;
    pet_.state = PetState::walk;
    EXPECT_EQ(folderAfter(*bare), "");
    EXPECT_EQ(bare->lastDrawn()->index, 0);
}

TEST_F(SpriteSkinRendererTest, SkinsWithoutFramesGiveNoRenderer) {
    skins_.actionsFolder("s");
    EXPECT_FALSE(SpriteSkinRenderer::create("s", clock_));
    EXPECT_FALSE(SpriteSkinRenderer::create("absent", clock_));
}

TEST_F(SpriteSkinRendererTest, SwingFrames) {
    skins_.frames("s", "swinging", 6);
    skins_.manifest("s", R"({"actions": {"swinging": {"fps": 16, "loop": false, "holdFrame": 2}}})");
    auto r = renderer();
    pet_.state = PetState::swinging;
    QList<int> seen;
    for (int i = 0; i < 8; ++i) seen << frameAfter(*r, 0.0625);
    EXPECT_EQ(seen, (QList<int>{0, 1, 2, 3, 4, 2, 2, 2}));  // plays up to the last but one, then holds holdFrame

    // A spider throws its line on the throw frames, then swings on the loop frames.
    skins_.manifest("s", R"({"locomotionStyle": "spider", "actions": {"swinging": {"fps": 16,
        "swingThrowFrames": [5, 4], "swingLoopFrames": [1, 9]}}})");
    auto spider = renderer();
    pet_.swingArcTimer = 0.0;
    EXPECT_EQ(frameAfter(*spider, 0), 5);
    pet_.swingArcTimer = 0.07;
    EXPECT_EQ(frameAfter(*spider, 0), 4);
    pet_.swingArcTimer = 0.2;
    EXPECT_EQ(frameAfter(*spider, 0.0625), 5);  // loop entry 1 (9), kept within the frames
    pet_.swingClimbing = true;
    EXPECT_EQ(frameAfter(*spider, 0.0625), 0);
}

// The rope holds the character at its centre of mass, once that has been computed in the
// background; climbing the rope eases the drawing towards the pet's x.
TEST_F(SpriteSkinRendererTest, SwingSwayFollowsTheCentreOfMass) {
    QImage leftEdge(100, 40, QImage::Format_ARGB32);
    leftEdge.fill(Qt::transparent);
    for (int y = 0; y < 40; ++y) leftEdge.setPixel(0, y, qRgba(255, 0, 0, 255));
    skins_.image("s", "actions/swinging/0.png", leftEdge);
    skins_.manifest("s", R"({"canvas": {"w": 100, "h": 40}})");
    auto r = renderer();
    pet_.state = PetState::swinging;
    drawAfter(*r, 0.1);
    EXPECT_DOUBLE_EQ(r->gripPoint(pet_).x, 100);  // not computed yet: no sway

    const auto skin = SpriteSkin::cachedSkin("s");
    QElapsedTimer t;
    t.start();
    while (skin->horizontalCentroidOffsets("swinging").empty() && t.elapsed() < 5000)
        QCoreApplication::processEvents();
    const double scale = 52.8 / 40;
    drawAfter(*r, 0.1);
    EXPECT_NEAR(r->gripPoint(pet_).x, 100 - 50 * scale, 1e-9);
    pet_.swingClimbing = true;
    drawAfter(*r, 0.1);
    EXPECT_NEAR(r->gripPoint(pet_).x, 100 - 50 * scale * (1 - 0.6 * 0.85), 1e-9);
    pet_.state = PetState::idle(IdleAction::sit);
    EXPECT_DOUBLE_EQ(r->gripPoint(pet_).x, 100);
}

// A signature move with a fire frame throws one ball per move, flying away from the pet's facing at
// 620 pt/s and fading over 1.3 s; a skin whose ball image lies outside the first action's folder
// loses its balls at once.
TEST_F(SpriteSkinRendererTest, EnergyBallsLaunchOncePerMoveAndFlyAway) {
    skins_.frames("s", "idle", 1);
    skins_.frames("s", "kick", 8);
    skins_.frames("s", "punch", 8);
    QImage ball(10, 10, QImage::Format_ARGB32);
    ball.fill(QColor(255, 255, 255));
    skins_.image("s", "actions/kick/ball.png", ball);
    skins_.image("s", "actions/punch/ball.png", ball);
    skins_.manifest("s", R"({"signature": {"action": ["kick", "punch"], "label": "calcio", "ball": "ball.png",
                              "fireFrame": 5}})");
    auto r = renderer();
    // Far right, facing left: its ball flies across the drawn area.
    pet_.x = 250;
    pet_.facingRight = false;
    pet_.signatureMove = "kick";
    pet_.signatureMoveStart = clock_.now();
    pet_.signatureMoveDuration = 8.0 / 6;  // one frame a sixth of a second
    // Sampled a little after each frame starts, away from the boundaries.
    drawAfter(*r, 0.05);
    ASSERT_EQ(r->lastDrawn()->index, 0);
    EXPECT_TRUE(r->energyBalls().empty());
    // Frames 1 to 4: nothing; frame 5: one ball.
    for (int i = 0; i < 4; ++i) drawAfter(*r, 1.0 / 6);
    EXPECT_LT(r->lastDrawn()->index, 5);
    EXPECT_TRUE(r->energyBalls().empty());
    drawAfter(*r, 1.0 / 6);
    ASSERT_EQ(r->lastDrawn()->index, 5);
    ASSERT_EQ(r->energyBalls().size(), 1u);
    const auto launched = r->energyBalls().front();
    EXPECT_EQ(launched.vx, -620);
    EXPECT_FALSE(launched.dirRight);
    // The rest of the move launches nothing more; the ball moves left and fades linearly.
    drawAfter(*r, 0.1);
    ASSERT_EQ(r->energyBalls().size(), 1u);
    EXPECT_NEAR(r->energyBalls().front().x, launched.x - 62, 1e-6);
    // The ball already aged by its launch pass's step.
    EXPECT_LT(launched.life, 1);
    EXPECT_NEAR(r->energyBalls().front().life, launched.life - 0.1 / 1.3, 1e-9);
    // Drawn additively where it flies: a lit pixel on the ball's centre.
    const auto& b = r->energyBalls().front();
    pet_.signatureMoveHoldLast = true;
    const QImage img = drawAfter(*r, 0);
    ASSERT_TRUE(b.x >= 0 && b.x < skinRendererSide && b.y >= 60 && b.y < skinRendererSide - 60) << b.x << ", " << b.y;
    EXPECT_GT(qAlpha(at(img, int(b.x), int(b.y))), 0);
    // Around the white ball, its cyan glow, gone 60 points off.
    int glowing = 0, maxBlueOverRed = 0;
    for (int dy = -60; dy <= 60; ++dy) {
        const QRgb c = at(img, int(b.x), int(b.y) + dy);
        if (qAlpha(c) > 0 && qBlue(c) > qRed(c) + 20) ++glowing;
        maxBlueOverRed = std::max(maxBlueOverRed, qBlue(c) - qRed(c));
    }
    EXPECT_GT(glowing, 6);
    EXPECT_GT(maxBlueOverRed, 25);
    EXPECT_EQ(qAlpha(at(img, int(b.x), int(b.y) + 60)), 0);
    EXPECT_EQ(qAlpha(at(img, int(b.x), int(b.y) - 60)), 0);

    // Gone after 1.3 s; the next move, after a plain frame, launches again.
    for (int i = 0; i < 14; ++i) drawAfter(*r, 0.1);
    EXPECT_TRUE(r->energyBalls().empty());
    pet_.signatureMove.reset();
    pet_.signatureMoveHoldLast = false;
    drawAfter(*r, 0.1);
    pet_.signatureMove = "kick";
    pet_.signatureMoveHoldLast = true;
    drawAfter(*r, 0.1);
    EXPECT_EQ(r->energyBalls().size(), 1u);

    // Without a fire frame no ball is ever thrown.
    skins_.manifest("s", R"({"signature": {"action": ["kick"], "label": "calcio", "ball": "ball.png"}})");
    auto plain = renderer();
    drawAfter(*plain, 0.1);
    EXPECT_TRUE(plain->energyBalls().empty());

    // The ball image only in the second action's folder: launched and dropped in the same pass.
    QFile::remove(skins_.package("s") + "/actions/kick/ball.png");
    skins_.manifest("s", R"({"signature": {"action": ["kick", "punch"], "label": "calcio", "ball": "ball.png",
                              "fireFrame": 5}})");
    auto second = renderer();
    pet_.signatureMove = "punch";
    drawAfter(*second, 0.1);
    EXPECT_TRUE(second->energyBalls().empty());
}

TEST_F(SpriteSkinRendererTest, ATravellingMoveDrawsTheFramesItsPlanGivesEachPhase) {
    skins_.frames("s", "idle", 2);
    skins_.frames("s", "kick", 8);
    auto r = renderer();
    pet_.signatureMove = "kick";
    pet_.signatureMoveStart = clock_.now();
    pet_.signatureMoveDuration = 8.0;  // by the move's own clock frame 0 for a whole second
    auto plan = std::make_shared<SignatureMotionPlan>();
    SignatureMotionPhase ground, flight;
    ground.frameTo = 1;
    ground.duration = 0.2;
    flight.kind = SignatureMotionPhase::Kind::arc;
    flight.frameFrom = 2;
    flight.frameTo = 6;
    flight.duration = 1.0;
    flight.apexFrame = 4;
    flight.arc = SignatureMotionMath::ArcProfile{};
    plan->phases = {ground, flight};
    plan->frameCount = 8;
    plan->phaseStart = plan->cycleStart = clock_.now();
    pet_.signatureMotion = plan;
    EXPECT_EQ(frameAfter(*r, 0.15), 1);
    plan->advancePhase(pet_.x, pet_.y, clock_.now());
    // The flight: take-off, apex and landing frames by its progress.
    EXPECT_EQ(frameAfter(*r, 0.1), 2);
    EXPECT_EQ(frameAfter(*r, 0.4), 4);
    EXPECT_EQ(frameAfter(*r, 0.4), 6);
    // Past the plan's phases: the last frame, clamped to what the skin holds.
    plan->frameCount = 12;
    plan->phaseIndex = 2;
    EXPECT_EQ(frameAfter(*r, 0.1), 7);
    pet_.signatureMotion.reset();
}
