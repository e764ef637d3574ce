/*
 * Finds out whether a worker's program is installed and logged in, remembers a good answer for 900
 * seconds and puts the state into Italian for the user. detect() does the blocking work for the
 * command-line programs, and detectAsync() moves it to a pool thread; for ollama it talks to the
 * daemon instead and refreshes the model list that detect() reads. One mutex guards the cache, the
 * strict agy login time and the setting of the test clock. The slow program runs happen outside
 * that lock.
 */
#include "Services/Worker/WorkerReadiness.h"

#include <chrono>
#include <map>
#include <mutex>

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include "Brain/Ollama/OllamaBackend.h"
#include "Brain/Ollama/OllamaSetup.h"
#include "Services/Worker/CLIWorkerSetup.h"

namespace {

std::mutex readinessCacheLock;
// Holds the time of the last good answer per program; a program that is not ready has no entry.
std::map<WorkerCLI, double> readinessReadyCache;
// Steady-clock seconds of the last strict agy proof, or 0 for none.
double readinessAgyStrictLogin = 0;
std::function<double()> readinessClockOverride;

// Called with readinessCacheLock held, so it must not take the lock itself: std::mutex is not
// recursive and the thread would wait for itself.
double readinessNow() {
    if (readinessClockOverride) return readinessClockOverride();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// An entry stored at 100 still counts at 999 and has expired at 1000.
bool readinessCachedReady(WorkerCLI cli) {
    std::lock_guard guard(readinessCacheLock);
    const auto it = readinessReadyCache.find(cli);
    return it != readinessReadyCache.end() && readinessNow() - it->second < 900;
}

// A bad answer erases the entry and is not remembered, so a user who has just logged in is checked
// again at the next call.
void readinessSetReady(WorkerCLI cli, bool ok) {
    std::lock_guard guard(readinessCacheLock);
    if (ok) readinessReadyCache[cli] = readinessNow();
    else readinessReadyCache.erase(cli);
}

// Makes the marker search independent of spacing and case: `"loggedIn": true` becomes
// `"loggedin":true`. Just plain spaces are removed, not tabs or line breaks.
QString readinessNormalised(QString text) { return text.remove(QLatin1Char(' ')).toLower(); }

bool readinessIsLoggedIn(WorkerCLI cli, const QString& binary) {
    switch (cli) {
    case WorkerCLI::ollama: return true;
    case WorkerCLI::antigravity:
        // The strict check belongs to the login gate; this run only wakes the program up.
        CLIWorkerSetup::runSync(binary, {QStringLiteral("models")}, 25);
        return true;
    case WorkerCLI::gemini: {
        const QString home = qEnvironmentVariable("HOME");
        const QFileInfo accounts(home + QStringLiteral("/.gemini/google_accounts.json"));
        // Judged from files alone, without starting the program. An accounts file of fewer than 3
        // bytes, such as "{}", proves nothing, and the credentials file then decides.
        if (accounts.exists() && accounts.size() >= 3) return true;
        return QFileInfo::exists(home + QStringLiteral("/.gemini/oauth_creds.json"));
    }
    case WorkerCLI::claude: {
        const auto first = CLIWorkerSetup::runSync(binary, {QStringLiteral("auth"), QStringLiteral("status")}, 45);
        // The optional tells an answer from silence: a clear "false" returns here as well, and
        // only output without a marker leads to the second run. Both runs together can take 45 +
        // 60 = 105 seconds.
        if (const auto v = CLIWorkerSetup::claudeLoginMarker(first.second)) return *v;
        const auto second = CLIWorkerSetup::runSync(binary, {QStringLiteral("auth"), QStringLiteral("status")}, 60);
        // An older program, a time-out or a launch error names neither: count it as logged in.
        return CLIWorkerSetup::claudeLoginMarker(second.second).value_or(true);
    }
    }
    return false;
}

// For ollama the state notLoggedIn means that no model is installed, hence a hint to download one
// and not to log in.
QString readinessLoginHint(WorkerCLI cli) {
    switch (cli) {
    case WorkerCLI::claude:
        return QStringLiteral("lancia `claude` una volta nel terminale e fai login (abbonamento Claude o API key)");
    case WorkerCLI::gemini: return QStringLiteral("lancia `gemini` una volta nel terminale e fai login col tuo account Google");
    case WorkerCLI::antigravity:
        return QStringLiteral("lancia `agy` una volta nel terminale e fai login col tuo account Google");
    case WorkerCLI::ollama:
        return QStringLiteral("scarica un modello: `ollama pull qwen2.5:1.5b` (per documenti meglio un 7-8B)");
    }
    return {};
}

QString readinessInstallHint(WorkerCLI cli) {
    switch (cli) {
    case WorkerCLI::claude: return QStringLiteral("npm install -g @anthropic-ai/claude-code");
    case WorkerCLI::gemini: return QStringLiteral("npm install -g @google/gemini-cli");
    case WorkerCLI::antigravity:
        // Shown for the user to read and run; the pet itself never pipes a download into a shell.
        return QStringLiteral("installa Antigravity CLI: curl -fsSL https://antigravity.google/cli/install.sh | bash");
    case WorkerCLI::ollama:
        return QStringLiteral("installa Ollama da ollama.com e avvialo, poi `ollama pull qwen2.5:1.5b`");
    }
    return {};
}

// A daemon that is down gets one start and one more question. If it still does not answer, the
// result is notInstalled, even when the program is on the disk.
QCoro::Task<WorkerReadiness> readinessOllama() {
    bool up = co_await OllamaSetup::isDaemonUp();
    if (!up) {
        co_await OllamaSetup::startDaemon();
        up = co_await OllamaSetup::isDaemonUp();
    }
    if (!up) co_return WorkerReadiness::notInstalled();
    const QStringList models = co_await OllamaSetup::listInstalledModels();
    // Stored even when empty, because the synchronous detect() answers for ollama from this list
    // alone.
    OllamaBackend::setCachedInstalledModels(models);
    co_return models.isEmpty() ? WorkerReadiness::notLoggedIn(QStringLiteral("ollama"))
                               : WorkerReadiness::ready(QStringLiteral("ollama"));
}

}  // namespace

QString WorkerReadiness::describe() const {
    switch (kind) {
    case Kind::ready: return QStringLiteral("ready(") + binary + QLatin1Char(')');
    case Kind::notLoggedIn: return QStringLiteral("notLoggedIn(") + binary + QLatin1Char(')');
    case Kind::needsNode: return QStringLiteral("needsNode(") + binary + QLatin1Char(')');
    case Kind::notInstalled: return QStringLiteral("notInstalled");
    }
    return {};
}

namespace CLIWorkerSetup {

// Gives nothing when neither marker is present, which leaves the meaning of silence to the caller.
std::optional<bool> claudeLoginMarker(const QString& output) {
    const QString n = readinessNormalised(output);
    if (n.contains(QLatin1String("\"loggedin\":true"))) return true;
    if (n.contains(QLatin1String("\"loggedin\":false"))) return false;
    return std::nullopt;
}

WorkerReadiness detect(WorkerCLI cli, bool useCache) {
    // Asks no daemon, so the answer is as old as the cached list. An empty list gives notInstalled
    // here, while detectAsync() reports notLoggedIn for a running daemon without models.
    if (cli == WorkerCLI::ollama)
        return OllamaBackend::cachedInstalledModels().isEmpty() ? WorkerReadiness::notInstalled()
                                                                : WorkerReadiness::ready(QStringLiteral("ollama"));
    const auto path = findBinary(WorkerCLIs::executable(cli));
    if (!path) {
        // Forgets an earlier good answer, so a program that is installed again gets a real check.
        std::lock_guard guard(readinessCacheLock);
        readinessReadyCache.erase(cli);
        return WorkerReadiness::notInstalled();
    }
    // Before the cache: a remembered login never hides a missing Node.js.
    if (cli == WorkerCLI::claude && !findBinary(QStringLiteral("node"))) return WorkerReadiness::needsNode(*path);
    // useCache only governs reading: with false the check runs, and its result still refreshes the
    // cache below.
    if (useCache && readinessCachedReady(cli)) return WorkerReadiness::ready(*path);
    // Runs without the lock, because it can take more than a minute and other threads would wait
    // all that time to read the cache.
    const bool ok = readinessIsLoggedIn(cli, *path);
    readinessSetReady(cli, ok);
    return ok ? WorkerReadiness::ready(*path) : WorkerReadiness::notLoggedIn(*path);
}

QCoro::Task<WorkerReadiness> detectAsync(WorkerCLI cli, bool useCache) {
    if (cli == WorkerCLI::ollama) {
        const WorkerReadiness r = co_await readinessOllama();
        co_return r;
    }
    // The blocking check occupies a pool thread while the awaiting coroutine is suspended.
    QFuture<WorkerReadiness> work = QtConcurrent::run(&CLIWorkerSetup::detect, cli, useCache);
    const WorkerReadiness r = co_await work;
    co_return r;
}

// Starts the checks and returns at once. Dropping the future neither cancels nor waits for the
// run; its use is the cache entry it leaves. For ollama it just reads the cached list.
void prewarm(const std::vector<WorkerCLI>& clis) {
    for (WorkerCLI cli : clis) {
        QFuture<WorkerReadiness> ignored = QtConcurrent::run(&CLIWorkerSetup::detect, cli, false);
        Q_UNUSED(ignored);
    }
}

void invalidate(WorkerCLI cli) {
    std::lock_guard guard(readinessCacheLock);
    readinessReadyCache.erase(cli);
    // For agy the strict proof goes together with the cache entry; otherwise the login gate would
    // go on accepting the old one.
    if (cli == WorkerCLI::antigravity) readinessAgyStrictLogin = 0;
}

// The notLoggedIn and notInstalled texts end in the hint for this program, so a new WorkerCLI
// value needs an entry in both hint functions; without one they return an empty string.
QString guidance(WorkerCLI cli, const WorkerReadiness& readiness) {
    const QString name = WorkerCLIs::displayName(cli);
    switch (readiness.kind) {
    case WorkerReadiness::Kind::ready: return QStringLiteral("✅ ") + name + QStringLiteral(": pronto.");
    case WorkerReadiness::Kind::notLoggedIn:
        return QStringLiteral("🔑 ") + name + QStringLiteral(" installato ma non loggato — ") + readinessLoginHint(cli);
    case WorkerReadiness::Kind::notInstalled:
        return QStringLiteral("❌ ") + name + QStringLiteral(" non installato. Installa con:\n    ") +
               readinessInstallHint(cli);
    case WorkerReadiness::Kind::needsNode:
        return QStringLiteral("⚙️ ") + name + QStringLiteral(" richiede Node.js. Installalo (es. `sudo apt install nodejs npm`).");
    }
    return {};
}

double lastAgyStrictLogin() {
    std::lock_guard guard(readinessCacheLock);
    return readinessAgyStrictLogin;
}

// The caller must pass steady-clock seconds, since the age is later computed against that clock.
void setLastAgyStrictLogin(double monotonicSeconds) {
    std::lock_guard guard(readinessCacheLock);
    readinessAgyStrictLogin = monotonicSeconds;
}

// An empty function brings the steady clock back. The replacement runs while the lock is held, so
// it must not call anything here that takes the lock.
void setReadinessClockForTests(std::function<double()> now) {
    std::lock_guard guard(readinessCacheLock);
    readinessClockOverride = std::move(now);
}

}  // namespace CLIWorkerSetup
