#include <benchmark/benchmark.h>

#include <QImage>

#include "UI/Windows/BubbleWindow.h"

// One repaint of the speech bubble's text, as when a line appears or the balloon is uncovered: the
// first argument 0 draws a plain line, 1 the same line with colour emoji (scaled from the colour
// font's large bitmaps, then cached by the text engine). Nothing of the bubble is drawn per frame.
static void BM_PaintBubbleText(benchmark::State& state) {
    const QString line = state.range(0) ? QStringLiteral("gnam! che buono 🍽️😋🥕 ancora, ancora 🍎")
                                        : QStringLiteral("gnam! che buono ... ancora, ancora ...");
    BubbleTextView view;
    view.resize(300, 60);
    view.setPlainText(line);
    QImage target(600, 120, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(2);
    view.render(&target);  // the first paint fills the glyph caches
    for (auto _ : state) {
        target.fill(Qt::transparent);
        view.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PaintBubbleText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
