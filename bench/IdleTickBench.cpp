#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "Core/Space/PetSpaceStore.h"
#include "UI/PetView/PetView.h"
#include "support/WorldFakes.h"

// The pet as bench/desktop-cpu.sh runs it: pinned on the screen's bottom edge, its reactions to the
// machine's load off, standing calm (argument 0) or asleep with its Zs drifting (argument 1).
namespace {

struct IdleTickBenchPet {
    WorldHarness h{Rect(0, 0, 1920, 1080)};
    PetView view{h.world(), h.clock};

    explicit IdleTickBenchPet(bool asleep) {
        h.recordStages = false;
        Defaults& d = h.home.defaults();
        d.setBool(QString::fromLatin1(PetSpaceStore::pinnedKey), true);
        d.setDouble(QStringLiteral("space.pinX"), 600);
        d.setDouble(QStringLiteral("space.pinY"), 0);
        d.setBool(QStringLiteral("HardwareReactions.enabled"), false);
        World& w = h.world();
        w.geometry.screenFrame = Rect(0, 0, 1920, 1080);
        w.pet.x = 600;
        w.pet.y = 0;
        w.pet.orientation = Orientation::floor;
        w.pet.bubble.reset();
        w.pet.bubbleQueue.clear();
        w.pet.setState(asleep ? PetState::sleep : PetState::idle(IdleAction::lookAround), 1e9);
        if (asleep) w.pet.zParticles = {{610, 70, 0, 22, 1, 1}, {600, 95, 0, 22, 0.6, 1.2}, {615, 120, 0, 22, 0.3, 0.8}};
        view.resize(1920, 1080);
        view.setCalmPaced(true);
        view.setTickInterval(0.1);
    }
    // Keeps the pet in the state the benchmark is about, whatever the world decided meanwhile.
    void hold(bool asleep) {
        Pet& pet = h.world().pet;
        if (asleep ? !pet.state.is(PetState::Kind::sleep) : !PetView::petIsCalm(h.world()) || pet.state.is(PetState::Kind::sleep))
            pet.setState(asleep ? PetState::sleep : PetState::idle(IdleAction::lookAround), 1e9);
        pet.bubble.reset();
        pet.bubbleQueue.clear();
    }
};

}  // namespace

// One tick of the frame timer at the calm pace (a tenth of a second): the pointer, the world
// stepped through the interval, the decision whether the drawing changed. Nothing is drawn (the view
// is not shown): this is what every wake-up of a resting pet costs before any painting.
static void BM_CalmTickWithoutDrawing(benchmark::State& state) {
    const bool asleep = state.range(0) != 0;
    IdleTickBenchPet b(asleep);
    for (auto _ : state) {
        b.h.clock.advance(0.1);
        b.view.tick();
        b.hold(asleep);
        benchmark::DoNotOptimize(b.view.redrawRequests());
    }
}
BENCHMARK(BM_CalmTickWithoutDrawing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One redraw of the pinned pet's area as the overlay sends it to the display, once a tenth of a
// second of the pet's life has passed: its layers drawn into a cleared image, including the
// measurement that keeps its feet above the screen's bottom edge whenever that is due.
static void BM_CalmRedrawOnTheBottomEdge(benchmark::State& state) {
    const bool asleep = state.range(0) != 0;
    IdleTickBenchPet b(asleep);
    const QRect area(440, 780, 320, 300);
    QImage img(area.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        b.h.clock.advance(0.1);
        b.h.world().step(0.05);
        b.h.world().step(0.05);
        b.hold(asleep);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.translate(-area.x(), -area.y());
        p.translate(0, 1080);
        p.scale(1, -1);
        b.view.drawPetLayers(p);
    }
}
BENCHMARK(BM_CalmRedrawOnTheBottomEdge)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
