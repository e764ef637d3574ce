#include <benchmark/benchmark.h>

#include "Model/JsonAdapters.h"

static void BM_JsonDateRoundTrip(benchmark::State& state) {
    const QDateTime dt(QDate(2024, 5, 1), QTime(9, 30, 12), Qt::UTC);
    for (auto _ : state) {
        auto s = JsonDate::format(dt);
        benchmark::DoNotOptimize(JsonDate::parse(s));
    }
}
BENCHMARK(BM_JsonDateRoundTrip);
