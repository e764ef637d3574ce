#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "UI/PetView/PetView.h"
#include "support/WorldFakes.h"

// The pet hiding behind its door as bench/desktop-cpu.sh runs it: a young pet (the wooden door of
// the first realm) on the bottom edge of a full HD screen, its reactions to the machine's load off,
// the pointer far from the door so that it is never found.
namespace {

struct QuietHarness : WorldHarness {
    QuietHarness() : WorldHarness(Rect(0, 0, 1920, 1080)) { recordStages = false; }
};

struct HidingBenchPet {
    QuietHarness h;
    PetView view{h.world(), h.clock};

    HidingBenchPet() {
        h.home.defaults().setBool(QStringLiteral("HardwareReactions.enabled"), false);
        World& w = h.world();
        w.geometry.screenFrame = Rect(0, 0, 1920, 1080);
        h.placeOnGround();
        w.pet.x = 600;
        w.geometry.mouseLocation = {1500, 800};
        hide();
        view.resize(1920, 1080);
    }
    // Behind the door again once it gave up waiting (after five minutes of the benchmark's clock).
    void hide() {
        World& w = h.world();
        if (w.pet.state.is(PetState::Kind::hiding)) return;
        w.pet.x = 600;
        w.pet.y = w.geometry.gameBounds.minY();
        w.pet.setState(PetState::walk, 0);
        w.triggerHide(true);
        w.pet.stateTimer = 5;  // its opening line is over
        w.pet.bubble.reset();
        w.pet.bubbleQueue.clear();
    }
};

}  // namespace

// One tick of the frame timer at the hiding pace: the world stepped through the interval (the
// argument: ticks a second), the decision whether the scene's drawing changed and the area to
// redraw. Nothing is drawn (the view is not shown).
static void BM_HidingTickWithoutDrawing(benchmark::State& state) {
    HidingBenchPet b;
    const double interval = 1.0 / double(state.range(0));
    b.view.setTickInterval(interval);
    for (auto _ : state) {
        b.h.clock.advance(interval);
        b.view.tick();
        b.hide();
        benchmark::DoNotOptimize(b.view.redrawRequests());
    }
}
BENCHMARK(BM_HidingTickWithoutDrawing)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

// The world alone, one sixtieth of a second of a hiding pet (argument 1), or of the same pet
// walking along the bottom edge instead (argument 0), for comparison.
static void BM_WorldStepHiding(benchmark::State& state) {
    HidingBenchPet b;
    World& w = b.h.world();
    const bool hiding = state.range(0) != 0;
    for (auto _ : state) {
        b.h.clock.advance(1.0 / 60);
        w.step(1.0 / 60);
        if (hiding) {
            b.hide();
        } else if (!w.pet.state.is(PetState::Kind::walk)) {
            w.pet.setState(PetState::walk, 0);
            w.pet.bubble.reset();
        }
        if (!hiding && (w.pet.x < 100 || w.pet.x > 1800)) w.pet.x = 600;
        benchmark::DoNotOptimize(w.pet.x);
    }
}
BENCHMARK(BM_WorldStepHiding)->Arg(0)->Arg(1);

// One redraw of the door's area as the overlay sends it to the display, a thirtieth of a second of
// the hide later each time, through whole six-second cycles: the layers drawn into a cleared image.
static void BM_HidingSceneRedraw(benchmark::State& state) {
    HidingBenchPet b;
    World& w = b.h.world();
    const auto global = PetView::currentRenderRect(w);
    if (!global) {
        state.SkipWithError("no area for the hiding scene");
        return;
    }
    const QRect area(int(std::floor(global->minX())), int(std::floor(1080 - global->maxY())),
                     int(std::ceil(global->width())) + 1, int(std::ceil(global->height())) + 1);
    QImage img(area.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        b.h.clock.advance(1.0 / 30);
        w.pet.stateTimer += 1.0 / 30;
        if (w.pet.stateTimer >= 65) w.pet.stateTimer -= 60;
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.translate(-area.x(), -area.y());
        p.translate(0, 1080);
        p.scale(1, -1);
        b.view.drawPetLayers(p);
    }
}
BENCHMARK(BM_HidingSceneRedraw)->Unit(benchmark::kMicrosecond);
