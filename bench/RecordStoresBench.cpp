#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QFile>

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

// The memory at every cap: every list full, every text and label at its longest, each made of a
// control character (six bytes in the file), so the file is the largest the program writes.
PetMemory memoryAtCaps() {
    const QDateTime t0(QDate(2025, 3, 1), QTime(9, 0, 0), Qt::UTC);
    const QChar unit(0x01);
    const QString label(PetMemory::kMaxLabelLength, unit), entry(PetMemory::kMaxEntryTextLength, unit);
    PetMemory m;
    for (int i = 0; i < PetMemory::chatLimit; ++i) {
        ChatMessage line{t0.addSecs(i), i % 2 == 0, QString::number(i) + QString(ChatMessage::kMaxTextLength - 4, unit),
                         label, label, label};
        line.id = QString::number(i) + label.left(PetMemory::kMaxLabelLength - 4);
        m.chat.push_back(std::move(line));
    }
    for (int i = 0; i < PetMemory::foodLimit; ++i) m.food.push_back({t0.addSecs(i), entry, entry, i % 2 == 0});
    for (int i = 0; i < PetMemory::milestoneLimit; ++i) m.milestones.push_back({t0.addSecs(i), entry});
    return m;
}

// This process's memory in MB as the kernel counts it: `field` VmRSS (now) or VmHWM (the peak).
double residentMB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name)) return line.mid(name.size()).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

// Starts the kernel's peak (VmHWM) again from the memory resident now.
bool resetResidentPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

}  // namespace

// How much memory a save of the memory at every cap takes on top of what the process holds:
// peak_MB is the peak resident memory during the save (encoding and writing, on the writer thread)
// minus the resident memory just before it; file_MB is what it wrote. Freed memory goes back to the
// system before each save, so an earlier save's leftovers do not hide this one's peak.
static void BM_MemorySavePeakAtCaps(benchmark::State& state) {
    TempHome home;
    const PetMemory m = memoryAtCaps();
    double peak = 0;
    bool measured = true;
    for (auto _ : state) {
        ::malloc_trim(0);
        measured = resetResidentPeak() && measured;
        const double before = residentMB("VmRSS");
        MemoryStore::save(m);
        BackgroundWriter::drain();
        peak = std::max(peak, residentMB("VmHWM") - before);
    }
    if (!measured) state.SkipWithError("the kernel's peak memory cannot be reset here");
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] = double(QFile(MemoryStore::url()).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_MemorySavePeakAtCaps)->Unit(benchmark::kMillisecond)->Iterations(3);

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
