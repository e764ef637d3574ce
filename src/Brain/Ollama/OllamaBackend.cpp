#include "Brain/Ollama/OllamaBackend.h"
#include "Model/JsonParse.h"

#include <mutex>

#include <QElapsedTimer>

#include "Brain/Cleanup/ReplyCleanup.h"
#include "Platform/Defaults.h"
#include "Platform/HttpClient.h"
#include "Platform/Log.h"
#include "Storage/LocalTranscriptLogger.h"

TARBIK_DEFINE_LOG(lcOllama, "Ollama")

using nlohmann::json;

namespace {

std::mutex installedModelsLock;
QStringList installedModelsCache;

QString ollamaRule() { return QString(70, QLatin1Char('=')); }

void ollamaHeader(LocalTranscriptLogger& t, const QString& model, int numPredict, double timeoutSec) {
    t.write(QStringLiteral("\n") + ollamaRule(), true);
    t.write(QStringLiteral("OLLAMA CHAT — model=%1, num_predict=%2, timeout=%3s").arg(model).arg(numPredict).arg(qint64(timeoutSec)), true);
    t.write(ollamaRule(), true);
}

json ollamaChatBody(const QString& model, json messages, int numPredict) {
    return {{"model", model.toStdString()},
            {"messages", std::move(messages)},
            {"stream", false},
            {"keep_alive", -1},
            {"options", {{"temperature", 0.7}, {"num_predict", numPredict}}}};
}

// The reply's message.content, or why there is none. Only a 200 answer counts: a server that
// answers an error status has not answered the question, whatever its body holds.
std::optional<QString> ollamaContent(const HttpResponse& r, QString& why) {
    if (r.transportFailed()) {
        why = r.error;
        return std::nullopt;
    }
    const json root = Json::parseOrDiscarded(r.body);
    if (r.status != 200) {
        why = QStringLiteral("HTTP %1").arg(r.status);
        if (root.is_object() && root.contains("error") && root["error"].is_string())
            why += QStringLiteral(": ") + QString::fromStdString(root["error"].get<std::string>());
        return std::nullopt;
    }
    if (!root.is_object() || !root.contains("message") || !root["message"].is_object() ||
        !root["message"].contains("content") || !root["message"]["content"].is_string()) {
        why = QStringLiteral("risposta senza message.content");
        return std::nullopt;
    }
    // Bounded where it enters: the clean-up passes and the chat must not get a runaway answer whole.
    return QString::fromStdString(root["message"]["content"].get<std::string>()).left(40'000);
}

QByteArray ollamaSerialize(const json& body) { return QByteArray::fromStdString(body.dump(-1, ' ', false, json::error_handler_t::replace)); }

QCoro::Task<std::optional<QString>> ollamaCall(QUrl chatUrl, QString model, QString prompt, int numPredict, double timeoutSec) {
    QStringList lines = prompt.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString label = (lines.isEmpty() ? prompt.left(120) : lines.last()).left(60);
    LocalTranscriptLogger& t = LocalTranscriptLogger::shared();
    t.startSession(label);
    ollamaHeader(t, model, numPredict, timeoutSec);
    t.write(QStringLiteral("--- PROMPT ---"), false);
    t.write(prompt, false);
    const json body = ollamaChatBody(model, json::array({{{"role", "user"}, {"content", prompt.toStdString()}}}), numPredict);
    QElapsedTimer elapsed;
    elapsed.start();
    const HttpResponse r = co_await HttpClient::postJson(chatUrl, ollamaSerialize(body), timeoutSec);
    const QString secs = QString::asprintf("%.2f", elapsed.elapsed() / 1000.0);
    if (!r.transportFailed()) {
        t.write(QStringLiteral("--- RESPONSE [") + secs + QStringLiteral("s] ---"), false);
        const QString text = QString::fromUtf8(r.body);
        t.write(text.toUtf8() == r.body ? text : QStringLiteral("(non testo)"), false);
    }
    QString why;
    const std::optional<QString> content = ollamaContent(r, why);
    if (!content) {
        t.write(QStringLiteral("--- ERROR (after ") + secs + QStringLiteral("s) ---"), false);
        t.write(why, false);
        qCWarning(lcOllama).noquote() << QStringLiteral("Ollama error: ") + why;
        co_return std::nullopt;
    }
    const std::optional<QString> cleaned = cleanupLLMResponse(*content);
    t.write(QStringLiteral("--- FINAL TEXT ---"), false);
    t.write(cleaned.value_or(QStringLiteral("(nil)")), false);
    co_return cleaned;
}

QCoro::Task<std::optional<QString>> ollamaChat(QUrl chatUrl, QString model, QString system, QString user, int numPredict,
                                               double timeoutSec) {
    json messages = json::array();
    if (!system.isEmpty()) messages.push_back({{"role", "system"}, {"content", system.toStdString()}});
    messages.push_back({{"role", "user"}, {"content", user.toStdString()}});
    LocalTranscriptLogger& t = LocalTranscriptLogger::shared();
    t.startSession(user.left(60));
    ollamaHeader(t, model, numPredict, timeoutSec);
    t.write(QStringLiteral("--- SYSTEM ---"), false);
    t.write(system, false);
    t.write(QStringLiteral("--- USER ---"), false);
    t.write(user, false);
    const HttpResponse r =
        co_await HttpClient::postJson(chatUrl, ollamaSerialize(ollamaChatBody(model, messages, numPredict)), timeoutSec);
    QString why;
    const std::optional<QString> content = ollamaContent(r, why);
    if (!content) {
        t.write(QStringLiteral("--- ERROR ---"), false);
        t.write(why, false);
        qCWarning(lcOllama).noquote() << QStringLiteral("Ollama chat error: ") + why;
        co_return std::nullopt;
    }
    const std::optional<QString> cleaned = cleanupLLMResponse(*content);
    t.write(QStringLiteral("--- FINAL TEXT ---"), false);
    t.write(cleaned.value_or(QStringLiteral("(nil)")), false);
    co_return cleaned;
}

QCoro::Task<void> ollamaGenerateRequest(QUrl endpoint, QString model, int keepAlive, double timeoutSec) {
    const json body = {{"model", model.toStdString()}, {"prompt", ""}, {"stream", false}, {"keep_alive", keepAlive}};
    co_await HttpClient::postJson(endpoint, ollamaSerialize(body), timeoutSec);
}

}  // namespace

QString emoji(LocalModelTier tier) {
    switch (tier) {
    case LocalModelTier::tiny:
        return QStringLiteral("🐭");
    case LocalModelTier::small:
        return QStringLiteral("🐯");
    case LocalModelTier::medium:
        break;
    }
    return QStringLiteral("🦁");
}

OllamaBackend::OllamaBackend(QUrl endpoint_, std::optional<QString> modelOverride_)
    : endpoint(std::move(endpoint_)), modelOverride(std::move(modelOverride_)) {}

QString OllamaBackend::defaultBaseUrl() { return QStringLiteral("http://127.0.0.1:11434"); }

QString OllamaBackend::configuredBaseUrl() {
    QString set = Defaults::shared().stringValue(QStringLiteral("ollama.baseURL")).trimmed();
    while (set.endsWith(QLatin1Char('/'))) set.chop(1);
    return set.isEmpty() ? defaultBaseUrl() : set;
}

QUrl OllamaBackend::defaultEndpoint() { return QUrl(configuredBaseUrl() + QStringLiteral("/api/generate")); }

QUrl OllamaBackend::chatUrl() const {
    QUrl url = endpoint;
    url.setPath(QStringLiteral("/api/chat"));
    url.setQuery(QString());
    return url;
}

// An empty override names no model at all: the server would refuse it, so it means the default.
QString OllamaBackend::model() const {
    return modelOverride && !modelOverride->trimmed().isEmpty() ? *modelOverride : QStringLiteral("gemma4");
}

QCoro::Task<std::optional<QString>> OllamaBackend::call(QString prompt, int numPredict, double timeoutSec) const {
    return ollamaCall(chatUrl(), model(), std::move(prompt), numPredict, timeoutSec);
}

QCoro::Task<std::optional<QString>> OllamaBackend::generate(QString prompt) { return call(std::move(prompt), 600, 240); }

QCoro::Task<std::optional<QString>> OllamaBackend::generateLong(QString prompt) { return call(std::move(prompt), 1500, 240); }

QCoro::Task<std::optional<QString>> OllamaBackend::generateChat(QString system, QString user, int numPredict,
                                                                double timeoutSec) const {
    return ollamaChat(chatUrl(), model(), std::move(system), std::move(user), numPredict, timeoutSec);
}

void OllamaBackend::warmup() {
    // Not awaited: the request loads the model while the caller goes on.
    ollamaGenerateRequest(endpoint, model(), -1, 120);
}

QCoro::Task<void> OllamaBackend::unload() const { return ollamaGenerateRequest(endpoint, model(), 0, 10); }

const std::vector<KnownLocalModel>& OllamaBackend::knownModels() {
    static const std::vector<KnownLocalModel> table = {
        {QStringLiteral("gemma3:270m"), QStringLiteral("gemma3 270m"), 150, LocalModelTier::tiny},
        {QStringLiteral("qwen2.5:0.5b"), QStringLiteral("qwen2.5 0.5b"), 390, LocalModelTier::tiny},
        {QStringLiteral("tinyllama"), QStringLiteral("tinyllama 1.1b"), 640, LocalModelTier::tiny},
        {QStringLiteral("llama3.2:1b"), QStringLiteral("llama3.2 1b"), 770, LocalModelTier::small},
        {QStringLiteral("qwen2.5:1.5b"), QStringLiteral("qwen2.5 1.5b"), 1100, LocalModelTier::small},
        {QStringLiteral("gemma4:e2b"), QStringLiteral("gemma4 E2B"), 2000, LocalModelTier::small},
        {QStringLiteral("gemma3:4b"), QStringLiteral("gemma3 4b"), 3300, LocalModelTier::medium},
        {QStringLiteral("llama3.2:3b"), QStringLiteral("llama3.2 3b"), 2000, LocalModelTier::medium},
        {QStringLiteral("qwen2.5:7b"), QStringLiteral("qwen2.5 7b"), 4700, LocalModelTier::medium},
        {QStringLiteral("gemma4"), QStringLiteral("gemma4 E4B ⭐ consigliato"), 9600, LocalModelTier::medium},
    };
    return table;
}

LocalModelTier OllamaBackend::tier(const QString& modelId) {
    for (const KnownLocalModel& row : knownModels())
        if (row.id == modelId) return row.tier;
    const QString id = modelId.toLower();
    for (const char* mark : {"0.5b", "0.6b", "270m", "tiny"})
        if (id.contains(QLatin1String(mark))) return LocalModelTier::tiny;
    for (const char* mark : {"2b", "3b", "7b", "8b", "4b"})
        if (id.contains(QLatin1String(mark))) return LocalModelTier::medium;
    return LocalModelTier::small;
}

QStringList OllamaBackend::cachedInstalledModels() {
    std::lock_guard guard(installedModelsLock);
    return installedModelsCache;
}

void OllamaBackend::setCachedInstalledModels(QStringList models) {
    std::lock_guard guard(installedModelsLock);
    installedModelsCache = std::move(models);
}
