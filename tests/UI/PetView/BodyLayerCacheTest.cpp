#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "UI/PetView/PetView.h"
#include "support/WorldFakes.h"

namespace {

// The pet's area of a 1080-pixel-high overlay as the overlay draws it: `direct` clips the painter to
// the whole image, which no kept layer stands in for, so the body is drawn as it always was.
QImage bodyLayerRender(PetView& view, const QRect& area, bool direct) {
    QImage img(area.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    if (direct) p.setClipRect(img.rect());
    p.translate(-area.x(), -area.y());
    p.translate(0, 1080);
    p.scale(1, -1);
    view.drawPetLayers(p);
    return img;
}

struct BodyLayerFixture : ::testing::Test {
    WorldHarness h;
    World& w = h.world();
    PetView view{w, h.clock};
    const QRect area{440, 760, 320, 320};
    BodyLayerFixture() {
        w.geometry.screenFrame = Rect(0, 0, 1920, 1080);
        w.pet.bubble.reset();
        w.pet.bubbleQueue.clear();
        w.pet.x = 600;
        w.pet.y = 0;
        w.pet.orientation = Orientation::floor;
        w.pet.setState(PetState::sleep, 1e9);
        view.resize(1920, 1080);
    }
    // Frames of the sleeping pet a tenth of a second apart, each compared with drawing it whole.
    void expectSameFramesAsDrawingTheBody(const char* what) {
        for (int frame = 0; frame < 12; ++frame) {
            h.clock.advance(0.1);
            for (ZParticle& z : w.pet.zParticles) {
                z.x += z.vx * 0.1;
                z.y += z.vy * 0.1;
                z.life -= 0.03;
            }
            w.pet.idleBlink += 0.1;
            const QImage kept = bodyLayerRender(view, area, false);
            const QImage drawn = bodyLayerRender(view, area, true);
            ASSERT_EQ(kept, drawn) << what << ", frame " << frame;
        }
    }
};

}  // namespace

// While only the Zs drift over a sleeping body, the body is not drawn again, and every frame is,
// pixel for pixel, the one drawing it again would give.
TEST_F(BodyLayerFixture, ASleepingBodyIsKeptWhileItsZsDriftAndLooksTheSame) {
    w.pet.zParticles = {{630, 150, 4, 22, 1, 1}, {600, 200, -3, 22, 0.7, 1.3}, {650, 240, 2, 22, 0.4, 0.8}};
    expectSameFramesAsDrawingTheBody("Zs above the head");
    EXPECT_GT(view.sleepingBody().reused(), 5);
    EXPECT_EQ(view.sleepingBody().blended(), 0);
}

// A Z drifting right over the body is blended with it: there the body is drawn as always.
TEST_F(BodyLayerFixture, AZOverTheBodyGetsTheBodyDrawnAnew) {
    w.pet.zParticles = {{600, 20, 2, 22, 1, 1.4}, {615, 40, -2, 22, 0.8, 1.0}};
    expectSameFramesAsDrawingTheBody("Zs over the body");
    EXPECT_GT(view.sleepingBody().blended(), 0);
}

// Whatever the body is drawn from changes it at once: a body seen from the other side, a pet that
// grew, a machine whose load shades it, a pinned pet raised above the edge.
TEST_F(BodyLayerFixture, ABodyThatChangesIsDrawnAgain) {
    w.pet.zParticles = {{630, 150, 4, 22, 1, 1}};
    expectSameFramesAsDrawingTheBody("before");
    w.pet.facingRight = !w.pet.facingRight;
    expectSameFramesAsDrawingTheBody("turned");
    w.pet.stats.xp += 500;
    expectSameFramesAsDrawingTheBody("grown");
    h.home.defaults().setBool(QStringLiteral("HardwareReactions.enabled"), true);
    w.services().sysMon->cpuPercent = 91;
    expectSameFramesAsDrawingTheBody("busy machine");
    w.pet.y = 0.4;
    expectSameFramesAsDrawingTheBody("raised");
}

// Awake, or with its Zs gone, the pet is drawn as always and nothing is kept.
TEST_F(BodyLayerFixture, NothingIsKeptForAnAwakePet) {
    w.pet.setState(PetState::idle(IdleAction::lookAround), 1e9);
    w.pet.zParticles = {{630, 150, 4, 22, 1, 1}};
    expectSameFramesAsDrawingTheBody("awake");
    EXPECT_EQ(view.sleepingBody().drawn(), 0);
    EXPECT_EQ(view.sleepingBody().reused(), 0);
}
