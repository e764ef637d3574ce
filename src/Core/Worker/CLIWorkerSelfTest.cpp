#include "Core/Worker/CLIWorkerSelfTest.h"

#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>

#include "Core/Evolution/DNAScorer.h"
#include "Core/World/World.h"
#include "Services/Worker/CLIWorker.h"
#include "Services/Worker/CLIWorkerSetup.h"
#include "Services/Worker/WorkerReadiness.h"

namespace {

int selfTestFails = 0;

void selfTestPrint(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString selfTestList(const QStringList& paths) {
    QStringList quoted;
    for (const QString& p : paths) quoted << QLatin1Char('"') + QFileInfo(p).fileName() + QLatin1Char('"');
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// A job on this thread: the job's readers print its progress themselves, so nothing waits on a
// queue this thread would have to serve.
std::optional<WorkerResult> selfTestJob(WorkerCLI cli, const QString& prompt, const QStringList& inputs = {},
                                        const std::optional<QString>& reuseDir = std::nullopt,
                                        double firstOutput = 35) {
    WorkerJob job;
    job.cli = cli;
    job.model = WorkerCLIs::defaultModel(cli);
    job.prompt = prompt;
    job.inputFiles = inputs;
    job.reuseDir = reuseDir;
    job.firstOutputSeconds = firstOutput;
    return CLIWorker::runBlocking(job, [](const QString& line) { selfTestPrint(QStringLiteral("  progress: ") + line); });
}

// How many processes other than this one `matches` (given each one's /proc folder): read from /proc,
// so no outside tool is needed.
template <typename Matches>
int selfTestCountMatching(const Matches& matches) {
    int count = 0;
    const qint64 self = QCoreApplication::applicationPid();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (numeric && pid != self && matches(QStringLiteral("/proc/") + entry)) ++count;
    }
    return count;
}

// Processes whose command line holds a program named `name` followed by the argument `arg`.
int selfTestCountProcesses(const QString& name, const QString& arg) {
    return selfTestCountMatching([&](const QString& proc) {
        QFile cmdline(proc + QStringLiteral("/cmdline"));
        if (!cmdline.open(QIODevice::ReadOnly)) return false;
        const QList<QByteArray> args = cmdline.readAll().split('\0');
        for (qsizetype i = 0; i + 1 < args.size(); ++i)
            if (QFileInfo(QString::fromLocal8Bit(args[i])).fileName() == name && QString::fromLocal8Bit(args[i + 1]) == arg)
                return true;
        return false;
    });
}

// Processes still at work in a job's folder: what the job started and its kill left alive, whatever
// they became. Other agents running on the machine at the same time (the user's own, another job)
// are not this job's residue. A process being killed takes a moment to go: it is looked for again
// for up to two seconds before it counts.
int selfTestCountLeftIn(const QString& jobDir) {
    const QString dir = QFileInfo(jobDir).canonicalFilePath();
    if (dir.isEmpty()) return 0;
    const auto count = [&] {
        return selfTestCountMatching([&](const QString& proc) {
            const QString cwd = QFile::symLinkTarget(proc + QStringLiteral("/cwd"));
            return cwd == dir || cwd.startsWith(dir + QLatin1Char('/'));
        });
    };
    QElapsedTimer waited;
    waited.start();
    int n = count();
    while (n > 0 && waited.elapsed() < 2000) {
        QThread::msleep(100);
        n = count();
    }
    return n;
}

void selfTestStage0() {
    selfTestPrint(QStringLiteral("== CLIWorker self-test · Stage 0 (readiness) =="));
    for (WorkerCLI cli : WorkerCLIs::all()) {
        const WorkerReadiness r = CLIWorkerSetup::detect(cli, true);
        selfTestPrint(QLatin1Char('[') + WorkerCLIs::rawValue(cli) + QStringLiteral("] ready=") +
                      (r.isReady() ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(" state=") +
                      r.describe());
        selfTestPrint(QStringLiteral("   ") + CLIWorkerSetup::guidance(cli, r));
    }
    selfTestPrint(QStringLiteral("node present: ") +
                  (CLIWorkerSetup::findBinary(QStringLiteral("node")) ? QStringLiteral("true") : QStringLiteral("false")));
}

void selfTestStage1(WorkerCLI cli) {
    selfTestPrint(QStringLiteral("\n== CLIWorker self-test · Stage 1 (esegue un job vero) =="));
    const WorkerReadiness r = CLIWorkerSetup::detect(cli, true);
    if (!r.isReady()) {
        selfTestPrint(QStringLiteral("skip: ") + CLIWorkerSetup::guidance(cli, r));
        return;
    }
    const auto result = selfTestJob(
        cli, QStringLiteral("Crea un file ciao.txt con dentro esattamente questa riga: ciao da tarbik worker"));
    if (!result) {
        selfTestPrint(QStringLiteral("worker returned nil"));
        ++selfTestFails;
        return;
    }
    selfTestPrint(QStringLiteral("exit=") + QString::number(result->exitCode));
    selfTestPrint(QStringLiteral("files=") + selfTestList(result->producedFiles));
    selfTestPrint(QStringLiteral("final=") + result->finalText.left(200));
    selfTestPrint(QStringLiteral("log=") + result->logURL);
    if (result->exitCode != 0 || result->producedFiles.isEmpty()) ++selfTestFails;
}

void selfTestStage2(WorkerCLI cli) {
    selfTestPrint(QStringLiteral("\n== CLIWorker self-test · Stage 2 (parse keyword + input file) =="));
    for (const QString& sample : {QStringLiteral("lavora: ciao"), QStringLiteral("lavora claude: fai X"),
                                  QStringLiteral("worker gemini: y"), QStringLiteral("ciao mondo")}) {
        const auto c = World::parseWorkerCommand(sample);
        if (!c) selfTestPrint(QStringLiteral("  parse [") + sample + QStringLiteral("] → nil (non è un comando worker)"));
        else
            selfTestPrint(QStringLiteral("  parse [") + sample + QStringLiteral("] → cli=") +
                          (c->cli ? WorkerCLIs::rawValue(*c->cli) : QStringLiteral("nil")) + QStringLiteral(" task=\"") +
                          c->task + QLatin1Char('"'));
    }
    if (!CLIWorkerSetup::detect(cli, true).isReady()) {
        selfTestPrint(QStringLiteral("skip job: ") + WorkerCLIs::rawValue(cli) + QStringLiteral(" non pronto"));
        return;
    }
    // The job gets its own copy of the input; the original goes with the folder when the stage ends.
    QTemporaryDir inputDir(QDir::tempPath() + QStringLiteral("/tarbik-st2-XXXXXX"));
    const QString input = inputDir.filePath(QStringLiteral("tarbik-st2-input.txt"));
    QSaveFile file(input);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QStringLiteral("righe da maiuscolare:\nciao mondo\ntarbik lavora").toUtf8());
        file.commit();
    }
    const auto result = selfTestJob(cli,
                                    QStringLiteral("Leggi il file tarbik-st2-input.txt nella cartella corrente e scrivi un "
                                                   "nuovo file output.txt con lo stesso testo TUTTO MAIUSCOLO."),
                                    {input});
    if (!result) {
        selfTestPrint(QStringLiteral("worker returned nil"));
        ++selfTestFails;
        return;
    }
    selfTestPrint(QStringLiteral("exit=") + QString::number(result->exitCode) + QStringLiteral(" files=") +
                  selfTestList(result->producedFiles));
    selfTestPrint(QStringLiteral("log=") + result->logURL);
    if (result->exitCode != 0 || result->producedFiles.isEmpty()) ++selfTestFails;
}

void selfTestStall() {
    selfTestPrint(QStringLiteral("== CLIWorker self-test · stall detection (firstOutputSeconds=3) =="));
    if (!CLIWorkerSetup::detect(WorkerCLI::gemini, true).isReady()) {
        selfTestPrint(QStringLiteral("skip: gemini non pronto"));
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const auto result = selfTestJob(WorkerCLI::gemini, QStringLiteral("scrivi un file test.md con una riga"), {},
                                    std::nullopt, 3);
    selfTestPrint(QStringLiteral("timedOut=") + (result && result->timedOut ? QStringLiteral("true") : QStringLiteral("false")) +
                  QStringLiteral(" exit=") + QString::number(result ? result->exitCode : -99) + QStringLiteral(" in ") +
                  QString::number(clock.elapsed() / 1000.0, 'f', 1) + QStringLiteral("s"));
    const QString residual = QString::number(result ? selfTestCountLeftIn(result->jobDir)
                                                    : selfTestCountProcesses(QStringLiteral("gemini"), QStringLiteral("-p")));
    selfTestPrint(QStringLiteral("processi gemini residui: ") + residual);
    if (!result || !result->timedOut || residual != QLatin1String("0")) ++selfTestFails;
}

void selfTestContinuity() {
    selfTestPrint(QStringLiteral("== CLIWorker self-test · continuità (reuseDir) =="));
    if (!CLIWorkerSetup::detect(WorkerCLI::gemini, true).isReady()) {
        selfTestPrint(QStringLiteral("skip: gemini non pronto"));
        return;
    }
    const auto first = selfTestJob(WorkerCLI::gemini, QStringLiteral("Crea un file nota.md con dentro esattamente: ciao continuità"));
    if (!first) {
        selfTestPrint(QStringLiteral("job1 fallito"));
        ++selfTestFails;
        return;
    }
    selfTestPrint(QStringLiteral("job1 → ") + selfTestList(first->producedFiles) + QStringLiteral(" in ") +
                  QFileInfo(first->jobDir).fileName());
    const auto second = selfTestJob(WorkerCLI::gemini,
                                    QStringLiteral("Nella cartella c'è nota.md. Leggilo e crea nota.html con lo stesso "
                                                   "contenuto in una paginetta html."),
                                    {}, first->jobDir);
    selfTestPrint(QStringLiteral("job2 (reuseDir) → nuovi file: ") + selfTestList(second ? second->producedFiles : QStringList()));
    const QStringList names = CLIWorker::dirFiles(first->jobDir);
    bool html = false;
    for (const QString& n : names) html |= n.endsWith(QLatin1String(".html"));
    if (names.contains(QStringLiteral("nota.md")) && html) {
        selfTestPrint(QStringLiteral("✅ continuità OK: il job2 ha VISTO nota.md e prodotto html nella stessa cartella"));
    } else {
        QStringList quoted;
        for (const QString& n : names) quoted << QLatin1Char('"') + n + QLatin1Char('"');
        selfTestPrint(QStringLiteral("❌ continuità FALLITA — file nella cartella: [") + quoted.join(QStringLiteral(", ")) +
                      QLatin1Char(']'));
        ++selfTestFails;
    }
}

void selfTestAutosave() {
    selfTestPrint(QStringLiteral("== CLIWorker self-test · auto-save (risposta lunga senza file) =="));
    if (!CLIWorkerSetup::detect(WorkerCLI::gemini, true).isReady()) {
        selfTestPrint(QStringLiteral("skip: gemini non pronto"));
        return;
    }
    const auto result = selfTestJob(WorkerCLI::gemini,
                                    QStringLiteral("Rispondi SOLO a schermo, NON creare nessun file. Scrivi un paragrafo di "
                                                   "almeno 600 caratteri sulla storia del caffè."));
    const QStringList files = result ? result->producedFiles : QStringList();
    selfTestPrint(QStringLiteral("file prodotti: ") + selfTestList(files));
    bool saved = false;
    for (const QString& f : files) saved |= QFileInfo(f).fileName().startsWith(QLatin1String("risposta_"));
    if (saved) {
        selfTestPrint(QStringLiteral("✅ auto-save OK: la risposta è stata salvata in un .md"));
    } else {
        selfTestPrint(QStringLiteral("❌ auto-save NON scattato"));
        ++selfTestFails;
    }
}

void selfTestDNA() {
    selfTestPrint(QStringLiteral("== CLIWorker self-test · Stage 4 (DNA per tema di lavoro) =="));
    static const char* labels[] = {"bio", "cyber", "fluid", "crystal", "void",
                                   "ancient", "pop", "steam", "shadow", "academic"};
    const std::pair<QString, QString> themes[] = {
        {QStringLiteral("tesi-revisionata.docx"),
         QStringLiteral("rispondi ai commenti della prof sulla tesi, sistema bibliografia e introduction")},
        {QStringLiteral("parser.py"), QStringLiteral("scrivi uno script python con def e class che fa parsing di un file")},
        {QStringLiteral("poesia.md"), QStringLiteral("scrivimi una poesia creativa e immaginifica sul mare al tramonto")}};
    for (const auto& [name, text] : themes) {
        const DNAScorer::Weights w = DNAScorer::score(name, text, std::nullopt, 1.0);
        if (w.size() < 10) {
            selfTestPrint(QStringLiteral("  [") + name + QStringLiteral("] → nessun regno"));
            continue;
        }
        int best = 0;
        for (int i = 1; i < 10; ++i)
            if (w[size_t(i)] > w[size_t(best)]) best = i;
        selfTestPrint(QStringLiteral("  [") + name + QStringLiteral("] → regno dominante: ") + QLatin1String(labels[best]) +
                      QStringLiteral(" (") + QString::number(w[size_t(best)], 'f', 2) + QLatin1Char(')'));
    }
}

}  // namespace

namespace CLIWorkerSelfTest {

int run(int stage, const QStringList& args) {
    selfTestFails = 0;
    const auto has = [&args](const char* s) { return args.indexOf(QLatin1String(s), 1) >= 0; };
    const WorkerCLI engine = has("--claude") ? WorkerCLI::claude : WorkerCLI::gemini;
    if (has("--dna-check")) selfTestDNA();
    else if (has("--stall-test")) selfTestStall();
    else if (has("--continuity-test")) selfTestContinuity();
    else if (has("--autosave-test")) selfTestAutosave();
    else {
        selfTestStage0();
        if (stage >= 1) selfTestStage1(engine);
        if (stage >= 2) selfTestStage2(engine);
    }
    selfTestPrint(selfTestFails == 0 ? QStringLiteral("CLIWorker self-test: OK")
                                     : QStringLiteral("CLIWorker self-test: %1 FAIL").arg(selfTestFails));
    return selfTestFails == 0 ? 0 : 1;
}

}  // namespace CLIWorkerSelfTest
