#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include <malloc.h>

#include "Intents/GeneratedPhrasingsStore.h"
#include "Intents/IntentRegistry.h"
#include "Intents/IntentSeeds.h"
#include "Platform/Random.h"

namespace {

struct Table {
    GeneratedPhrasingsStore store;
    IntentRegistry registry{store};
    QStringList sentences;

    Table() {
        registry.registerIntents(IntentSeeds::allIntents());
        // 1,000 varied sentences: examples of every intent, the same with a typo or extra words,
        // and everyday chat that is no intent at all.
        QStringList examples;
        for (const Intent& i : registry.intents()) examples << i.examples;
        const QStringList chat = {
            "ciao come stai", "mi racconti una barzelletta?", "oggi sono stanchissimo",
            "che ne pensi del film di ieri sera", "ho fame, cosa mangio stasera?", "grazie mille amico mio",
            "sai che ho trovato lavoro?", "buonanotte tarbik", "what do you think about cats",
            "non so cosa fare questo pomeriggio", "mi annoio un sacco", "raccontami qualcosa di bello",
        };
        SeededRandom rng(42);
        while (sentences.size() < 1000) {
            const int kind = int(rng.intIn(0, 3));
            QString s = kind == 0 ? chat[int(rng.intIn(0, int(chat.size()) - 1))]
                                  : examples[int(rng.intIn(0, int(examples.size()) - 1))];
            if (kind == 2 && s.size() > 4) {
                const int at = int(rng.intIn(1, int(s.size()) - 2));
                std::swap(s[at], s[at + 1]);  // a typing slip
            } else if (kind == 3) {
                s = QStringLiteral("senti, ") + s + QStringLiteral(" per piacere");
            }
            sentences << s;
        }
    }
};

Table& table() {
    static Table t;
    return t;
}

// Matching one typical sentence against the full table; median_us is the median time per sentence.
void BM_IntentMatchSentence(benchmark::State& state) {
    Table& t = table();
    std::vector<double> micros;
    micros.reserve(size_t(t.sentences.size()) * 8);
    qsizetype recognised = 0;
    for (auto _ : state) {
        for (const QString& s : t.sentences) {
            const auto start = std::chrono::steady_clock::now();
            auto r = t.registry.match(s);
            const auto end = std::chrono::steady_clock::now();
            recognised += r ? 1 : 0;
            benchmark::DoNotOptimize(r);
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["recognised"] = double(recognised) / double(state.iterations() * t.sentences.size());
    state.SetItemsProcessed(state.iterations() * t.sentences.size());
}
BENCHMARK(BM_IntentMatchSentence)->Unit(benchmark::kMillisecond);

// Building and registering the whole table, as start-up does once; table_MB is the heap the
// registered table holds for the life of the program.
void BM_IntentTableRegister(benchmark::State& state) {
    GeneratedPhrasingsStore store;
    IntentRegistry registry(store);
    const size_t before = mallinfo2().uordblks;
    registry.registerIntents(IntentSeeds::allIntents());
    const double held = double(mallinfo2().uordblks) - double(before);
    for (auto _ : state) registry.registerIntents(IntentSeeds::allIntents());
    state.counters["table_MB"] = held / (1024.0 * 1024.0);
}
BENCHMARK(BM_IntentTableRegister)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
