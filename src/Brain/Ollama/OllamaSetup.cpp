#include "Brain/Ollama/OllamaSetup.h"
#include "Model/JsonParse.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QCoro/QCoroTimer>

#include "Brain/Ollama/OllamaBackend.h"
#include "Platform/HttpClient.h"
#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcOllamaSetup, "OllamaSetup")

using nlohmann::json;

namespace {

QUrl ollamaSetupUrl(const char* path) { return QUrl(OllamaBackend::configuredBaseUrl() + QLatin1String(path)); }

}  // namespace

namespace OllamaSetup {

std::optional<QString> findBinary() {
    const QString home = qEnvironmentVariable("HOME", QDir::homePath());
    for (const QString& path : {QStringLiteral("/usr/local/bin/ollama"), QStringLiteral("/usr/bin/ollama"),
                                home + QStringLiteral("/.local/bin/ollama")})
        if (QFileInfo::exists(path)) return path;
    return std::nullopt;
}

QCoro::Task<bool> isDaemonUp() {
    const HttpResponse r = co_await HttpClient::get(ollamaSetupUrl("/api/tags"), 2);
    co_return r.status == 200;
}

QCoro::Task<bool> startDaemon() {
    const std::optional<QString> binary = findBinary();
    if (!binary) co_return false;
    QProcess process;
    process.setProgram(*binary);
    process.setArguments({QStringLiteral("serve")});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    // The server outlives this program: it is the user's, not ours.
    if (!process.startDetached()) {
        qCWarning(lcOllamaSetup).noquote() << QStringLiteral("OllamaSetup: failed to start daemon: ") + process.errorString();
        co_return false;
    }
    for (int failed = 0; failed < 20; ++failed) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(500));
        if (co_await isDaemonUp()) co_return true;
    }
    co_return false;
}

QCoro::Task<OllamaStatus> status() {
    if (co_await isDaemonUp()) co_return OllamaStatus{OllamaStatus::Kind::running, {}};
    if (const auto path = findBinary()) co_return OllamaStatus{OllamaStatus::Kind::installedNotRunning, *path};
    co_return OllamaStatus{OllamaStatus::Kind::notInstalled, {}};
}

static QStringList ollamaSetupNames(const HttpResponse& r) {
    if (r.status != 200) return {};
    const json root = Json::parseOrDiscarded(r.body);
    if (!root.is_object() || !root.contains("models") || !root["models"].is_array()) return {};
    QStringList names;
    for (const json& m : root["models"]) {
        if (!m.is_object() || !m.contains("name") || !m["name"].is_string()) return {};
        names << QString::fromStdString(m["name"].get<std::string>());
    }
    return names;
}

QCoro::Task<QStringList> listInstalledModels() {
    co_return ollamaSetupNames(co_await HttpClient::get(ollamaSetupUrl("/api/tags"), 5));
}

QCoro::Task<QStringList> listLoadedModels() {
    co_return ollamaSetupNames(co_await HttpClient::get(ollamaSetupUrl("/api/ps"), 5));
}

std::optional<QString> installedModelNamed(const QStringList& installedNames, const QString& id) {
    if (id.isEmpty()) return std::nullopt;
    if (installedNames.contains(id)) return id;
    // "gemma4" is what the server calls "gemma4:latest"; any other tag of it serves as well. A
    // name that is only a prefix ("qwen" of "qwen2.5:7b") is another model.
    if (id.contains(QLatin1Char(':'))) return std::nullopt;
    const QString latest = id + QStringLiteral(":latest");
    if (installedNames.contains(latest)) return latest;
    for (const QString& name : installedNames)
        if (name.startsWith(id + QLatin1Char(':'))) return name;
    return std::nullopt;
}

bool installedListHolds(const QStringList& installedNames, const QString& id) {
    return installedModelNamed(installedNames, id).has_value();
}

QCoro::Task<bool> isModelInstalled(QString id) {
    const QStringList names = co_await listInstalledModels();
    co_return installedListHolds(names, id);
}

std::optional<json> decodePullEvent(const QByteArray& line) {
    const json event = Json::parseOrDiscarded(line);
    if (!event.is_object()) return std::nullopt;
    if (event.contains("status") && !event["status"].is_string()) return std::nullopt;
    if (event.contains("error") && !event["error"].is_string()) return std::nullopt;
    for (const char* key : {"total", "completed"})
        if (event.contains(key) && !event[key].is_number_integer()) return std::nullopt;
    return event;
}

QCoro::Task<bool> pullModel(QString id, std::function<void(const OllamaPullProgress&)> progress) {
    const json body = {{"name", id.toStdString()}, {"stream", true}};
    auto outcome = std::make_shared<std::optional<bool>>();
    auto onLine = [outcome, progress](const QByteArray& line) {
        const std::optional<json> event = decodePullEvent(line);
        if (!event) return true;
        const QString error = QString::fromStdString(event->value("error", std::string()));
        if (!error.isEmpty()) {
            qCWarning(lcOllamaSetup).noquote() << QStringLiteral("Ollama pull error: ") + error;
            *outcome = false;
            return false;
        }
        OllamaPullProgress p;
        p.status = QString::fromStdString(event->value("status", std::string()));
        if (event->contains("total")) p.total = (*event)["total"].get<qint64>();
        if (event->contains("completed")) p.completed = (*event)["completed"].get<qint64>();
        if (progress) progress(p);
        if (p.status.toLower().contains(QLatin1String("success"))) {
            *outcome = true;
            return false;
        }
        return true;
    };
    const HttpResponse r = co_await HttpClient::postJsonLines(
        ollamaSetupUrl("/api/pull"), QByteArray::fromStdString(body.dump()), 600, onLine);
    if (*outcome) co_return **outcome;
    if (r.transportFailed() && r.body.isEmpty() && !r.error.isEmpty() && r.status == 0) {
        qCWarning(lcOllamaSetup).noquote() << QStringLiteral("Ollama pull exception: ") + r.error;
        co_return false;
    }
    if (r.status != 200) co_return false;
    if (!r.error.isEmpty()) {
        qCWarning(lcOllamaSetup).noquote() << QStringLiteral("Ollama pull exception: ") + r.error;
        co_return false;
    }
    // The stream ended without saying the model is complete: nothing tells us it is.
    qCWarning(lcOllamaSetup).noquote() << QStringLiteral("Ollama pull: il flusso è finito senza conferma di successo");
    co_return false;
}

}  // namespace OllamaSetup
