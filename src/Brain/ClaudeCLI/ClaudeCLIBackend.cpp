#include "Brain/ClaudeCLI/ClaudeCLIBackend.h"

#include <atomic>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include "Brain/ClaudeCLI/ClaudeCLIResult.h"
#include "Brain/ClaudeCLI/ClaudeCLIResume.h"
#include "Brain/ClaudeCLI/ClaudeCLIUsage.h"
#include "Brain/Cleanup/ReplyCleanup.h"
#include "Platform/ChildProcess.h"
#include "Platform/Defaults.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"
#include "Services/Worker/CLIWorkerSetup.h"
#include "Storage/TranscriptLogger.h"

TARBIK_DEFINE_LOG(lcClaudeCLI, "ClaudeCLI")

namespace {

// Set once the program quits: its children end with it.
std::atomic<bool> g_claudeStopping{false};

struct ClaudeBinaryCache {
    std::mutex lock;
    bool probed = false;
    std::optional<QString> path;
    QDateTime probedAt;
};

ClaudeBinaryCache& claudeBinaryCache() {
    static ClaudeBinaryCache cache;
    return cache;
}

bool claudeIsExecutable(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

QString claudeHome() { return qEnvironmentVariable("HOME", QDir::homePath()); }

QStringList claudeEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString inherited = env.value(QStringLiteral("PATH"));
    env.insert(QStringLiteral("PATH"), QStringList{claudeHome() + QStringLiteral("/.local/bin"), QStringLiteral("/opt/homebrew/bin"),
                                                   QStringLiteral("/usr/local/bin"), inherited}
                                           .join(QLatin1Char(':')));
    // The program must use the user's own login and plan, never a key found in our environment.
    env.remove(QStringLiteral("ANTHROPIC_API_KEY"));
    env.remove(QStringLiteral("ANTHROPIC_AUTH_TOKEN"));
    return env.toStringList();
}

ChildResult claudeRunProcess(QString bin, QStringList args, QString prompt, double timeout) {
    ChildSpec spec;
    spec.program = bin;
    spec.arguments = args;
    spec.environment = claudeEnvironment();
    spec.workingDirectory = ClaudeCLIBackend::workDir();
    spec.input = prompt.toUtf8();
    spec.timeoutSeconds = timeout;
    spec.termGraceSeconds = 1;
    spec.outputCap = ClaudeCLIBackend::outputCap;
    spec.shouldStop = [] { return g_claudeStopping.load(); };
    return ChildProcess::run(spec);
}

QCoro::Task<std::optional<QString>> claudeRun(QString bin, QString model, std::optional<QString> effort, QString prompt,
                                              double timeout, Defaults* defaults) {
    TranscriptLogger& transcript = TranscriptLogger::shared();
    QString title = QStringLiteral("CLAUDE CLI — model=") + model;
    if (effort) title += QStringLiteral(", effort=") + *effort;
    title += QStringLiteral(", timeout=%1s").arg(qint64(timeout));
    transcript.section(title);
    transcript.write(QStringLiteral("--- SYSTEM (append) ---"), false);
    transcript.write(ClaudeCLIBackend::appendedSystemText(), false);
    transcript.write(QStringLiteral("--- PROMPT (stdin) ---"), false);
    transcript.write(prompt, false);

    QElapsedTimer clock;
    clock.start();
    const QStringList args = ClaudeCLIBackend::arguments(model, effort);
    QFuture<ChildResult> running = QtConcurrent::run(claudeRunProcess, bin, args, prompt, timeout);
    const ChildResult r = co_await running;
    const QString t = QString::asprintf("%.2f", clock.elapsed() / 1000.0);

    if (r.timedOut) {
        transcript.write(QStringLiteral("--- CLAUDE CLI — TIMEOUT dopo ") + t + QStringLiteral("s ---"), false);
        qCWarning(lcClaudeCLI).noquote() << QStringLiteral("ClaudeCLI: timeout dopo ") + t + QStringLiteral("s");
        co_return std::nullopt;
    }
    const QString out = QString::fromUtf8(r.out).trimmed();
    const QString err = r.started() ? QString::fromUtf8(r.err).trimmed() : QStringLiteral("launch: ") + r.launchError;
    if (!err.isEmpty()) {
        transcript.write(QStringLiteral("--- STDERR ---"), false);
        transcript.write(err, false);
    }
    if (r.truncated) {
        transcript.write(QStringLiteral("--- CLAUDE CLI — output oltre %1 byte dopo ").arg(ClaudeCLIBackend::outputCap) + t +
                             QStringLiteral("s ---"),
                         false);
        qCWarning(lcClaudeCLI).noquote() << QStringLiteral("ClaudeCLI: output oltre il limite, processo terminato");
        co_return std::nullopt;
    }
    if (r.status != 0) {
        transcript.write(QStringLiteral("--- CLAUDE CLI — exit %1 dopo ").arg(r.status) + t + QStringLiteral("s ---"), false);
        transcript.write(out, false);
        qCWarning(lcClaudeCLI).noquote() << QStringLiteral("ClaudeCLI: exit %1 — ").arg(r.status) + err.left(200);
        co_return std::nullopt;
    }
    if (const std::optional<ClaudeCLIResult> result = ClaudeCLIResult::parse(out)) {
        transcript.write(QStringLiteral("--- CLAUDE CLI RESPONSE [exit 0, ") + t + QStringLiteral("s] ---"), false);
        transcript.write(result->text, false);
        transcript.write(QStringLiteral("--- CLAUDE CLI COSTO — ") + result->costLine(model) + QStringLiteral(" ---"), false);
        ClaudeCLIUsage::record(*result, model, defaults ? *defaults : Defaults::shared(), QDateTime::currentDateTimeUtc());
        if (result->isError) {
            qCWarning(lcClaudeCLI).noquote() << QStringLiteral("ClaudeCLI: is_error — ") + result->text.left(200);
            co_return std::nullopt;
        }
        co_return cleanupLLMResponse(result->text);
    }
    transcript.write(QStringLiteral("--- CLAUDE CLI RESPONSE [non-JSON, ") + t + QStringLiteral("s] ---"), false);
    transcript.write(out, false);
    if (ClaudeCLIResult::looksLikeJSON(out)) {
        qCWarning(lcClaudeCLI).noquote() << QStringLiteral("ClaudeCLI: JSON non riconosciuto (") + out.left(80) + QStringLiteral(")");
        co_return std::nullopt;
    }
    // Bare text is not an answer we can trust (a login prompt, a warning, a crash report): the
    // user hears that something went wrong instead of the program's words in the pet's mouth.
    qCWarning(lcClaudeCLI).noquote() << QStringLiteral("ClaudeCLI: output testo nudo (") + out.left(80) + QStringLiteral(")");
    if (effort) co_return std::nullopt;
    co_return ClaudeCLIBackend::unreadableReplyNote();
}

void claudeLogMissing() { qCWarning(lcClaudeCLI).noquote() << QStringLiteral("ClaudeCLI: binario `claude` non trovato"); }

}  // namespace

ClaudeCLIBackend::ClaudeCLIBackend(std::optional<QString> effort) : effort_(std::move(effort)) {}

QString ClaudeCLIBackend::model() const {
    std::lock_guard guard(modelLock_);
    return model_;
}

void ClaudeCLIBackend::setModel(const QString& model) {
    std::lock_guard guard(modelLock_);
    model_ = model;
}

QString ClaudeCLIBackend::displayName() const {
    return QStringLiteral("🧠 Claude ") + modelLabel(model()) + QStringLiteral(" (col tuo piano)");
}

const QStringList& ClaudeCLIBackend::allowedModels() {
    static const QStringList models = {QStringLiteral("haiku"), QStringLiteral("sonnet")};
    return models;
}

QString ClaudeCLIBackend::normalizedModel(const std::optional<QString>& name) {
    const QString n = name.value_or(QString()).trimmed().toLower();
    return allowedModels().contains(n) ? n : QStringLiteral("haiku");
}

QString ClaudeCLIBackend::modelLabel(const QString& name) {
    return normalizedModel(name) == u"sonnet" ? QStringLiteral("Sonnet") : QStringLiteral("Haiku");
}

QString ClaudeCLIBackend::unreadableReplyNote() {
    return QStringLiteral("(Claude mi ha risposto in un modo che non capisco: riprova tra poco)");
}

QString ClaudeCLIBackend::appendedSystemText() {
    return QStringList{
        QStringLiteral("Rispondi SOLO con il testo della risposta, in italiano, in prima persona, seguendo alla lettera il diario e le regole contenute nel messaggio. Niente preamboli, niente note su come hai ragionato."),
        QStringLiteral("Regole di forma (tarate il 09/10 sulle conversazioni vere):"),
        QStringLiteral("- Parti dal contenuto: non ripetere né parafrasare la domanda in apertura («mi chiedi…», «ripeto:…», «hai ragione a…»)."),
        QStringLiteral("- Per l'utente non esistono strumenti, prompt, istruzioni, regole, file o tool: non nominarli mai, nemmeno per dire che non li usi."),
        QStringLiteral("- Sei il personaggio del diario, sempre in prima persona: mai parlare di te in terza persona, mai «sono un'IA / un modello / un'entità software»."),
        QStringLiteral("- Niente formule da assistente: non aprire con «certo», «scusa», «hai ragione», non chiudere con offerte di aiuto o domande di cortesia."),
        QStringLiteral("- Le statistiche (fame, CPU, batteria…) non si recitano a bollettino: al massimo una cifra, dentro la frase, solo se la domanda riguarda quello."),
        QStringLiteral("- Lunghezza: 1-3 frasi di norma; ti allunghi solo se la richiesta lo esige davvero."),
        QStringLiteral("- Il tag [AFF: …], se richiesto, va alla fine, da solo."),
    }
        .join(QLatin1Char('\n'));
}

QStringList ClaudeCLIBackend::arguments(const QString& model, const std::optional<QString>& effort) {
    QStringList args = {QStringLiteral("-p"), QStringLiteral("--model"), normalizedModel(model), QStringLiteral("--output-format"),
                        QStringLiteral("json"), QStringLiteral("--tools"), QString(), QStringLiteral("--setting-sources"), QString(),
                        QStringLiteral("--no-session-persistence"), QStringLiteral("--strict-mcp-config"),
                        QStringLiteral("--append-system-prompt"), appendedSystemText()};
    if (effort && !effort->isEmpty()) args << QStringLiteral("--effort") << *effort;
    return args;
}

std::optional<QString> ClaudeCLIBackend::preferredBinary(const QString& home, const std::function<bool(const QString&)>& isExecutable) {
    for (const QString& path : {home + QStringLiteral("/.local/bin/claude"), QStringLiteral("/opt/homebrew/bin/claude"),
                                QStringLiteral("/usr/local/bin/claude")})
        if (isExecutable(path)) return path;
    return std::nullopt;
}

std::optional<QString> ClaudeCLIBackend::binaryPath() {
    ClaudeBinaryCache& cache = claudeBinaryCache();
    std::lock_guard guard(cache.lock);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (cache.probed && (cache.path || cache.probedAt.secsTo(now) < 60)) return cache.path;
    cache.path = preferredBinary(claudeHome(), claudeIsExecutable);
    if (!cache.path) cache.path = CLIWorkerSetup::findBinary(QStringLiteral("claude"));
    cache.probed = true;
    cache.probedAt = now;
    return cache.path;
}

void ClaudeCLIBackend::forgetBinary() {
    ClaudeBinaryCache& cache = claudeBinaryCache();
    std::lock_guard guard(cache.lock);
    cache.probed = false;
    cache.path.reset();
}

QString ClaudeCLIBackend::workDir() {
    const QString dir = Paths::appSupport() + QStringLiteral("/Gorvantile/claude-brain");
    QDir().mkpath(dir);
    return dir;
}

QDateTime ClaudeCLIBackend::launchedAt() {
    static const QDateTime first = QDateTime::currentDateTimeUtc();
    return first;
}

void ClaudeCLIBackend::stopAll() { g_claudeStopping.store(true); }

void ClaudeCLIResume::afterStop() { g_claudeStopping.store(false); }

QCoro::Task<std::optional<QString>> ClaudeCLIBackend::run(QString prompt, double timeoutSeconds, Defaults* defaults) {
    if (g_claudeStopping.load()) co_return std::nullopt;
    const std::optional<QString> bin = binaryPath();
    if (!bin) {
        claudeLogMissing();
        co_return std::nullopt;
    }
    co_return co_await claudeRun(*bin, normalizedModel(model()), effort_, std::move(prompt), timeoutSeconds, defaults);
}

QCoro::Task<std::optional<QString>> ClaudeCLIBackend::generate(QString prompt) { return run(std::move(prompt), 90); }

QCoro::Task<std::optional<QString>> ClaudeCLIBackend::generateLong(QString prompt) { return run(std::move(prompt), 180); }
