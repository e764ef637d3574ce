#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "Core/World/Services/SystemMonitor.h"
#include "UI/PetView/PetView.h"
#include "UI/PetView/StampCache.h"
#include "UI/Regni/TarbikPro/Gadgets.h"
#include "support/FakeClock.h"
#include "support/WorldFakes.h"

// One frame of the pet's layers as the overlay draws it on a 2× screen: a realm body walking with
// every overlay and badge at once (sleep Zs, carrots, sweat, pin and battery badges, two dice, the
// coin, the thought cloud and the bubble), into a warm 400 × 400 pt area. The first argument is the
// realm (0 to 16); the second, when 1, dresses the pet in all six accessories; the third, when 1,
// has the pet hiding, its realm's hiding scene played through whole six-second cycles (the newer
// realms hide in their own pose). The CPU time counts every thread of the process: Qt hands large
// fills to its pooled threads.
static void BM_DrawBusiestPetFrame(benchmark::State& state) {
    // STAMP_BUDGET_KB: another budget for the cache of repeated drawings, to see what a smaller one costs.
    if (qEnvironmentVariableIsSet("STAMP_BUDGET_KB"))
        StampCache::setBudgetBytes(qEnvironmentVariableIntValue("STAMP_BUDGET_KB") * qint64(1024));
    WorldHarness h;
    World& w = h.world();
    h.home.defaults().setInt(QStringLiteral("pet.forcedRealm"), int(state.range(0)));
    h.home.defaults().setBool(QStringLiteral("space.pinned"), true);
    PetView view(w, h.clock);
    Pet& pet = w.pet;
    pet.x = 200;
    pet.y = 40;
    const bool hiding = state.range(2) != 0;
    pet.setState(hiding ? PetState::hiding : PetState::walk);
    pet.stats.currentEra = 3;
    if (state.range(1))
        pet.stats.equippedAccessories = {QStringLiteral("wings"), QStringLiteral("halo"), QStringLiteral("aura"),
                                         QStringLiteral("face_extra"), QStringLiteral("tail"), QStringLiteral("hat")};
    w.geometry.mouseLocation = {220, 60};
    pet.zParticles = {{210, 120, 0, 22, 1, 1}, {195, 150, 0, 22, 0.6, 1.2}, {205, 170, 0, 22, 0.3, 0.8}};
    pet.carrots = {{300, 40, 0, 0}, {120, 40, 1, 0}};
    pet.sweatDrops = {{185, 90, 10, 1}, {215, 85, 10, 0.5}};
    pet.diceThrows = {{250, 70, 0, 0, 0.4, 0, 0, 5, 0, 0, false, 0, 6, 5, 10},
                      {280, 80, 0, 0, 0.2, 0, 0, 17, 0, 0, false, 0, 20, 17, 12}};
    pet.coinThrow = CoinThrow{150, 90, 0, 0, 0.5, 0, 0, 0, false, 0, 10, true};
    pet.thoughtNumber = ThoughtNumber{0, 1, 100, 42};
    auto& mon = *w.services().sysMon;
    mon.batteryPercent = 15;
    QImage target(800, 800, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&target);
    p.scale(2, 2);
    p.translate(0, 400);
    p.scale(1, -1);
    for (int i = 0; i < 3; ++i) view.drawPetLayers(p);  // warm the glyph and shadow caches
    for (auto _ : state) {
        h.clock.advance(1.0 / 60);
        pet.stateTimer += 1.0 / 60;
        if (hiding && pet.stateTimer >= 60) pet.stateTimer -= 60;
        pet.walkPhase += 0.2;
        pet.bubble = SpeechBubble{QStringLiteral("che bella giornata!"), h.clock.now() - 1, 5, true};
        view.drawPetLayers(p);
    }
    state.counters["stampKB"] = double(StampCache::cacheBytes()) / 1024;
    state.counters["stamps"] = StampCache::cacheSize();
}
BENCHMARK(BM_DrawBusiestPetFrame)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 16, 1), {0, 1}, {0}})
    ->ArgsProduct({benchmark::CreateDenseRange(0, 16, 1), {0}, {1}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

// One accessory in one realm style on a 2× screen: the first argument is the accessory (0 wings,
// 1 halo, 2 aura, 3 face ornament, 4 tail, 5 hat), the second the realm style.
static void BM_DrawAccessory(benchmark::State& state) {
    static const char* const ids[] = {"wings", "halo", "aura", "face_extra", "tail", "hat"};
    FakeClock clock;
    Pet pet(clock);
    pet.x = 100;
    pet.y = 40;
    QImage target(400, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&target);
    p.scale(2, 2);
    p.translate(0, 200);
    p.scale(1, -1);
    const QString id = QString::fromLatin1(ids[state.range(0)]);
    for (auto _ : state) {
        pet.stateTimer += 1.0 / 60;
        Gadgets::drawAdaptive(p, id, pet, 24, int(state.range(1)));
    }
}
BENCHMARK(BM_DrawAccessory)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 5, 1), benchmark::CreateDenseRange(0, 11, 1)})
    ->Unit(benchmark::kMicrosecond);
