#include <benchmark/benchmark.h>

#include "support/WorldFakes.h"

// One frame of the world on a busy desktop: twenty windows, the pet walking, the window list
// re-read every tenth frame as the shell does.
static void BM_WorldStepTypicalDesktop(benchmark::State& state) {
    WorldHarness h(Rect(0, 0, 2560, 1440));
    h.recordStages = false;
    World& w = h.world();
    std::vector<Rect> windows;
    for (int i = 0; i < 20; ++i) windows.emplace_back(60 + 110 * i, 120 + 45 * (i % 7), 640, 420);
    w.geometry.windowRects = windows;
    w.pet.setState(PetState::walk, 0);
    w.pet.showBubble("ciao", 1e9, false);
    const Rect screen(0, 0, 2560, 1440);
    int frame = 0;
    for (auto _ : state) {
        h.clock.advance(1.0 / 60);
        w.step(1.0 / 60);
        if (++frame % 10 == 0) w.refreshWindows(screen);
        benchmark::DoNotOptimize(w.pet.x);
    }
}
BENCHMARK(BM_WorldStepTypicalDesktop);
