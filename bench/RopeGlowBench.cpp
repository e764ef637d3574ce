#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include <QImage>
#include <QPainter>

#include "UI/PetView/PetView.h"
#include "UI/PetView/RealmRopes.h"

// One frame of a swinging pet's glowing rope on a 2× screen: a 200 pt rope hanging from (150, 260)
// that swings ±40° about once a second, so the line's angle changes every frame while its length
// stays; the argument is the realm (1 cyber, 4 stellar and 15 astro glow along a straight cable,
// 8 shadow along a wavy tendril, 13 brace along a chain of links).
namespace {

struct SwingCanvas {
    QImage target{600, 600, QImage::Format_ARGB32_Premultiplied};
    QPainter p;
    double t = 0;
    SwingCanvas() {
        target.fill(Qt::transparent);
        p.begin(&target);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(2, 2);
        p.translate(0, 300);
        p.scale(1, -1);
    }
    Point grip() {
        t += 1.0 / 60;
        const double angle = 0.7 * std::sin(2 * std::numbers::pi * t);
        return {150 + 200 * std::sin(angle), 260 - 200 * std::cos(angle)};
    }
    double phase() const { return t - std::trunc(t); }
};

}  // namespace

static void BM_SwingingRealmRope(benchmark::State& state) {
    SwingCanvas c;
    const int realm = int(state.range(0));
    for (auto _ : state) {
        const Point g = c.grip();
        RealmRopes::draw(c.p, realm, Point(150, 260), g, c.phase(), 33, c.t);
    }
}
BENCHMARK(BM_SwingingRealmRope)->Arg(1)->Arg(4)->Arg(8)->Arg(13)->Arg(15)->Unit(benchmark::kMicrosecond);

// The same swing on a skin's themed rope: 0 the spider's silk thread, 1 the electric bolt.
static void BM_SwingingThemedRope(benchmark::State& state) {
    SwingCanvas c;
    const QString theme = state.range(0) == 0 ? QStringLiteral("web") : QStringLiteral("electric");
    for (auto _ : state) {
        const Point g = c.grip();
        PetView::drawThemedSpriteRope(c.p, theme, Point(150, 260), g, c.phase());
    }
}
BENCHMARK(BM_SwingingThemedRope)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
