#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QThread>

#include "Core/Pet/Pet.h"
#include "Core/Skins/RenderDefaults.h"
#include "UI/PetView/PetView.h"
#include "UI/Skins/SpriteSkin.h"
#include "UI/Skins/SpriteSkinRenderer.h"
#include "support/FakeClock.h"
#include "support/SkinFixture.h"
#include "support/TempHome.h"
#include "support/WorldFakes.h"

// One drawing pass of the pet from a warm renderer: frame chosen, taken from the skin's frame cache
// and the renderer's scaled-frame cache, placed and drawn (a 256-pixel canvas on a 2× screen).
static void BM_DrawCachedSpriteFrame(benchmark::State& state) {
    TempHome home;
    SkinFixture skins;
    skins.frames("bench", "idle", 8, {256, 256});
    home.defaults().setString("skin.active", "bench");
    FakeClock clock;
    SkinPackage::invalidateCache("bench");  // an earlier run's skin lay in another home
    auto renderer = SpriteSkinRenderer::create("bench", clock);
    Pet pet(clock);
    pet.x = 100;
    pet.y = 20;
    pet.state = PetState::idle(IdleAction::sit);
    QImage target(200, 200, QImage::Format_ARGB32_Premultiplied);
    // Warm every frame's scaled copy.
    for (int i = 0; i < 16; ++i) {
        clock.advance(1.0 / 12);
        QPainter p(&target);
        renderer->draw(p, pet, 2.0);
    }
    QPainter p(&target);
    p.translate(0, 200);
    p.scale(1, -1);
    for (auto _ : state) {
        clock.advance(1.0 / 60);
        renderer->draw(p, pet, 2.0);
    }
}
BENCHMARK(BM_DrawCachedSpriteFrame)->Unit(benchmark::kMicrosecond);

// The first decode of a 64-frame action (256 × 256 PNG frames) by a fresh skin instance.
static void BM_FirstDecodeOf64FrameAction(benchmark::State& state) {
    TempHome home;
    SkinFixture skins;
    skins.frames("bench", "walk", 64, {256, 256});
    for (auto _ : state) {
        state.PauseTiming();
        auto skin = SpriteSkin::load("bench");
        state.ResumeTiming();
        benchmark::DoNotOptimize(skin->frames("walk").size());
    }
}
BENCHMARK(BM_FirstDecodeOf64FrameAction)->Unit(benchmark::kMillisecond);

namespace {

QByteArray benchChunk(const char* type, const QByteArray& data) {
    const QByteArray body = QByteArray(type) + data;
    quint32 c = 0xffffffffu;
    for (char ch : body) {
        c ^= uchar(ch);
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    c ^= 0xffffffffu;
    const auto be32 = [](quint32 v) {
        const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    return be32(quint32(data.size())) + body + be32(c);
}

}  // namespace

// A 16-bit frame with a colour key behind a million empty chunks: the decode looks for the key among
// the first chunks only, and leaves the frame out.
static void BM_DecodeKeyedFrameBehindAMillionChunks(benchmark::State& state) {
    TempHome home;
    SkinFixture skins;
    const QByteArray ihdr("\0\0\0\x02\0\0\0\x02\x10\x02\0\0\0", 13);
    const QByteArray pixels = qCompress(QByteArray(2 * (1 + 2 * 6), '\0')).mid(4);
    skins.file("bench", "actions/idle/1.png",
               QByteArray("\x89PNG\r\n\x1a\n", 8) + benchChunk("IHDR", ihdr) + benchChunk("prVt", {}).repeated(1'000'000) +
                   benchChunk("tRNS", QByteArray(6, '\0')) + benchChunk("IDAT", pixels) + benchChunk("IEND", {}));
    const QString path = skins.package("bench") + "/actions/idle/1.png";
    for (auto _ : state) benchmark::DoNotOptimize(SpriteSkin::decodeFrameFile(path).isNull());
}
BENCHMARK(BM_DecodeKeyedFrameBehindAMillionChunks)->Unit(benchmark::kMicrosecond);

// The check made when a skin is worn: the headers of a skin of 3,000 frames of 256 × 256, far past
// the budget.
static void BM_PixelBudgetOfA3000FrameSkin(benchmark::State& state) {
    TempHome home;
    SkinFixture skins;
    QImage frame(256, 256, QImage::Format_Mono);
    frame.fill(0);
    for (int i = 0; i < 3000; ++i) skins.image("bench", QStringLiteral("actions/walk/%1.png").arg(i), frame);
    SkinPackage::invalidateCache("bench");
    for (auto _ : state) benchmark::DoNotOptimize(SpriteSkin::fitsPixelBudget("bench"));
}
BENCHMARK(BM_PixelBudgetOfA3000FrameSkin)->Unit(benchmark::kMillisecond);

// The pet view's start with a skin whose frames are slow to decode. The first argument picks the
// skin: 0, four frames of 4000 × 4000 (the whole pixel budget) in idle and walk; 1, four small
// 8-bit frames behind a million empty chunks each. Each iteration wears a fresh instance of the skin
// and asks the view for its renderer once a frame (1/60 s) until it has one; the time is the whole
// wait, the counter `longest_call_ms` the longest the main thread was held by one of those calls
// (the decode itself runs elsewhere).
static void BM_ViewStartsWithASlowSkin(benchmark::State& state) {
    WorldHarness h;
    SkinFixture skins;
    if (state.range(0) == 0) {
        QImage frame(4000, 4000, QImage::Format_ARGB32);
        frame.fill(QColor(0, 200, 0, 128));
        for (const char* action : {"idle", "walk"})
            for (int i = 0; i < 2; ++i) skins.image("bench", QStringLiteral("actions/%1/%2.png").arg(action).arg(i), frame);
    } else {
        QImage frame(64, 64, QImage::Format_ARGB32);
        frame.fill(QColor(0, 200, 0, 128));
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        frame.save(&buf, "PNG");
        const qsizetype afterHeader = 8 + 25;  // the signature and the IHDR chunk
        const QByteArray stuffed = png.left(afterHeader) + benchChunk("prVt", {}).repeated(1'000'000) + png.mid(afterHeader);
        for (const char* action : {"idle", "walk"})
            for (int i = 0; i < 2; ++i) skins.file("bench", QStringLiteral("actions/%1/%2.png").arg(action).arg(i), stuffed);
    }
    h.home.defaults().setString("skin.active", "bench");
    RenderDefaults::invalidate();
    PetView view(h.world(), h.clock);
    double longest = 0;
    for (auto _ : state) {
        SkinPackage::invalidateCache("bench");
        for (;;) {
            QElapsedTimer call;
            call.start();
            const bool ready = view.activeSpriteRenderer() != nullptr;
            longest = std::max(longest, call.nsecsElapsed() / 1e6);
            if (ready || !view.spriteSkinWarming()) break;
            QThread::msleep(16);
        }
    }
    state.counters["longest_call_ms"] = longest;
}
BENCHMARK(BM_ViewStartsWithASlowSkin)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
