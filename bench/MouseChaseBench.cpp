#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include "Core/Pursuit/MouseChaseFSM.h"
#include "Core/Pursuit/MouseMotionTracker.h"
#include "Platform/Random.h"

// Every allocation of the process is counted, so a benchmark can report how many of its steps made.
namespace {
std::atomic<long long> allocations{0};
}

void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

// One frame of a running chase: the pointer circles ahead of the pet, so the machine runs, changes
// pose, catches, re-arms and runs again; with eight-direction art. Reports allocations per step.
static void BM_MouseChaseStep(benchmark::State& state) {
    SeededRandom rng(5);
    const QStringList folders = {"walk", "running", "climb_up", "climb_down", "chase_up", "chase_down",
                                 "chase_diag_up", "chase_diag_down"};
    MouseChaseFSM m(MouseChaseConfig::standard);
    m.start(1e9, ChasePoseSet::resolve([&](const QString& f) { return folders.contains(f); }), true);
    MouseMotionTracker tracker;
    const Rect zone(33, 33, 1374, 834);
    Point pet(700, 450);
    double t = 0;
    // Warm up: the tracker's list reaches its working size.
    for (int i = 0; i < 2000; ++i) tracker.sample({700 + 300 * std::cos(i / 60.0), 450}, 1.0 / 60, 2, 2);
    const long long before = allocations.load();
    long long steps = 0;
    for (auto _ : state) {
        t += 1.0 / 60;
        const Point mouse(720 + 500 * std::cos(t * 0.7), 450 + 300 * std::sin(t * 1.3));
        tracker.sample(mouse, 1.0 / 60, 2, 2);
        const MouseChaseStep s = m.step(1.0 / 60, pet, mouse, zone, 75, &rng);
        pet = s.position;
        if (s.finished) m.deadline += 60;
        benchmark::DoNotOptimize(pet.x);
        ++steps;
    }
    state.counters["allocs/step"] = steps ? double(allocations.load() - before) / double(steps) : 0;
}
BENCHMARK(BM_MouseChaseStep);
