#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "Core/Pet/Pet.h"
#include "UI/Skins/SpriteSkin.h"
#include "UI/Skins/SpriteSkinRenderer.h"
#include "support/FakeClock.h"
#include "support/SkinFixture.h"
#include "support/TempHome.h"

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
