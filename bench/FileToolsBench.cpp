#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include "Brain/Gemini/GeminiBackend.h"
#include "Brain/Tools/FileTools.h"
#include "Brain/Tools/ToolRegistry.h"
#include "Storage/TranscriptLogger.h"
#include "support/FakeGeminiServer.h"
#include "support/TempHome.h"

namespace {

// `count` empty files named f<i> in `folder`, made at once.
void makeFiles(const QString& folder, int count) {
    QDir().mkpath(folder);
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    for (int i = 0; i < count; ++i) {
        const int fd = ::openat(dir, ("f" + QByteArray::number(i) + ".js").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
    }
    ::close(dir);
}

// A workspace where a job installed its packages: 200,000 files in `libraries` (2,000 packages of
// 100 files) beside a few of the user's; with no `libraries`, the user's files alone.
void makeCrowdedWorkspace(const QString& ws, const QString& libraries) {
    for (int i = 0; i < 20; ++i) {
        QFile f(ws + QStringLiteral("/note/nota%1.md").arg(i));
        QDir().mkpath(QFileInfo(f).path());
        if (f.open(QIODevice::WriteOnly)) f.write("x");
    }
    if (libraries.isEmpty()) return;
    for (int d = 0; d < 2000; ++d) makeFiles(ws + QStringLiteral("/worker/sito/%1/pacchetto%2").arg(libraries).arg(d), 100);
}

void BM_RecentFilesCrowdedWorkspace(benchmark::State& state) {
    TempHome home;
    makeCrowdedWorkspace(FileTools::workspacePath(), QStringLiteral("node_modules"));
    for (auto _ : state) benchmark::DoNotOptimize(FileTools::recentFilesPromptBlock());
}
BENCHMARK(BM_RecentFilesCrowdedWorkspace)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same crowd in a folder of another name, which nothing tells from the user's own: the walk's
// bounds keep its cost. With the argument 0 the workspace holds the user's notes only.
void BM_RecentFilesCrowdedVendor(benchmark::State& state) {
    TempHome home;
    makeCrowdedWorkspace(FileTools::workspacePath(), state.range(0) ? QStringLiteral("vendor") : QString());
    for (auto _ : state) benchmark::DoNotOptimize(FileTools::recentFilesPromptBlock());
}
BENCHMARK(BM_RecentFilesCrowdedVendor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// A chain of 3,000 folders, each inside the one before.
void BM_RecentFilesDeepChain(benchmark::State& state) {
    TempHome home;
    const QString ws = FileTools::workspacePath();
    int dir = ::open(QFile::encodeName(ws).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; level < 3000 && dir >= 0; ++level) {
        ::mkdirat(dir, "d", 0755);
        const int next = ::openat(dir, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(dir);
        dir = next;
    }
    if (dir >= 0) ::close(dir);
    for (auto _ : state) benchmark::DoNotOptimize(FileTools::recentFilesPromptBlock());
    // Deeper than a path may be long: only a remover that walks by descriptors takes it away.
    QProcess::execute(QStringLiteral("/bin/rm"), {QStringLiteral("-rf"), ws + QStringLiteral("/d")});
}
BENCHMARK(BM_RecentFilesDeepChain)->Unit(benchmark::kMillisecond)->Iterations(5);

// listFiles on a folder of 200,000 entries; answer_bytes is what goes to the model.
void BM_ListFilesTwoHundredThousand(benchmark::State& state) {
    TempHome home;
    makeFiles(FileTools::workspacePath() + "/tanti", 200'000);
    size_t bytes = 0;
    for (auto _ : state) bytes = QCoro::waitFor(FileTools::executeList({{"subdir", "tanti"}})).dump().size();
    state.counters["answer_bytes"] = double(bytes);
}
BENCHMARK(BM_ListFilesTwoHundredThousand)->Unit(benchmark::kMillisecond)->Iterations(3);

// The cloud model asks for the listing of a folder of 200,000 entries and then answers: the whole
// loop against a local fake of the service, with the transcript written. max_gap_ms is the longest
// the main thread went without turning (a frame is due every 16.7 ms), request_bytes the size of
// the request that carries the listing back.
void BM_ToolLoopListingMainThreadGap(benchmark::State& state) {
    TempHome home;
    makeFiles(FileTools::workspacePath() + "/tanti", 200'000);
    FakeGeminiServer server;
    const auto registry = FileTools::makeRegistry();
    const auto schemas = std::make_shared<const QList<ToolSchema>>(registry->schemas());
    QDir().mkpath(TranscriptLogger::shared().folder());
    TranscriptLogger::shared().startSession(QStringLiteral("bench"), QStringLiteral("listing"));
    double longest = 0;
    QElapsedTimer sinceTick;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    for (auto _ : state) {
        server.scripted = {FakeGeminiServer::functionCall(QStringLiteral("listFiles"), {{"subdir", "tanti"}}),
                           FakeGeminiServer::text(QStringLiteral("ho guardato"))};
        server.http.clearRequests();
        GeminiBackend backend(server.key, QStringLiteral("gemini-3.6-flash"), server.baseUrl());
        sinceTick.start();
        tick.start(1);
        benchmark::DoNotOptimize(QCoro::waitFor(backend.generateWithTools(QStringLiteral("elenca"), schemas, registry, false, {})));
        tick.stop();
        state.counters["request_bytes"] = server.http.requests().empty() ? 0.0 : double(server.http.requests().back().body.size());
    }
    TranscriptLogger::shared().drain();
    state.counters["max_gap_ms"] = longest;
}
BENCHMARK(BM_ToolLoopListingMainThreadGap)->Unit(benchmark::kMillisecond)->Iterations(3);

// readFile on a file of 200 MB (sparse, so making it costs nothing): it returns 4,000 characters.
void BM_ReadFileOfTwoHundredMegabytes(benchmark::State& state) {
    TempHome home;
    const QString path = FileTools::workspacePath() + "/grande.txt";
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0 || ::ftruncate(fd, qint64(200) << 20) != 0) state.SkipWithError("no file");
    if (fd >= 0) ::close(fd);
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoro::waitFor(FileTools::executeRead({{"filename", "grande.txt"}})));
}
BENCHMARK(BM_ReadFileOfTwoHundredMegabytes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
