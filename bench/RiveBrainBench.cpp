#include <benchmark/benchmark.h>

#include <QStringList>

#include "Brain/ZeroBrain/RiveBrain.h"
#include "Brain/ZeroBrain/ZeroRecentReplies.h"

namespace {

// A thousand varied messages: small talk the scripts answer, questions they leave alone, noise.
QStringList messages() {
    const QStringList seeds = {
        "ciao!", "buongiorno tarbik", "come stai?", "chi sei?", "quante carote hai?", "ti voglio bene",
        "sei proprio un idiota", "mi annoio", "sì dai", "che tempo fa domani a Roma?", "quanto fa 2+2?",
        "raccontami una barzelletta", "per te è meglio il mare o la montagna?", "che skin hai?",
        "come si fa a uscire?", "ehi siri, quanti abitanti ci sono a roma?", "lavoro troppo", "buonanotte",
        "ti piacciono le fragole?", "io adoro le carote", "no grazie", "dimmi qualcosa di bello",
        "scrivimi una mail per il capo", "ho sonno", "a domani", "sono uno scemo", "🥕🥕🥕", "?!",
    };
    QStringList out;
    for (int i = 0; out.size() < 1000; ++i) {
        QString m = seeds[i % seeds.size()];
        if (i % 3 == 1) m = m.toUpper();
        if (i % 5 == 2) m += QStringLiteral(" davvero");
        out << m;
    }
    return out;
}

void BM_CompileShippedScripts(benchmark::State& state) {
    const std::optional<QString> text = RiveBrain::loadRiveText();
    if (!text) {
        state.SkipWithError("scripts not found");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(RiveScript::compile(*text).triggerCount());
}
BENCHMARK(BM_CompileShippedScripts)->Unit(benchmark::kMillisecond);

void BM_ReplyToMessages(benchmark::State& state) {
    ZeroRecentReplies picker;
    RiveBrain brain(&RiveBrain::loadRiveText, &picker);
    if (!brain.ensureLoaded()) {
        state.SkipWithError("scripts not found");
        return;
    }
    const QStringList list = messages();
    const RiveVars vars = {{"name", "Tarbik"}, {"mood", "giocoso"}, {"carrots", "12"}, {"affinity", "6"}};
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(brain.reply(list[i], vars));
        if (++i == list.size()) {
            i = 0;
            brain.setCurrentTopic(RiveScript::defaultTopic);
        }
    }
}
BENCHMARK(BM_ReplyToMessages)->Iterations(1000)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
