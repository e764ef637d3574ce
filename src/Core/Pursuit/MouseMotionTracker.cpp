#include "Core/Pursuit/MouseMotionTracker.h"

namespace {
constexpr double jumpLength = 4000;
constexpr int compactAfter = 256;
}  // namespace

void MouseMotionTracker::sample(Point p, double dt, double window, double deadZone) {
    clock += dt;
    if (last) {
        const double l = last->distance(p);
        if (l >= deadZone && l < jumpLength) {
            samples.push_back({clock, l});
            travel += l;
        }
    }
    last = p;
    while (head < int(samples.size()) && samples[size_t(head)].t < clock - window) {
        travel -= samples[size_t(head)].d;
        ++head;
    }
    if (head > compactAfter) {
        samples.erase(samples.begin(), samples.begin() + head);
        head = 0;
    }
    if (travel < 0) travel = 0;
}

void MouseMotionTracker::clear() {
    samples.clear();
    head = 0;
    last.reset();
    travel = 0;
}
