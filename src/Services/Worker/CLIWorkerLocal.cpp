// A worker job for the local model server: no child process, the reply is the product.

#include "Services/Worker/CLIWorker.h"

#include <memory>

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include "Services/Worker/LiveLog.h"
#include "Services/Worker/WorkerJobFolder.h"

namespace {

// Carries the job from localJobPrepare to localJobFinish, which may run on different pool threads.
// The steps follow one another and do not overlap, so it needs no lock; shared ownership keeps it
// alive while the coroutine waits.
struct LocalJobState {
    std::unique_ptr<WorkerJobFolder> folder;
    std::shared_ptr<LiveLog> log;
    QString logPath;
};

std::shared_ptr<LocalJobState> localJobPrepare(QString model, QString prompt, std::optional<QString> label,
                                               std::optional<QString> folderName, QStringList inputFiles,
                                               std::optional<QString> reuseDir) {
    auto s = std::make_shared<LocalJobState>();
    s->folder = std::make_unique<WorkerJobFolder>(prompt, label, folderName, inputFiles, reuseDir);
    s->logPath = s->folder->claimLogPath(QStringLiteral("ollama"), false);
    s->log = std::make_shared<LiveLog>(s->logPath);
    s->log->write(QStringLiteral("== WORKER Locale (Ollama) · model=") + model + QStringLiteral(" =="));
    s->log->write(QStringLiteral("jobDir: ") + s->folder->dir);
    s->log->write(QStringLiteral("prompt: ") + prompt);
    s->log->write(QString(60, QLatin1Char('-')));
    // Recorded before the model is asked, because the result lists just what is new in the folder
    // since then.
    s->folder->recordStartingNames();
    return s;
}

WorkerResult localJobFinish(std::shared_ptr<LocalJobState> s, QString answer) {
    QStringList produced = s->folder->producedFiles(false);
    // A reply is saved as a file only when the job left none and the reply is long enough. The
    // length is in code points, not UTF-16 units: 20 emoji of two units each count as 20, below
    // the 40 needed.
    if (produced.isEmpty() && answer.toUcs4().size() >= 40) {
        if (const auto saved = s->folder->autoSave(answer)) {
            produced = {*saved};
            s->log->write(QStringLiteral("AUTO-SAVE: ") + QFileInfo(*saved).fileName());
        }
    }
    QStringList names;
    for (const QString& p : produced) names << QFileInfo(p).fileName();
    // Keeps finalText from being empty. The exit code below still looks at the answer itself, so
    // this placeholder goes out with code 1.
    const QString finalText =
        answer.isEmpty() ? QStringLiteral("(nessun testo generato; il modello locale non ha risposto)") : answer;
    s->log->write(QString(60, QLatin1Char('-')));
    s->log->write(QStringLiteral("FILE PRODOTTI: ") + names.join(QStringLiteral(", ")));
    s->log->write(QStringLiteral("FINAL: ") + finalText);
    s->log->close();
    WorkerResult r;
    r.exitCode = answer.isEmpty() ? 1 : 0;
    r.finalText = finalText;
    r.producedFiles = produced;
    r.logURL = s->logPath;
    r.jobDir = s->folder->dir;
    return r;
}

}  // namespace

namespace CLIWorker {

// Three steps in strict order: the folder and log are prepared on a pool thread, the reply is
// awaited, and the files and result are written on a pool thread again. The disk work thus stays
// off the calling thread.
QCoro::Task<WorkerResult> runLocal(QString model, QString prompt, std::optional<QString> label,
                                   std::optional<QString> folderName, QStringList inputFiles,
                                   std::optional<QString> reuseDir, Generate generate) {
    QFuture<std::shared_ptr<LocalJobState>> prepare =
        QtConcurrent::run(localJobPrepare, model, prompt, label, folderName, inputFiles, reuseDir);
    const std::shared_ptr<LocalJobState> state = co_await prepare;
    std::optional<QString> reply;
    // Without a generator the reply stays empty, and the job still ends normally with a log, a
    // result and exit code 1.
    if (generate) reply = co_await generate(prompt);
    // Trimmed before it is judged, so a reply of nothing but whitespace counts as no reply.
    const QString answer = reply.value_or(QString()).trimmed();
    QFuture<WorkerResult> finish = QtConcurrent::run(localJobFinish, state, answer);
    const WorkerResult result = co_await finish;
    co_return result;
}

}  // namespace CLIWorker
