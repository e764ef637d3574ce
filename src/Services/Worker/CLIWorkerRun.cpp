// One coding-agent job from start to answer: the command line, the child in its own process
// group, the output readers, the watchdogs, the one retry and the result.

#include "Services/Worker/CLIWorker.h"

#include <atomic>
#include <chrono>
#include <mutex>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QStringDecoder>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include "Platform/ChildProcess.h"
#include "Platform/Defaults.h"
#include "Platform/Log.h"
#include "Platform/ProgramModule.h"
#include "Services/Worker/CLIWorkerSetup.h"
#include "Services/Worker/LineBuffer.h"
#include "Services/Worker/LiveLog.h"
#include "Services/Worker/StreamParser.h"
#include "Services/Worker/WorkerJobFolder.h"
#include "Services/Worker/WorkerModelCatalog.h"

TARBIK_DEFINE_LOG(lcCLIWorker, "CLIWorker")

namespace {

// Counts cancel requests. A job copies the value when it starts and stops once the two differ: a
// job that took 3 ends when cancelAll makes it 4, while one started afterwards takes 4 and runs.
// No flag has to be reset between jobs.
std::atomic<quint64> workerRunCancelGeneration{0};

double workerRunNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// When the child last wrote, and whether a watchdog ended it.
struct WorkerActivity {
    std::mutex lock;
    double last = workerRunNow();
    // Also set when a job is cancelled, not just when a limit has passed, so this flag alone
    // doesn't tell the two apart.
    bool timedOut = false;
    bool sawStdout = false;
};

// Set when a line on stdout or a chunk on stderr reads like an unknown-model error. runBlocking
// looks at it once the child has ended, to choose between a retry and a result.
struct ModelRejection {
    std::mutex lock;
    bool seen = false;
};

QString workerRunDecode(const QByteArray& raw, bool* ok = nullptr) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(raw);
    if (ok) *ok = !utf8.hasError();
    return utf8.hasError() ? QString() : text;
}

QString workerRunSeconds(double s) { return QString::number(qint64(s)); }

// At most two jobs run at once and a third waits in the queue. The pool is created on first use
// and not deleted, so no destructor waits at exit for a job still running. The expiry of -1 keeps
// its threads alive between jobs.
QThreadPool& workerRunPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(2);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

// The job reaper beside the program, when it is there and can run.
std::optional<QString> workerRunReaper() {
    const QString path = ProgramModule::folder() + QStringLiteral("/tarbik-reaper");
    const QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable()) return std::nullopt;
    return info.absoluteFilePath();
}

std::optional<WorkerResult> workerRunCopy(WorkerJob job, CLIWorker::Progress progress) {
    return CLIWorker::runBlocking(job, progress);
}

}  // namespace

namespace CLIWorker {

// This text goes in front of the user's prompt and asks the agent, in Italian, to save under
// jobDir with absolute paths. It is a request the model reads, not a limit on what the process can
// write.
QString saveRule(const QString& jobDir) {
    return QStringLiteral("REGOLA DI SALVATAGGIO (OBBLIGATORIA, priorità massima): salva TUTTI i file che produci "
                          "ESCLUSIVAMENTE dentro questa cartella, usando PERCORSI ASSOLUTI che iniziano con essa:\n") +
           jobDir +
           QStringLiteral("\nNON usare la tua cartella \"scratch\"/di default né altre directory. Se serve una "
                          "sottocartella, creala DENTRO quella indicata. Quando comunichi il percorso del file "
                          "salvato, indica quello reale dentro questa cartella.\n");
}

// resumeSessionId has three states. Without a value the conversation is new and the preamble is
// sent. With an id, claude and antigravity resume it and leave the preamble out. With an empty
// string they leave out both the preamble and the resume flag.
QStringList buildArgs(WorkerCLI cli, const QString& model, const QString& prompt, const QString& jobDir,
                      const std::optional<QString>& resumeSessionId, const std::optional<QString>& systemPreamble,
                      bool restricted) {
    const bool hasPreamble = systemPreamble && !systemPreamble->isEmpty();
    QStringList a;
    switch (cli) {
    case WorkerCLI::claude:
        a << QStringLiteral("-p") << prompt << QStringLiteral("--output-format") << QStringLiteral("stream-json")
          << QStringLiteral("--verbose") << QStringLiteral("--include-partial-messages") << QStringLiteral("--add-dir")
          << jobDir << QStringLiteral("--max-budget-usd") << QStringLiteral("1.00");
        if (restricted) a << QStringLiteral("--allowedTools") << QStringLiteral("Read,Write,Edit,Glob,Grep");
        else a << QStringLiteral("--permission-mode") << QStringLiteral("bypassPermissions");
        if (resumeSessionId) {
            if (!resumeSessionId->isEmpty()) a << QStringLiteral("--resume") << *resumeSessionId;
        } else if (hasPreamble) {
            a << QStringLiteral("--append-system-prompt") << *systemPreamble;
        }
        if (!model.isEmpty()) a << QStringLiteral("--model") << model;
        break;
    case WorkerCLI::gemini:
        a << QStringLiteral("-p") << (hasPreamble ? *systemPreamble + QStringLiteral("\n\n") + prompt : prompt)
          << QStringLiteral("--output-format") << QStringLiteral("stream-json") << QStringLiteral("--approval-mode")
          << QStringLiteral("yolo") << QStringLiteral("--skip-trust");
        if (!model.isEmpty()) a << QStringLiteral("--model") << model;
        break;
    case WorkerCLI::antigravity:
        a << QStringLiteral("-p")
          << ((!resumeSessionId && hasPreamble) ? *systemPreamble + QStringLiteral("\n\n") + prompt : prompt)
          << QStringLiteral("--dangerously-skip-permissions") << QStringLiteral("--print-timeout")
          << QStringLiteral("590s");
        // agy has no list of allowed tools, and in print mode nobody is there to approve one: its
        // terminal sandbox is the file-only mode, every command shut inside the job folder it runs in.
        if (restricted) a << QStringLiteral("--sandbox");
        if (resumeSessionId && !resumeSessionId->isEmpty()) a << QStringLiteral("--conversation") << *resumeSessionId;
        if (!model.isEmpty()) a << QStringLiteral("--model") << model;
        break;
    case WorkerCLI::ollama: break;
    }
    return a;
}

std::optional<WorkerResult> runBlocking(const WorkerJob& job, const Progress& progress) {
    const auto tell = [&progress](const QString& text) {
        if (progress) progress(text);
    };
    // Refused before a folder or a log exists, so nothing is left behind. buildArgs adds no
    // restricting flag for the other programs, and running them anyway would silently drop the
    // restriction.
    if (job.restricted && job.cli != WorkerCLI::claude && job.cli != WorkerCLI::antigravity) {
        tell(QStringLiteral("⚠️ questo lavoro richiede permessi granulari: posso farlo solo con Claude Code"));
        return std::nullopt;
    }
    const quint64 generation = workerRunCancelGeneration.load();
    WorkerJobFolder folder(job.prompt, job.label, job.folderName, job.inputFiles, job.reuseDir);
    folder.recordStartingNames();

    const QString raw = WorkerCLIs::rawValue(job.cli);
    const QString logPath = folder.claimLogPath(raw, true);
    auto log = std::make_shared<LiveLog>(logPath);
    const QString rule = QString(60, QLatin1Char('-'));
    log->write(QStringLiteral("== WORKER ") + WorkerCLIs::displayName(job.cli) + QStringLiteral(" · model=") +
               (job.model.isEmpty() ? QStringLiteral("(default)") : job.model) + QStringLiteral(" =="));
    log->write(QStringLiteral("jobDir: ") + folder.dir);
    if (!folder.inputNames.isEmpty()) {
        QStringList names(folder.inputNames.begin(), folder.inputNames.end());
        names.sort();
        log->write(QStringLiteral("input: ") + names.join(QStringLiteral(", ")));
    }
    log->write(QStringLiteral("prompt: ") + job.prompt);
    log->write(rule);

    const QString program = job.cli == WorkerCLI::ollama ? QStringLiteral("ollama") : WorkerCLIs::executable(job.cli);
    const auto binary = CLIWorkerSetup::findBinary(program);
    if (!binary) {
        log->write(QStringLiteral("ERRORE: binario ") + program + QStringLiteral(" non trovato"));
        log->close();
        tell(QStringLiteral("⚠️ ") + WorkerCLIs::displayName(job.cli) + QStringLiteral(" non trovato"));
        return std::nullopt;
    }

    // The save rule is joined to the prompt here and not stored in the job. The log therefore
    // shows the user's own text, and a retry, which copies the job, doesn't get the rule twice.
    const QStringList args = buildArgs(job.cli, job.model, saveRule(folder.dir) + job.prompt, folder.dir,
                                       job.resumeSessionId, job.systemPreamble, job.restricted);
    QMap<QString, QString> env = CLIWorkerSetup::paddedEnv();
    env.insert(QStringLiteral("DISABLE_AUTOUPDATER"), QStringLiteral("1"));
    env.insert(QStringLiteral("CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC"), QStringLiteral("1"));

    auto activity = std::make_shared<WorkerActivity>();
    auto rejection = std::make_shared<ModelRejection>();
    StreamParser parser(job.cli);
    LineBuffer lines;
    const double start = workerRunNow();
    double lastCheck = start;
    double lastHeartbeat = start;

    // Each stdout line goes to the log and then to the parser, from which the answer and the
    // session id are read later. With postNote false the line still reaches both, but it sends no
    // progress and can't mark the model as refused. The lambdas here borrow this call's locals, so
    // none may run after it returns.
    const auto handleLine = [&](const QByteArray& bytes, bool postNote) {
        const QString line = workerRunDecode(bytes);
        if (postNote && WorkerModelCatalog::isUnknownModelError(line)) {
            std::lock_guard guard(rejection->lock);
            rejection->seen = true;
        }
        log->write(line);
        const auto note = parser.note(line);
        if (note && postNote) tell(*note);
    };

    ChildSpec spec;
    spec.program = *binary;
    spec.arguments = args;
    // Under the reaper, an agent's helper that left its process group (setsid) still ends with
    // the job; a stop asks the reaper first, which then ends the whole tree itself.
    if (const auto reaper = workerRunReaper()) {
        spec.program = *reaper;
        spec.arguments = QStringList{QString::number(QCoreApplication::applicationPid()), *binary} + args;
        spec.termGraceSeconds = 3;
    } else {
        log->write(QStringLiteral("(tarbik-reaper non trovato: i processi usciti dal gruppo del lavoro possono restare)"));
    }
    spec.environment = CLIWorkerSetup::envList(env);
    spec.workingDirectory = folder.dir;
    spec.timeoutSeconds = job.hardCapSeconds + 60;  // the watchdog's hard cap comes first
    spec.keepOutput = false;
    // Nothing the agent started outlives its job, however the job ends.
    spec.endGroupOnExit = true;
    // Any bytes count as a sign of life, even half a line, so the time is noted before the buffer
    // is asked for complete lines. The lock is dropped before the parsing and the progress calls,
    // which keeps the watchdog from waiting on them.
    spec.onOutput = [&](const QByteArray& chunk) {
        {
            std::lock_guard guard(activity->lock);
            activity->last = workerRunNow();
            activity->sawStdout = true;
        }
        for (const QByteArray& line : lines.feed(chunk)) handleLine(line, true);
    };
    // Stderr doesn't touch the activity record, so an agent that writes nothing but errors still
    // runs into the first-output limit. The text is searched for the model error and logged with a
    // prefix, but it doesn't reach the parser.
    spec.onErrorOutput = [&](const QByteArray& chunk) {
        bool ok = false;
        const QString text = workerRunDecode(chunk, &ok);
        if (!ok) return;
        if (WorkerModelCatalog::isUnknownModelError(text)) {
            std::lock_guard guard(rejection->lock);
            rejection->seen = true;
        }
        for (const QString& piece : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            log->write(QStringLiteral("[stderr] ") + piece);
    };
    // The watchdog: every 2 s it looks at the clock and at the output, and ends the child together
    // with everything it started when a limit has passed.
    spec.shouldStop = [&]() -> bool {
        const double now = workerRunNow();
        const bool cancelled = workerRunCancelGeneration.load() != generation;
        // A cancel passes this gate at once. The time limits are looked at no more than once in 2
        // s, so a stop can come about that much after its limit.
        if (!cancelled && now - lastCheck < 2.0) return false;
        lastCheck = now;
        const double elapsed = now - start;
        QString why;
        bool saw = false;
        double last = start;
        {
            std::lock_guard guard(activity->lock);
            saw = activity->sawStdout;
            last = activity->last;
        }
        // The order decides which reason is logged. Until the first stdout byte, the start limit
        // and the hard cap apply; after it, the inactivity limit replaces the start limit. With
        // inactivitySeconds at 120 and the last output 100 s into the job, a look at 220 s passes,
        // since 120 is not greater than 120, and one at 222 s stops the child.
        if (cancelled) why = QStringLiteral("WATCHDOG: lavoro annullato — ammazzo");
        else if (elapsed > job.hardCapSeconds)
            why = QStringLiteral("WATCHDOG: hard cap ") + workerRunSeconds(job.hardCapSeconds) +
                  QStringLiteral("s superato — ammazzo");
        else if (!saw && elapsed > job.firstOutputSeconds)
            why = QStringLiteral("WATCHDOG: nessun output iniziale entro ") + workerRunSeconds(job.firstOutputSeconds) +
                  QStringLiteral("s (stallo avvio) — ammazzo");
        else if (saw && now - last > job.inactivitySeconds)
            why = QStringLiteral("WATCHDOG: nessun output da ") + workerRunSeconds(job.inactivitySeconds) +
                  QStringLiteral("s (stallo) — ammazzo");
        if (!why.isEmpty()) {
            log->write(why);
            std::lock_guard guard(activity->lock);
            activity->timedOut = true;
            return true;
        }
        if (now - lastHeartbeat > job.heartbeatSeconds) {
            lastHeartbeat = now;
            tell(QStringLiteral("⏳ ci sto ancora lavorando… (") + workerRunSeconds(elapsed) + QStringLiteral("s)"));
        }
        return false;
    };

    const ChildResult child = ChildProcess::run(spec);
    if (!child.started()) {
        log->write(QStringLiteral("SPAWN ERROR: ") + child.launchError);
        log->close();
        tell(QStringLiteral("⚠️ avvio fallito: ") + child.launchError);
        return std::nullopt;
    }
    // The last output may lack a newline and would otherwise be lost to the parser, which may need
    // it for the answer. The child has already ended by now, so no progress is sent for it.
    if (const QByteArray rest = lines.takeRest(); !rest.isEmpty()) handleLine(rest, false);

    bool timedOut = false;
    {
        std::lock_guard guard(activity->lock);
        timedOut = activity->timedOut;
    }
    const int status = child.status;
    bool refused = false;
    {
        std::lock_guard guard(rejection->lock);
        refused = rejection->seen;
    }
    // Clearing the model makes this condition false in the second call, so the recursion can't go
    // deeper than one retry. A stop by the watchdog or a cancel sets timedOut and rules the retry
    // out. The saved model choice is removed as well, or a later job that reads it would ask for
    // the same refused model again.
    if (job.cli == WorkerCLI::antigravity && !job.model.isEmpty() && status != 0 && refused && !timedOut) {
        log->write(QStringLiteral("MODELLO RIFIUTATO da agy: ") + job.model + QStringLiteral(" → riprovo in Automatico"));
        log->close();
        Defaults::shared().remove(QStringLiteral("worker.model.antigravity"));
        tell(QStringLiteral("il modello ") + job.model + QStringLiteral(" non c'è più: uso quello automatico"));
        WorkerJob again = job;
        again.model.clear();
        again.inputFiles.clear();
        again.reuseDir = folder.dir;
        return runBlocking(again, progress);
    }

    const QString answer = parser.finalText ? *parser.finalText : parser.lastAssistantText.value_or(QString());
    QStringList produced = folder.producedFiles(true);
    // Saves a long answer as a file when the agent produced none. toUcs4 counts code points, so a
    // character outside the basic plane counts once and not as two UTF-16 units; 400 is enough,
    // 399 is not. A stopped job is left out because its text may be cut short.
    if (produced.isEmpty() && !timedOut && answer.toUcs4().size() >= 400) {
        if (const auto saved = folder.autoSave(answer)) {
            produced = {*saved};
            log->write(QStringLiteral("AUTO-SAVE: risposta testuale → ") + QFileInfo(*saved).fileName());
        }
    }
    // Chosen after the auto-save, so this placeholder can't end up in a saved file.
    const QString finalText = answer.isEmpty() ? QStringLiteral("(nessun testo finale; vedi i file prodotti)") : answer;
    QStringList names;
    for (const QString& p : produced) names << QFileInfo(p).fileName();
    log->write(rule);
    log->write(QStringLiteral("EXIT: ") + QString::number(status) + QStringLiteral(" (timedOut=") +
               (timedOut ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char(')'));
    log->write(QStringLiteral("FILE PRODOTTI: ") + names.join(QStringLiteral(", ")));
    log->write(QStringLiteral("FINAL: ") + finalText);
    log->close();

    // A result is returned for a failed or stopped child too, so callers have to look at exitCode
    // and timedOut. An empty optional means that the job was refused, its program wasn't found or
    // the launch failed.
    WorkerResult result;
    result.exitCode = status;
    result.finalText = finalText;
    result.producedFiles = produced;
    result.logURL = logPath;
    result.jobDir = folder.dir;
    result.timedOut = timedOut;
    result.sessionId = job.cli == WorkerCLI::antigravity ? latestAntigravityConversationID() : parser.sessionId;
    qCInfo(lcCLIWorker).noquote() << QStringLiteral("CLIWorker: %1 exit=%2 files=%3 timedOut=%4")
                                         .arg(raw)
                                         .arg(status)
                                         .arg(names.join(QLatin1Char(',')))
                                         .arg(timedOut);
    return result;
}

QCoro::Task<std::optional<WorkerResult>> run(WorkerJob job, Progress progress) {
    // runBlocking reports from a background thread. This wrapper queues each text on the
    // application object's thread, so progress runs there and not in the middle of the job.
    // Without a callback or an application the text is dropped. The queued call holds its own copy
    // of progress and can outlive this coroutine.
    Progress poster = [progress](const QString& text) {
        if (!progress || !QCoreApplication::instance()) return;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [progress, text] { progress(text); },
                                  Qt::QueuedConnection);
    };
    QFuture<std::optional<WorkerResult>> work = QtConcurrent::run(&workerRunPool(), workerRunCopy, std::move(job),
                                                                  std::move(poster));
    const std::optional<WorkerResult> result = co_await work;
    co_return result;
}

// Returns at once and ends no child itself: a running job notices the new number in shouldStop and
// then has its child stopped.
void cancelAll() { workerRunCancelGeneration.fetch_add(1); }

}  // namespace CLIWorker
