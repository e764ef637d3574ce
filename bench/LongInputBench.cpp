// Matching and rendering long pastes: 1 KB, 10 KB and 100 KB of ordinary text that mentions the
// words the command patterns look for, and of the Markdown that made the emphasis pattern backtrack.
#include <benchmark/benchmark.h>

#include "Core/Text/MarkdownRenderer.h"
#include "Intents/GeneratedPhrasingsStore.h"
#include "Intents/IntentRegistry.h"
#include "Intents/IntentSeeds.h"

namespace {

QString sized(const QString& unit, qsizetype bytes) {
    QString s;
    while (s.toUtf8().size() < bytes) s += unit;
    return s;
}

// One line, as a paste from a chat or a document arrives.
const QString kProse = QStringLiteral(
    "non so se il laser ti piace, ma il mouse non lo devi inseguire quando lavoro; "
    "don't chase the red dot, never play with the laser while I type. ");

IntentRegistry& longInputTable() {
    static GeneratedPhrasingsStore store;
    static IntentRegistry* registry = [] {
        auto* r = new IntentRegistry(store);
        r->registerIntents(IntentSeeds::allIntents());
        return r;
    }();
    return *registry;
}

void BM_MatchLongPaste(benchmark::State& state) {
    IntentRegistry& registry = longInputTable();
    const QString text = sized(kProse, state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(registry.match(text));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MatchLongPaste)->Arg(1 << 10)->Arg(10 << 10)->Arg(100 << 10)->Unit(benchmark::kMillisecond);

// Many words the table does not know: the typo-forgiving pass used to compare each with every phrasing.
void BM_MatchUnknownWords(benchmark::State& state) {
    IntentRegistry& registry = longInputTable();
    QString text;
    for (int i = 0; text.toUtf8().size() < state.range(0); ++i) text += QStringLiteral("parolx%1 ").arg(i);
    for (auto _ : state) benchmark::DoNotOptimize(registry.match(text));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MatchUnknownWords)->Arg(1 << 10)->Arg(10 << 10)->Arg(100 << 10)->Unit(benchmark::kMillisecond);

void BM_RenderMarkdown(benchmark::State& state) {
    const QString normal = sized(QStringLiteral("Un **punto** con _enfasi_, `codice` e [un link](https://example.org).\n- voce\n"),
                                 state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(MarkdownRenderer::attributed(normal, 14));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderMarkdown)->Arg(1 << 10)->Arg(10 << 10)->Arg(100 << 10)->Unit(benchmark::kMillisecond);

// " _a" repeated: every underscore opened an emphasis that the pattern searched to the end for.
void BM_RenderUnclosedEmphasis(benchmark::State& state) {
    const QString text = sized(QStringLiteral(" _a"), state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(MarkdownRenderer::attributed(text, 14));
        benchmark::DoNotOptimize(MarkdownRenderer::plain(text));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderUnclosedEmphasis)->Arg(1 << 10)->Arg(10 << 10)->Arg(100 << 10)->Unit(benchmark::kMillisecond);

}  // namespace
