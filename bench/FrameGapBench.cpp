#include <benchmark/benchmark.h>

#include <algorithm>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <sqlite3.h>

#include "Core/World/Services/StoreSemanticMemory.h"
#include "Model/PetStats.h"
#include "Platform/BackgroundWriter.h"
#include "Storage/Persistence.h"
#include "Storage/VectorMemoryStore.h"
#include "support/EmbeddingFixtures.h"
#include "support/WorldFakes.h"
#include "VectorStoreFill.h"

namespace {

// The real semantic memory on a private database, with embeddings made at once from the text (as
// if the cloud answered instantly), so that only the storage's own cost shows between frames.
class FrameGapSemanticMemory final : public SemanticMemory {
public:
    explicit FrameGapSemanticMemory(VectorMemoryStore* store) : real_(store) {}
    EmbedCredentials credentials() override { return EmbedCredentials{QStringLiteral("bench-key")}; }
    QCoro::Task<std::optional<Embedding>> embedGemini(QString text, EmbedCredentials) override {
        co_return fixtureEmbedding(text);
    }
    QCoro::Task<std::optional<Embedding>> embedNomic(QString text) override { co_return fixtureEmbedding(text); }
    void wipe() override { real_.wipe(); }
    void store(const QString& text, const QString& kind, const QDateTime& ts, const Embedding& embedding,
               EmbeddingModel model, const std::optional<QString>& source) override {
        real_.store(text, kind, ts, embedding, model, source);
    }
    std::vector<VectorHit> search(const Embedding& query, EmbeddingModel model, int topK,
                                  const QDateTime& now) override {
        return real_.search(query, model, topK, now);
    }
    QCoro::Task<std::vector<VectorHit>> searchAsync(Embedding query, EmbeddingModel model, int topK,
                                                    QDateTime now) override {
        return real_.searchAsync(std::move(query), model, topK, std::move(now));
    }
    StoreSemanticMemory real_;
};


// One line of chat as the program handles it: the recall search for the prompt, then the answer
// delivered, remembered in memory.json and indexed in the semantic memory.
QCoro::Task<> frameGapChatLine(World* world, std::shared_ptr<FrameGapSemanticMemory> semantic, int i, bool* busy,
                               double* longestReply) {
    const QString user = QStringLiteral("messaggio numero %1: com'è andata oggi al lavoro?").arg(i);
    const QDateTime now = world->clock().wallNow();
    const std::vector<VectorHit> hits = co_await semantic->searchAsync(fixtureEmbedding(user), EmbeddingModel::gemini, 6, now);
    benchmark::DoNotOptimize(hits.size());
    QElapsedTimer reply;
    reply.start();
    world->popInterceptReplyPublic(QStringLiteral("risposta numero %1: benissimo, grazie di avermelo chiesto!").arg(i),
                                   QStringLiteral("bench"), user, false);
    *longestReply = std::max(*longestReply, double(reply.nsecsElapsed()) / 1e6);
    *busy = false;
}

}  // namespace

// The longest wait between two frames of a walking pet while it chats: 200 exchanges (each a
// recall search, a memory.json save and two rows for the semantic memory, whose database is full,
// so every hundredth row prunes), with the statistics saved every tenth line. A frame is due every
// 16.7 ms; the figure that matters is max_gap_ms. With the argument 0 the pet only walks: the
// timer's and the machine's own jitter.
static void BM_FrameGapWhileChatting(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        WorldHarness h;
        h.recordStages = false;
        const QString path = h.home.path() + "/vector-memory.sqlite";
        fillVectorStore(path, VectorMemoryStore::kCapPerModel);
        VectorMemoryStore store(path, &h.home.defaults());
        auto semantic = std::make_shared<FrameGapSemanticMemory>(&store);
        h.semantic = semantic;
        World& w = h.world();
        h.placeOnGround();
        w.pet.setState(PetState::walk, 0);
        state.ResumeTiming();

        const int lines = int(state.range(0));
        double longestChatWork = 0, longestReply = 0;
        int line = 0;
        bool busy = false;
        std::vector<double> gaps;
        QElapsedTimer since;
        since.start();
        QTimer frames;
        frames.setTimerType(Qt::PreciseTimer);
        QObject::connect(&frames, &QTimer::timeout, [&] {
            gaps.push_back(double(since.nsecsElapsed()) / 1e6);
            if (qEnvironmentVariableIsSet("FRAMEGAP_TRACE") && gaps.back() > 25)
                fprintf(stderr, "gap %.1f ms at frame %zu, line %d\n", gaps.back(), gaps.size(), line);
            since.restart();
            h.clock.advance(1.0 / 60);
            w.step(1.0 / 60);
        });
        frames.start(16);

        QEventLoop loop;
        QTimer chat;
        QObject::connect(&chat, &QTimer::timeout, [&] {
            if (busy) return;
            if (line == lines) {
                loop.quit();
                return;
            }
            busy = true;
            QElapsedTimer work;
            work.start();
            frameGapChatLine(&w, semantic, line, &busy, &longestReply);
            if (++line % 10 == 0) Persistence::save(w.pet.stats);
            longestChatWork = std::max(longestChatWork, double(work.nsecsElapsed()) / 1e6);
        });
        // Without chat the frames run for as long as 200 lines take: the machine's own jitter.
        if (lines == 0) QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        else chat.start(25);
        loop.exec();
        // What the store's thread still has to do must not pass unseen: a search queued after it
        // answers once it is done, while the frames keep being measured.
        QCoro::waitFor(semantic->searchAsync(fixtureEmbedding(QStringLiteral("fine")), EmbeddingModel::gemini, 1,
                                             w.clock().wallNow()));
        frames.stop();
        BackgroundWriter::drain();
        gaps.erase(gaps.begin());  // the first tick measures the set-up, not a frame
        std::sort(gaps.begin(), gaps.end());
        state.counters["max_gap_ms"] = gaps.back();
        state.counters["p99_gap_ms"] = gaps[size_t(double(gaps.size()) * 0.99)];
        state.counters["frames"] = double(gaps.size());
        // The longest the main thread spent starting one line (what it does before the search's answer).
        state.counters["line_start_ms"] = longestChatWork;
        // The longest delivery of an answer: bubble, memory.json handed to the writer, rows queued.
        state.counters["reply_ms"] = longestReply;
        state.counters["rows"] = double(store.count(Embeddings::EmbeddingModel::gemini));
    }
}
BENCHMARK(BM_FrameGapWhileChatting)->Arg(200)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
