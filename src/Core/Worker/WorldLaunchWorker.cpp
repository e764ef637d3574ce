// A worker job as the world lives it: the prompt it builds, the job task with its one retry, and
// what the pet says, remembers and learns from the outcome.

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include "Brain/Ollama/OllamaBackend.h"
#include "Core/Pet/OwedAnswers.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Services/Worker/AgyLogin.h"
#include "Services/Worker/CLIWorker.h"
#include "Services/Worker/CLIWorkerSetup.h"
#include "Services/Worker/WorkerModelCatalog.h"
#include "Services/Worker/WorkerReadiness.h"
#include "Storage/ChatUpdates.h"
#include "Storage/MemoryStore.h"

TARBIK_DEFINE_LOG(lcWorldWorker, "World")

namespace {

const QString launchLanguageRule = QStringLiteral(
    "Rispondi e scrivi i file in italiano, salvo che il task chieda esplicitamente un'altra lingua.\nQuando il "
    "risultato è un contenuto (riassunto, report, lista, documento, codice…), SALVALO sempre in un file adatto nella "
    "cartella di lavoro (estensione giusta: .md, .html, ...), non limitarti a stamparlo a schermo. Per una risposta "
    "brevissima (es. un singolo link) puoi rispondere e basta.\n");
const QString launchContinuation = QStringLiteral(
    "Stai CONTINUANDO un lavoro: nella cartella di lavoro trovi già i file prodotti prima — riusali / parti da quelli "
    "invece di ricominciare da zero.\n");
const QString launchLocalSystem = QStringLiteral(
    "Sei un assistente che scrive in italiano (salvo richiesta diversa). Produci direttamente e per intero il "
    "contenuto richiesto, ben formattato. Niente preamboli o meta-commenti tipo «ecco il file»: solo il contenuto.");

struct WaitingLines {
    QStringList all;
    // The worker's own progress lines (heartbeats, the engine's notes): only news while they are new.
    QStringList passing;
};

struct WorkerLaunch {
    WorkerCLI cli = WorkerCLI::claude;
    QString model;
    // The model is the user's settings resolved at launch (not one a caller asked for by name).
    bool modelFromSettings = false;
    QString prompt;  // as the caller wrote it: label, growth task
    QString jobPrompt;
    std::optional<QString> folderName;
    QStringList inputFiles;
    std::optional<QString> reuseDir;
    std::optional<QString> resumeSessionId;
    std::optional<QString> preamble;
    bool restricted = false;
    // A private folder of inputs (text captured from another window) that must not outlive the job.
    QString removeAfterJob;
    // The job's waiting lines shown so far: the outcome takes the place of them all.
    std::shared_ptr<WaitingLines> waiting = std::make_shared<WaitingLines>();
    // The chat line the job answers: its outcome stands under it.
    std::optional<QString> answersId;
};

// Removes the job's private input folder however the job ends.
struct LaunchInputRemover {
    QString dir;
    ~LaunchInputRemover() {
        if (!dir.isEmpty()) QDir(dir).removeRecursively();
    }
};

void launchRecordReply(World& w, const QString& text, const std::optional<QString>& answersId = std::nullopt) {
    w.memory.addChat(ChatMessage{w.clock().wallNow(), false, text, QStringLiteral("worker"), std::nullopt, answersId},
                     PetMemory::chatLimit);
    MemoryStore::save(w.memory);
    ChatUpdates::shared().post();
}

void launchSpeak(World& w, const QString& line) {
    if (w.services().voice && w.services().voice->enabled()) w.services().voice->speakInternal(line);
}

void launchEvent(World& w, const QString& line) {
    if (w.services().eventLog) w.services().eventLog->event(QStringLiteral("worker"), line);
}

// Takes the job's waiting lines off the pet, shown or queued, so that what comes next shows at once.
void launchDropWaiting(World& w, WaitingLines& waiting) {
    if (w.pet.bubble && waiting.all.contains(w.pet.bubble->text)) w.pet.bubble.reset();
    std::erase_if(w.pet.bubbleQueue, [&waiting](const SpeechBubble& b) { return waiting.all.contains(b.text); });
    waiting.all.clear();
    waiting.passing.clear();
}

// The next waiting line goes behind the ones before it: the line on show is read for its own time,
// or a step that ends at once (an engine found ready from the cache) would take "mi preparo…" away
// before it was ever drawn. A progress line still queued, never seen, is outdated by a newer one.
void launchShowWaiting(World& w, WaitingLines& waiting, const QString& text, double seconds, bool passing = false) {
    std::erase_if(w.pet.bubbleQueue, [&waiting](const SpeechBubble& b) { return waiting.passing.contains(b.text); });
    w.pet.showBubble(text, seconds, false);
    waiting.all << text;
    if (passing) waiting.passing << text;
}

// The real folder of the jobs' logs, as the user finds it.
QString launchLogFolder() {
    QString dir = CLIWorker::logDir();
    const QString home = QDir::homePath();
    if (dir.startsWith(home + QLatin1Char('/'))) dir = QLatin1Char('~') + dir.mid(home.size());
    return dir + QLatin1Char('/');
}

// Ends a job that never ran: the pet walks again, says why and the flag is down.
// Blocking (a login shell may be asked): run off the main thread.
bool launchAgyInstalled() { return CLIWorkerSetup::findBinary(QStringLiteral("agy")).has_value(); }

void launchGiveUp(World& w, const WorkerLaunch& l, const QString& text, double seconds,
                  const std::optional<QString>& spoken) {
    w.pet.setState(PetState::walk, 0);
    launchDropWaiting(w, *l.waiting);
    // The answer to the user's line: a line of the pet's own on show (a dream while the user
    // closed the access panel) gives way to it, while what the access panel has just told the user
    // (paste `agy` in the Terminal) is read for its whole time first.
    OwedAnswers::showAfterAnswers(w.pet, text, seconds);
    if (spoken) launchSpeak(w, *spoken);
    launchRecordReply(w, text, l.answersId);
    w.worker.workerBusy = false;
    w.worker.workerJobLineId.reset();
}

QString launchInlineFile(const QString& path) {
    // A file the user handed over: through the door, so a pipe or a device is no text and no wait.
    const auto read = FileUtil::readAtMost(path, 99'999);
    if (!read.bytes) return {};
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(*read.bytes);
    if (utf8.hasError() || text.trimmed().isEmpty()) return {};
    return QStringLiteral("Contenuto del file ") + QFileInfo(path).fileName() + QStringLiteral(":\n") + text +
           QStringLiteral("\n\n");
}

QCoro::Task<std::optional<QString>> launchLocalGenerate(QString model, QString text) {
    OllamaBackend backend(OllamaBackend::defaultEndpoint(), model);
    const std::optional<QString> reply = co_await backend.generateChat(launchLocalSystem, text, 4000, 600);
    co_return reply;
}

void launchOutcome(World& w, const WorkerLaunch& l, const std::optional<WorkerResult>& result) {
    w.pet.setState(PetState::walk, 0);
    // The result replaces "mi preparo…" and the other waiting lines instead of queueing behind them,
    // as it does a line of the pet's own.
    launchDropWaiting(w, *l.waiting);
    const QString raw = WorkerCLIs::rawValue(l.cli);
    if (!result) {
        const QString text = QStringLiteral("⚠️ il worker non è partito (vedi log in .worker-log/)");
        OwedAnswers::showNow(w.pet, text, 7);
        launchSpeak(w, QStringLiteral("non sono riuscito a partire"));
        launchRecordReply(w, text, l.answersId);
        return;
    }
    QStringList names;
    for (const QString& p : result->producedFiles) names << QFileInfo(p).fileName();
    if (result->timedOut && names.isEmpty()) {
        // Spoken of as the second attempt: a stall with nothing produced has had its retry already.
        const QString text = QStringLiteral(
            "⏱️ si è impuntato anche al secondo tentativo — riprova tra poco o cambia modello in Impostazioni → Worker");
        OwedAnswers::showNow(w.pet, text, 9);
        launchSpeak(w, QStringLiteral("si è impuntato, riprova tra poco"));
        launchEvent(w, QStringLiteral("TIMEOUT cli=") + raw);
        launchRecordReply(w, text, l.answersId);
        return;
    }
    const QString exit = QString::number(result->exitCode);
    const QString successEvent = QStringLiteral("cli=") + raw + QStringLiteral(" files=") + names.join(QLatin1Char(',')) +
                                 QStringLiteral(" exit=") + exit;
    QString bubble, spoken, record;
    double seconds = 9;
    bool question = false;
    if (!names.isEmpty()) {
        bubble = QStringLiteral("✅ fatto! ho salvato: ") + names.join(QStringLiteral(", "));
        spoken = QStringLiteral("ho finito il lavoro");
        record = QStringLiteral("Ho salvato: ") + names.join(QStringLiteral(", ")) + QStringLiteral(".\n\n") +
                 result->finalText;
    } else if (result->exitCode != 0 || result->finalText.startsWith(QLatin1String("(nessun testo"))) {
        const QString text = QStringLiteral("⚠️ qualcosa è andato storto (dettagli nel log: ") + launchLogFolder() +
                             QLatin1Char(')');
        OwedAnswers::showNow(w.pet, text, 8);
        launchSpeak(w, QStringLiteral("qualcosa è andato storto"));
        launchEvent(w, QStringLiteral("FAIL cli=") + raw + QStringLiteral(" exit=") + exit);
        launchRecordReply(w, text, l.answersId);
        return;
    } else if (World::looksLikeWorkerQuestion(result->finalText)) {
        question = true;
        bubble = QStringLiteral("💬 ") + result->finalText.left(220) + QStringLiteral("  (rispondi pure qui)");
        spoken = QStringLiteral("ho bisogno di sapere una cosa");
        record = result->finalText;
    } else {
        bubble = QStringLiteral("✅ fatto! ") + result->finalText.left(180);
        spoken = QStringLiteral("ho finito il lavoro");
        record = result->finalText;
    }
    OwedAnswers::showNow(w.pet, bubble, seconds);
    launchSpeak(w, spoken);
    const QUrl jobDir = QUrl::fromLocalFile(result->jobDir);
    w.worker.lastWorkerJobDir = jobDir;
    w.worker.workerSession = WorkerSession{result->sessionId, l.cli, jobDir, w.clock().wallNow(), question};
    launchRecordReply(w, record, l.answersId);
    launchEvent(w, successEvent);
    w.recordWorkGrowth(l.prompt, names);
}

WorkerJob launchJobFor(const WorkerLaunch& l) {
    WorkerJob job;
    job.cli = l.cli;
    job.model = l.model;
    job.prompt = l.jobPrompt;
    job.label = l.prompt;
    job.folderName = l.folderName;
    job.inputFiles = l.inputFiles;
    job.reuseDir = l.reuseDir;
    job.resumeSessionId = l.resumeSessionId;
    job.systemPreamble = l.preamble;
    job.restricted = l.restricted;
    job.hardCapSeconds = 600;
    const bool streams = l.cli == WorkerCLI::claude || l.cli == WorkerCLI::gemini;
    job.inactivitySeconds = streams ? 90 : 600;
    job.firstOutputSeconds = streams ? 35 : 600;
    job.heartbeatSeconds = 18;
    return job;
}

QCoro::Task<> launchJobTask(QPointer<World> world, WorkerLaunch l) {
    const LaunchInputRemover inputRemover{l.removeAfterJob};
    if (!world) co_return;
    if (l.cli == WorkerCLI::antigravity) {
        const bool loggedIn = co_await AgyLogin::ensureLoggedIn();
        if (!world) co_return;
        if (!loggedIn) {
            // Without the access gate nothing would reopen the browser: the pet says what to do instead.
            QString line = QStringLiteral("🔑 mi serve l'accesso a Antigravity per lavorare — lancia `agy` una volta "
                                          "nel terminale e fai login col tuo account Google, poi riprova");
            if (AgyLogin::hasGate()) {
                // The next try opens the access panel again, on what is still to do: the installer
                // while the program is missing, else the browser login.
                QFuture<bool> looking = QtConcurrent::run(launchAgyInstalled);
                const bool installed = co_await looking;
                if (!world) co_return;
                line = installed ? QStringLiteral("🔑 mi serve l'accesso a Antigravity per lavorare — riprova quando vuoi "
                                                  "(ti riapro il browser e ti chiedo il codice)")
                                 : QStringLiteral("🔑 mi serve l'accesso a Antigravity per lavorare — riprova quando vuoi "
                                                  "(prima ti mostro l'installer di Antigravity, poi ti apro il browser e "
                                                  "ti chiedo il codice)");
            }
            launchGiveUp(*world, l, line, 8, std::nullopt);
            co_return;
        }
    }
    const QString name = WorkerCLIs::displayName(l.cli);
    // The pet's own lines and the place holders make way for "mi preparo…"; what it still owes the
    // user (the access panel's "accesso fatto!", just said) comes first.
    OwedAnswers::dropOwnLines(world->pet);
    launchDropWaiting(*world, *l.waiting);
    const QString preparing = QStringLiteral("🛠️ ") + name + QStringLiteral(": mi preparo…");
    OwedAnswers::showWaitingNow(world->pet, preparing, 14);
    l.waiting->all << preparing;
    world->pet.setState(PetState::thinking, 630);

    const WorkerReadiness readiness = co_await CLIWorkerSetup::detectAsync(l.cli, true);
    if (!world) co_return;
    if (!readiness.isReady()) {
        launchGiveUp(*world, l, CLIWorkerSetup::guidance(l.cli, readiness), 9,
                     QStringLiteral("mi serve una cosa prima di lavorare"));
        co_return;
    }

    std::optional<WorkerResult> result;
    if (l.cli == WorkerCLI::ollama) {
        // The readiness check has just read the server's models: the settings are resolved again
        // against that list, and a model named by the caller that is not on it gives way too.
        const QStringList installed = OllamaBackend::cachedInstalledModels();
        if (l.modelFromSettings || (!installed.isEmpty() && !WorkerModelCatalog::installedLocalModel(l.model, installed)))
            l.model = world->workerModel(WorkerCLI::ollama);
        // The model the user chose and the server does not hold (still downloading, or removed) is
        // never swapped for another in silence.
        const auto pinned = world->defaults().optionalString(QStringLiteral("worker.model.ollama"));
        if (pinned && !pinned->isEmpty() && *pinned != u"__custom__" &&
            !WorkerModelCatalog::installedLocalModel(*pinned, installed)) {
            const QString note =
                QStringLiteral("🦙 ") + *pinned + QStringLiteral(" non è ancora scaricato: per questo lavoro uso ") + l.model;
            launchDropWaiting(*world, *l.waiting);
            world->pet.showBubble(note, 6, false);
            launchRecordReply(*world, note, l.answersId);
            launchEvent(*world, QStringLiteral("MODEL ") + *pinned + QStringLiteral(" missing, using ") + l.model);
        }
        launchShowWaiting(*world, *l.waiting, QStringLiteral("🦙 genero in locale… (può volerci un po')"), 8);
        const QString model = l.model;
        CLIWorker::Generate generate = [model](QString text) { return launchLocalGenerate(model, std::move(text)); };
        result = co_await CLIWorker::runLocal(l.model, l.jobPrompt, l.prompt, l.folderName, l.inputFiles, l.reuseDir,
                                              generate);
    } else {
        launchShowWaiting(*world, *l.waiting, QStringLiteral("🛠️ ") + name + QStringLiteral(": mi metto al lavoro…"), 8);
        const WorkerJob job = launchJobFor(l);
        const std::shared_ptr<WaitingLines> waiting = l.waiting;
        CLIWorker::Progress progress = [world, waiting](const QString& text) {
            if (!world) return;
            // Warnings and a refused model are news and stay; the rest only says the job goes on.
            const bool news = text.startsWith(QStringLiteral("⚠️")) || text.startsWith(QLatin1String("il modello "));
            if (news) world->pet.showBubble(text, 5, false);
            else launchShowWaiting(*world, *waiting, text, 5, true);
        };
        result = co_await CLIWorker::run(job, progress);
        if (!world) co_return;
        if (result && result->timedOut && result->producedFiles.isEmpty()) {
            launchEvent(*world, QStringLiteral("STALL retry 1 cli=") + WorkerCLIs::rawValue(l.cli));
            launchShowWaiting(*world, *l.waiting, QStringLiteral("🔁 si è impuntato, ci riprovo…"), 5);
            launchSpeak(*world, QStringLiteral("ci riprovo"));
            result = co_await CLIWorker::run(job, progress);
        }
    }
    if (!world) co_return;
    launchOutcome(*world, l, result);
    world->worker.workerBusy = false;
    world->worker.workerJobLineId.reset();
    ChatUpdates::shared().post();
}

}  // namespace

void World::launchWorker(WorkerCLI cli, const QString& model, const QString& prompt,
                         const std::optional<QString>& folderName, const QStringList& inputFiles,
                         const std::optional<QString>& userEcho, const std::optional<QString>& resumeSessionId,
                         const std::optional<QUrl>& resumeJobDir, bool restricted, const QString& removeAfterJob) {
    if (worker.workerBusy) {
        if (!removeAfterJob.isEmpty()) QDir(removeAfterJob).removeRecursively();
        const QString busy = QStringLiteral("🛠️ sto già lavorando a una cosa — aspetta che finisco");
        pet.showBubble(busy, 5, false);
        if (userEcho) {
            // The user's line is kept like any other, with the refusal under it.
            const QString id = memory.openTurn ? memory.openTurn->id : ChatMessage::newId();
            memory.addChat(ChatMessage{clock().wallNow(), true, *userEcho, std::nullopt, id}, PetMemory::chatLimit);
            launchRecordReply(*this, busy, id);
        }
        return;
    }
    worker.workerBusy = true;
    WorkerLaunch l;
    if (memory.openTurn) l.answersId = memory.openTurn->id;
    if (userEcho) {
        // The line of an open turn is written under the turn's id; any other under a new one.
        if (!l.answersId) l.answersId = ChatMessage::newId();
        memory.addChat(ChatMessage{clock().wallNow(), true, *userEcho, std::nullopt, l.answersId}, PetMemory::chatLimit);
        MemoryStore::save(memory);
        ChatUpdates::shared().post();
    }
    worker.workerJobLineId = l.answersId;
    l.cli = cli;
    l.model = model;
    l.modelFromSettings = model == workerModel(cli);
    l.prompt = prompt;
    l.folderName = folderName;
    l.inputFiles = inputFiles;
    l.resumeSessionId = resumeSessionId;
    l.restricted = restricted;
    l.removeAfterJob = removeAfterJob;
    if (resumeJobDir) l.reuseDir = resumeJobDir->toLocalFile();
    else if (inputFiles.isEmpty() && worker.lastWorkerJobDir) l.reuseDir = worker.lastWorkerJobDir->toLocalFile();

    const QStringList recent = memory.recentChatLines(4);
    if (resumeSessionId) {
        // The engine's conversation already holds the rules and the context.
        l.jobPrompt = prompt;
    } else if (cli != WorkerCLI::ollama) {
        QString p = launchLanguageRule;
        if (l.reuseDir) p += launchContinuation;
        if (!recent.isEmpty())
            p += QStringLiteral("\nContesto recente della conversazione con l'utente (per capire riferimenti tipo "
                                "\"lo stesso di prima\"):\n") +
                 recent.join(QLatin1Char('\n')) + QLatin1Char('\n');
        p += QStringLiteral("\n---\n\n") + prompt;
        l.jobPrompt = p;
        l.preamble = workerPersonalityPreamble();
    } else {
        QString p;
        for (const QString& file : inputFiles) p += launchInlineFile(file);
        if (!recent.isEmpty())
            p += QStringLiteral("Contesto recente della conversazione:\n") + recent.join(QLatin1Char('\n')) +
                 QStringLiteral("\n\n");
        p += prompt;
        l.jobPrompt = p;
    }
    qCInfo(lcWorldWorker).noquote() << QStringLiteral("World: worker job cli=") + WorkerCLIs::rawValue(cli) +
                                           (restricted ? QStringLiteral(" (restricted)") : QString());
    launchJobTask(QPointer<World>(this), std::move(l));
}
