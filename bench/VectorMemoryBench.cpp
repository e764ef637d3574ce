#include <benchmark/benchmark.h>

#include <QFile>
#include <sqlite3.h>

#include "Storage/VectorMemoryStore.h"
#include "support/EmbeddingFixtures.h"
#include "support/TempHome.h"
#include "VectorStoreFill.h"


// The prompt's recall: rank every stored vector of the model against one query, keep the best 6.
static void BM_VectorMemorySearch(benchmark::State& state) {
    TempHome home;
    const QString path = home.path() + "/vector-memory.sqlite";
    fillVectorStore(path, int(state.range(0)));
    VectorMemoryStore store(path, &home.defaults());
    const Embedding query = fixtureEmbedding(QStringLiteral("come è andata la giornata?"));
    const QDateTime now = QDateTime::fromSecsSinceEpoch(qint64(1.7e9 + 2e6), Qt::UTC);
    for (auto _ : state) benchmark::DoNotOptimize(store.search(query, Embeddings::EmbeddingModel::gemini, 6, now));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VectorMemorySearch)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
