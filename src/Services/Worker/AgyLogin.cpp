/*
 * Decides whether agy counts as logged in and prepares its settings file for a login. The strict
 * proof runs the binary with `models` and, on success, stores the time through
 * setLastAgyStrictLogin, so a check within the next 900 seconds can skip the run. ensureLoggedIn
 * asks the connected gate when there is one and otherwise awaits the detection, which blocks a
 * pool thread and not the caller. ensureOAuthPersonal is independent of that: it merges one value
 * into a JSON file and returns a sentence when it could not.
 */
#include "Services/Worker/AgyLogin.h"

#include <cerrno>
#include <chrono>

#include <QDir>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>
#include <nlohmann/json.hpp>

#include "Platform/FileUtil.h"
#include "Services/Utilities/RegularFile.h"
#include "Services/Worker/CLIWorkerSetup.h"

namespace {

// Seconds on the steady clock, so a change of the wall clock cannot age or renew a proof.
// AgyLoginSession::finish stores its times on the same clock; mixing in another would make the
// differences meaningless.
double agyLoginNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Exit code 0 alone is not enough: a run that prints nothing but whitespace counts as not logged
// in.
bool agyLoginModelsPass(const QString& binary, double timeout) {
    const auto [status, text] = CLIWorkerSetup::runSync(binary, {QStringLiteral("models")}, timeout);
    return status == 0 && !text.trimmed().isEmpty();
}

// Looks for the binary first, so a remembered proof cannot report a removed program as ready. It
// blocks while agy runs and therefore belongs on a pool thread.
WorkerReadiness agyLoginGateBlocking() {
    const auto path = CLIWorkerSetup::findBinary(QStringLiteral("agy"));
    if (!path) return WorkerReadiness::notInstalled();
    if (CLIWorkerSetup::agyStrictRecentlyLoggedIn()) return WorkerReadiness::ready(*path);
    return CLIWorkerSetup::isAgyLoggedInStrict(*path) ? WorkerReadiness::ready(*path)
                                                      : WorkerReadiness::notLoggedIn(*path);
}

}  // namespace

namespace CLIWorkerSetup {

bool isAgyLoggedInStrict(const QString& binary) {
    // The second, longer try runs only after the first has failed, so the worst case is about 20 +
    // 35 = 55 seconds.
    if (!agyLoginModelsPass(binary, 20) && !agyLoginModelsPass(binary, 35)) return false;
    setLastAgyStrictLogin(agyLoginNow());
    return true;
}

bool agyStrictRecentlyLoggedIn() {
    const double at = lastAgyStrictLogin();
    // Zero stands for no proof, which is what invalidate() stores. With a proof at 1000, the
    // answer is still true at 1899 and false from 1900 on.
    return at > 0 && agyLoginNow() - at < 900;
}

QCoro::Task<WorkerReadiness> detectAgyForGate() {
    QFuture<WorkerReadiness> work = QtConcurrent::run(agyLoginGateBlocking);
    const WorkerReadiness r = co_await work;
    co_return r;
}

}  // namespace CLIWorkerSetup

namespace AgyLogin {

namespace {
Gate agyLoginGate;
}  // namespace

void setGate(Gate gate) { agyLoginGate = std::move(gate); }
bool hasGate() { return static_cast<bool>(agyLoginGate); }

QCoro::Task<bool> ensureLoggedIn() {
    if (agyLoginGate) {
        // A copy, because setGate may replace the global while this coroutine is suspended; the
        // copy keeps the callable and its captures alive until the answer is in.
        const Gate gate = agyLoginGate;
        // Named first: this compiler mishandles temporaries inside an awaited call.
        QCoro::Task<bool> answer = gate();
        const bool ok = co_await std::move(answer);
        co_return ok;
    }
    const WorkerReadiness r = co_await CLIWorkerSetup::detectAgyForGate();
    co_return r.kind != WorkerReadiness::Kind::notLoggedIn;
}

}  // namespace AgyLogin

namespace AgySettings {

std::optional<QString> ensureOAuthPersonal() {
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty()) home = QDir::homePath();
    const QString dir = home + QStringLiteral("/.gemini");
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/settings.json");
    nlohmann::json root = nlohmann::json::object();
    QFile in;
    const FileUtil::Kind kind = RegularFile::open(in, path);
    // Saved at once, before another call can overwrite errno. A missing file with ENOENT goes on
    // and gets created; missing with another error, such as EACCES, is treated as unreadable.
    const int openError = errno;
    // Another program's file: a pipe in its place would hold the pet until a writer comes.
    if (kind == FileUtil::Kind::other)
        return path + QStringLiteral(" ") + RegularFile::notRegularText() + QStringLiteral(": lo lascio com'è");
    if (kind == FileUtil::Kind::folder || (kind == FileUtil::Kind::missing && openError != ENOENT))
        return QStringLiteral("non riesco a leggere ") + path + QStringLiteral(": lo lascio com'è");
    if (kind == FileUtil::Kind::regular) {
        const QByteArray bytes = in.readAll();
        if (in.error() != QFileDevice::NoError)
            return QStringLiteral("non riesco a leggere ") + path + QStringLiteral(": lo lascio com'è");
        if (!bytes.trimmed().isEmpty()) {
            // The last argument turns exceptions off: bad JSON comes back as a discarded value,
            // which the test below catches.
            root = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
            // Never write over a file we could not understand: the user's other settings live there.
            if (root.is_discarded() || !root.is_object())
                return path + QStringLiteral(" non è un JSON valido: lo lascio com'è, sistemalo o cancellalo e riprova");
        } else {
            root = nlohmann::json::object();
        }
    }
    // Works on copies from the outside in and puts them back from the inside out, so sibling keys
    // survive: {"security":{"auth":{"x":1},"y":2}} keeps both x and y and gains selectedType. A
    // security or auth value that is not an object is replaced by a fresh one.
    nlohmann::json security = root.contains("security") && root["security"].is_object() ? root["security"]
                                                                                          : nlohmann::json::object();
    nlohmann::json auth = !security.empty() && security.contains("auth") && security["auth"].is_object()
                              ? security["auth"]
                              : nlohmann::json::object();
    auth["selectedType"] = "oauth-personal";
    security["auth"] = auth;
    root["security"] = security;
    const QByteArray text = QByteArray::fromStdString(root.dump(2)) + '\n';
    if (!FileUtil::writeAtomically(path, text)) return QStringLiteral("non riesco a scrivere ") + path;
    return std::nullopt;
}

}  // namespace AgySettings
