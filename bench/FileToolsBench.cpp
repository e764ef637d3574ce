#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>

#include "Brain/Tools/FileTools.h"
#include "support/TempHome.h"

namespace {

// A workspace where a job installed its packages: 200,000 files in node_modules beside a few of
// the user's.
void makeCrowdedWorkspace(const QString& ws) {
    for (int i = 0; i < 20; ++i) {
        QFile f(ws + QStringLiteral("/note/nota%1.md").arg(i));
        QDir().mkpath(QFileInfo(f).path());
        if (f.open(QIODevice::WriteOnly)) f.write("x");
    }
    for (int d = 0; d < 2000; ++d) {
        const QByteArray dir = QFile::encodeName(ws + QStringLiteral("/worker/sito/node_modules/pacchetto%1").arg(d));
        QDir().mkpath(QFile::decodeName(dir));
        for (int i = 0; i < 100; ++i) {
            const int fd = ::open((dir + "/f" + QByteArray::number(i) + ".js").constData(), O_WRONLY | O_CREAT, 0644);
            if (fd >= 0) ::close(fd);
        }
    }
}

void BM_RecentFilesCrowdedWorkspace(benchmark::State& state) {
    TempHome home;
    makeCrowdedWorkspace(FileTools::workspacePath());
    for (auto _ : state) benchmark::DoNotOptimize(FileTools::recentFilesPromptBlock());
}
BENCHMARK(BM_RecentFilesCrowdedWorkspace)->Unit(benchmark::kMillisecond)->Iterations(5);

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
