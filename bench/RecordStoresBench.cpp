#include <benchmark/benchmark.h>

#include "Model/JsonAdapters.h"
#include "Model/PetMemory.h"
#include "Model/PetStats.h"
#include "Platform/BackgroundWriter.h"
#include "Storage/MemoryStore.h"
#include "Storage/Persistence.h"
#include "support/TempHome.h"

namespace {

// A memory at every cap, with lines of a typical chat length.
PetMemory fullMemory() {
    const QDateTime t0(QDate(2025, 3, 1), QTime(9, 0, 0), Qt::UTC);
    const QString sentence = QStringLiteral(
        "Le carote sono l'unica perfezione biologica; il resto è rumore di fondo, e tu lo sai già. ");
    PetMemory m;
    for (int i = 0; i < PetMemory::chatLimit; ++i)
        m.addChat({t0.addSecs(i * 30), i % 2 == 0, sentence.repeated(1 + i % 3),
                   i % 2 ? std::optional<QString>(QStringLiteral("zero")) : std::nullopt},
                  PetMemory::chatLimit);
    for (int i = 0; i < PetMemory::foodLimit; ++i)
        m.addFood({t0.addSecs(i * 600), QStringLiteral("documento-%1.txt").arg(i), sentence, i % 5 != 0},
                  PetMemory::foodLimit);
    for (int i = 0; i < PetMemory::milestoneLimit; ++i)
        m.addMilestone({t0.addSecs(i * 3600), QStringLiteral("ho raggiunto l'era %1").arg(i)}, PetMemory::milestoneLimit);
    return m;
}

// The fullest memory the pet can write: 300 lines of 16,000 Chinese characters (some 14 MB).
PetMemory largestMemory() {
    const QDateTime t0(QDate(2025, 3, 1), QTime(9, 0, 0), Qt::UTC);
    PetMemory m;
    for (int i = 0; i < PetMemory::chatLimit; ++i)
        m.addChat({t0.addSecs(i * 30), i % 2 == 0, QString::number(i) + QString(ChatMessage::kMaxTextLength - 4, QChar(0x6F22))},
                  PetMemory::chatLimit);
    return m;
}

}  // namespace

// What a chat line costs the GUI thread with the fullest memory: the save hands a copy to the
// writer thread, which encodes and writes it (BM_MemoryEncodeLargest is that encoding, which used
// to run on the GUI thread).
static void BM_MemorySaveLargest(benchmark::State& state) {
    TempHome home;
    const PetMemory m = largestMemory();
    for (auto _ : state) MemoryStore::save(m);
    BackgroundWriter::drain();
    state.counters["bytes"] = double(QFile(MemoryStore::url()).size());
}
BENCHMARK(BM_MemorySaveLargest)->Unit(benchmark::kMicrosecond);

static void BM_MemoryEncodeLargest(benchmark::State& state) {
    const PetMemory m = largestMemory();
    for (auto _ : state) benchmark::DoNotOptimize(Json::compact(nlohmann::json(m)));
}
BENCHMARK(BM_MemoryEncodeLargest)->Unit(benchmark::kMillisecond);

// The start-up read of the fullest memory.
static void BM_MemoryLoadLargest(benchmark::State& state) {
    TempHome home;
    MemoryStore::save(largestMemory());
    BackgroundWriter::drain();
    for (auto _ : state) benchmark::DoNotOptimize(MemoryStore::load());
}
BENCHMARK(BM_MemoryLoadLargest)->Unit(benchmark::kMillisecond);

// The 30 s save timer's path: encode the statistics, back up the previous file, write atomically.
static void BM_StatsSave(benchmark::State& state) {
    TempHome home;
    PetStats s;
    s.seenExtensions = {"txt", "md", "png", "pdf", "swift", "cpp", "json"};
    s.equippedAccessories = {"cappello", "sciarpa"};
    Persistence::save(s);
    for (auto _ : state) {
        s.age += 1;
        Persistence::save(s);
    }
}
BENCHMARK(BM_StatsSave)->Unit(benchmark::kMicrosecond);

// A save after every chat line, with all three histories full.
static void BM_MemorySaveFull(benchmark::State& state) {
    TempHome home;
    PetMemory m = fullMemory();
    for (auto _ : state) MemoryStore::save(m);
    BackgroundWriter::drain();
    state.counters["bytes"] = double(QFile(MemoryStore::url()).size());
}
BENCHMARK(BM_MemorySaveFull)->Unit(benchmark::kMicrosecond);

// Start-up read of the same full memory.
static void BM_MemoryLoadFull(benchmark::State& state) {
    TempHome home;
    MemoryStore::save(fullMemory());
    for (auto _ : state) benchmark::DoNotOptimize(MemoryStore::load());
}
BENCHMARK(BM_MemoryLoadFull)->Unit(benchmark::kMicrosecond);

// Encoding alone, to tell the CPU cost from the file system's.
static void BM_MemoryEncodeFull(benchmark::State& state) {
    const PetMemory m = fullMemory();
    for (auto _ : state) benchmark::DoNotOptimize(Json::compact(nlohmann::json(m)));
}
BENCHMARK(BM_MemoryEncodeFull)->Unit(benchmark::kMicrosecond);
